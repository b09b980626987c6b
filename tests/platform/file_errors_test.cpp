// Messages about files are the program's own words in its language, whatever
// the locale: what failed, the file's name, the system's reason.
#include "platform/file_errors.h"

#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <set>

#include "../support/scoped_locale.h"

namespace {

// True when any byte is an ASCII letter; the UTF-8 bytes of Chinese text are all 0x80 or above and
// never match, so a false result means no Latin word was left in.
bool HasLatinLetter(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

TEST(FileErrors, MessagesSayWhatFailedNameTheFileAndGiveTheReason) {
    struct Case {
        platform::FileAction action;
        const char* expected;
    };
    // One file name and one ENOSPC reason under every action, so each expected message differs
    // only where the action is named.
    const Case cases[] = {
        {platform::FileAction::Open, "无法打开文件“/数据/p.qm”：设备中已没有剩余空间"},
        {platform::FileAction::Create, "无法创建文件“/数据/p.qm”：设备中已没有剩余空间"},
        {platform::FileAction::Write, "无法写入文件“/数据/p.qm”：设备中已没有剩余空间"},
        {platform::FileAction::CreateFolder, "无法创建文件夹“/数据/p.qm”：设备中已没有剩余空间"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::FileErrorMessage(c.action, "/数据/p.qm", platform::ErrnoReason(ENOSPC)),
                  c.expected);
}

// Every system error reads in Chinese, under any locale: the common ones each
// in words of their own, the rarest with their number.
TEST(FileErrors, EverySystemReasonIsChineseWhateverTheLocale) {
    for (const char* locale : {"C", "C.UTF-8"}) {
        const testsupport::ScopedLocale scoped(locale);
        std::set<std::string> worded;
        // Numbers 1 to 133 are checked under both locales; none may carry a Latin letter, whether
        // worded or given by number.
        for (int error = 1; error < 134; ++error) {
            const std::string reason = platform::ErrnoReason(error);
            EXPECT_FALSE(HasLatinLetter(reason)) << error << ": " << reason;
            // A reason holding 错误号 is the numbered fallback, as the 9999 case shows; the others
            // count as worded, and at least 20 distinct ones must appear.
            if (reason.find("错误号") == std::string::npos) worded.insert(reason);
        }
        EXPECT_GE(worded.size(), 20u);
    }
    const testsupport::ScopedLocale scoped("C");
    EXPECT_EQ(platform::ErrnoReason(ENOENT), "没有那个文件或目录");
    EXPECT_EQ(platform::ErrnoReason(EACCES), "权限不够");
    EXPECT_EQ(platform::ErrnoReason(9999), "系统错误（错误号 9999）");
}

TEST(FileErrors, ADeviceSaysTheSystemsReasonElseItsOwnKindOfError) {
    QFile missing("/nonexistent-folder/file");
    // errno is cleared first so the value read after the failed open comes from that open alone.
    errno = 0;
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    const int error = errno;
    EXPECT_EQ(platform::DeviceReason(missing, error), "没有那个文件或目录");
    // With 0 passed there is no system reason, so the device's own failed-open text is used.
    EXPECT_EQ(platform::DeviceReason(missing, 0), "无法打开") << "no system error kept";
    const QFile untouched;
    // A QFile never opened holds no error, so the ENOSPC passed is not used and kWriteFailed comes
    // back.
    EXPECT_EQ(platform::DeviceReason(untouched, ENOSPC), platform::kWriteFailed)
        << "a device without an error gave up by the writer's choice";
    for (const char* own :
         {platform::kNotARegularFile, platform::kFileTooLarge, platform::kWriteFailed,
          platform::kPictureNotEncoded, platform::kNotAPicture})
        EXPECT_FALSE(HasLatinLetter(own)) << own;
}

}  // namespace
