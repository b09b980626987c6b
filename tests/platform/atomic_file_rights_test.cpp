// What the one writer may replace: only a file the process may write, only a
// file with one name, and the new file keeps the earlier one's owner and
// group. A folder that refuses the new file is named in the message.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../support/special_files.h"
#include "platform/files/atomic_file.h"

namespace {

namespace fs = std::filesystem;
using testsupport::EntryFacts;
using testsupport::PutBytes;
using testsupport::TemporariesOf;

// A user id and group no account of the test machine uses.
constexpr uid_t kOtherUser = 1234;
constexpr gid_t kOtherGroup = 1235;

class AtomicFileRightsTest : public ::testing::Test {
  protected:
    fs::path Dir() const { return fs::path(dir_.path().toStdString()); }
    static std::string Refused(const fs::path& path, const char* reason) {
        return "无法写入文件“" + path.string() + "”：" + reason;
    }
    QTemporaryDir dir_;
};

// A save as the file permission bits bind a user: on a thread without root's
// overrides, as a user is.
platform::SaveReport SaveAsAUser(const fs::path& path, std::string& why) {
    platform::SaveReport report;
    why = testsupport::RunBoundByFilePermissions(
        [&] { report = platform::WriteFileAtomically(path.string(), "new"); });
    return report;
}

struct RefusalCase {
    const char* what;
    // Makes the file in `dir`; empty when made, else why the case cannot run.
    std::function<std::string(const fs::path& file)> make;
    const char* reason;
    bool boundAsAUser;  // saved without root's overrides
};

// Each refused with its reason, every byte of the file (and of its other
// name) kept, no temporary left.
TEST_F(AtomicFileRightsTest, RefusesWhatTheUserMayNotReplace) {
    const std::vector<RefusalCase> cases = {
        {"own read-only file",
         [](const fs::path& file) {
             PutBytes(file, "earlier");
             fs::permissions(
                 file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return std::string();
         },
         "权限不够", true},
        {"another user's file in the user's folder",
         [](const fs::path& file) {
             PutBytes(file, "earlier");
             fs::permissions(file, static_cast<fs::perms>(0644));
             if (::chown(file.c_str(), kOtherUser, kOtherGroup) != 0)
                 return std::string("cannot give a file to another user here (needs root)");
             return std::string();
         },
         "权限不够", true},
        {"file with two names",
         [](const fs::path& file) {
             PutBytes(file, "earlier");
             fs::create_hard_link(file, file.string() + ".other");
             return std::string();
         },
         "有多个硬链接", false},
        {"link to a file with two names",
         [](const fs::path& file) {
             const fs::path target = file.string() + ".target";
             PutBytes(target, "earlier");
             fs::create_hard_link(target, file.string() + ".other");
             fs::create_symlink(target.filename(), file);
             return std::string();
         },
         "有多个硬链接", false},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = Dir() / c.what;
        fs::create_directories(folder);
        const fs::path file = folder / "工程.qm";
        if (const std::string why = c.make(file); !why.empty()) {
            std::printf("skipped \"%s\": %s\n", c.what, why.c_str());
            continue;
        }
        std::vector<std::string> before;
        for (const auto& entry : fs::directory_iterator(folder))
            before.push_back(entry.path().filename().string() + " " + EntryFacts(entry.path()));
        std::string why;
        const platform::SaveReport report =
            c.boundAsAUser ? SaveAsAUser(file, why)
                           : platform::WriteFileAtomically(file.string(), "new");
        if (!why.empty()) GTEST_SKIP() << why;
        EXPECT_FALSE(report.ok());
        EXPECT_EQ(report.error, Refused(file, c.reason));
        std::vector<std::string> after;
        for (const auto& entry : fs::directory_iterator(folder))
            after.push_back(entry.path().filename().string() + " " + EntryFacts(entry.path()));
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "every name and byte kept, no temporary";
    }
}

// Root may write another user's file, and the file stays theirs: owner,
// group and mode as they were, the bytes new.
TEST_F(AtomicFileRightsTest, ASaveByRootKeepsTheOwnerAndGroupOfTheFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may save another user's file";
    const fs::path file = Dir() / "表.biaog";
    PutBytes(file, "earlier");
    ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherGroup), 0);
    fs::permissions(file, static_cast<fs::perms>(0640));
    platform::SaveReport report = platform::WriteFileAtomically(file.string(), "new");
    ASSERT_TRUE(report.ok()) << report.error;
    EXPECT_EQ(report.warning.Take(), "");
    struct stat facts {};
    ASSERT_EQ(::stat(file.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_uid, kOtherUser);
    EXPECT_EQ(facts.st_gid, kOtherGroup);
    EXPECT_EQ(facts.st_mode & 07777, 0640u);
    EXPECT_EQ(EntryFacts(file), "file new");
}

// A user's own file with a group of theirs, saved by that user: owner and
// group stay, and a file that is theirs is written even though root's
// overrides are gone.
TEST_F(AtomicFileRightsTest, AUsersOwnWritableFileIsSavedAsBefore) {
    const fs::path file = Dir() / "own";
    PutBytes(file, "earlier");
    fs::permissions(file, static_cast<fs::perms>(0600));
    std::string why;
    platform::SaveReport report = SaveAsAUser(file, why);
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(report.ok()) << report.error;
    EXPECT_EQ(report.warning.Take(), "");
    EXPECT_EQ(EntryFacts(file), "file new");
    EXPECT_EQ(testsupport::ModeOf(file), 0600);
}

// A folder the user cannot write in, of a file the user can: the message
// names the file and the folder, and for a link the folder of its target.
TEST_F(AtomicFileRightsTest, AFolderThatRefusesTheNewFileIsNamed) {
    const fs::path ro = Dir() / "ro";
    fs::create_directories(ro);
    const fs::path file = ro / "t";
    PutBytes(file, "earlier");
    fs::permissions(file, static_cast<fs::perms>(0666));
    const fs::path link = Dir() / "link";
    fs::create_symlink(file, link);
    fs::permissions(ro, static_cast<fs::perms>(0555));
    std::string why;
    const platform::SaveReport direct = SaveAsAUser(file, why);
    const platform::SaveReport linked = SaveAsAUser(link, why);
    fs::permissions(ro, fs::perms::owner_all);
    if (!why.empty()) GTEST_SKIP() << why;
    const std::string folder = fs::canonical(ro).string();
    EXPECT_EQ(direct.error,
              "无法创建文件“" + file.string() + "”：文件夹“" + folder + "”不能写入：权限不够");
    EXPECT_EQ(linked.error,
              "无法创建文件“" + link.string() + "”：文件夹“" + folder + "”不能写入：权限不够");
    EXPECT_EQ(EntryFacts(file), "file earlier");
    EXPECT_TRUE(TemporariesOf(file).empty());
}

}  // namespace
