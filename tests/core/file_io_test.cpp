// Whole-file reads: sized to the file, bounded by the limit, also for files
// whose size says nothing of their content.
#include "core/file_io.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <string>

namespace {

class ReadWholeFileTest : public testing::Test {
  protected:
    std::string Write(const char* name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }

    QTemporaryDir dir_;
};

TEST_F(ReadWholeFileTest, ReadsUpToTheLimitAndRefusesPastIt) {
    const QByteArray big(200 * 1024 + 17, 'x');  // several read chunks
    const struct {
        const char* name;
        QByteArray bytes;
        qint64 limit;
        bool read;
    } cases[] = {
        {"empty", {}, 10, true},
        {"small", "abc", 10, true},
        {"exactly the limit", "0123456789", 10, true},
        {"one past the limit", "0123456789A", 10, false},
        {"many chunks under the default limit", big, qint64{1} << 30, true},
        {"many chunks, one byte past", big, big.size() - 1, false},
    };
    for (const auto& c : cases) {
        const auto result = core::ReadWholeFile(Write(c.name, c.bytes), c.limit);
        ASSERT_EQ(result.ok(), c.read) << c.name;
        if (c.read)
            EXPECT_EQ(result.value(), c.bytes) << c.name;
        else
            EXPECT_EQ(result.failure().message,
                      "无法打开文件“" + dir_.filePath(c.name).toStdString() + "”：文件太大")
                << c.name;
    }
}

// A file of the proc file system reports a size of 0 and still has content:
// the read goes on past the size it was told, and stops at the limit.
TEST_F(ReadWholeFileTest, FileLongerThanItsReportedSize) {
    const auto whole = core::ReadWholeFile("/proc/self/status", qint64{1} << 20);
    ASSERT_TRUE(whole.ok());
    EXPECT_TRUE(whole.value().contains("Name:"));
    EXPECT_FALSE(core::ReadWholeFile("/proc/self/status", 8).ok());
}

TEST_F(ReadWholeFileTest, MissingFilesAndFoldersAreNamed) {
    for (const std::string& path :
         {dir_.filePath("none").toStdString(), dir_.path().toStdString(), std::string()}) {
        const auto result = core::ReadWholeFile(path, 1024);
        ASSERT_FALSE(result.ok()) << path;
        EXPECT_EQ(result.failure().message,
                  "无法打开文件“" + path + "”：" +
                      (path == dir_.path().toStdString() ? "不是普通文件" : "没有那个文件或目录"));
    }
}

// Names that stand for something other than a regular file are refused as a
// missing file is, at once: a FIFO without a writer would otherwise hold the
// open for good (this test would then never end).
TEST_F(ReadWholeFileTest, OnlyRegularFilesAreOpened) {
    const std::string fifo = dir_.filePath("pipe.rtf").toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string socketPath = dir_.filePath("s.bmp").toStdString();
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string link = dir_.filePath("link-to-pipe").toStdString();
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    for (const std::string& path :
         {fifo, socketPath, std::string("/dev/null"), link, dir_.path().toStdString()}) {
        const auto bytes = core::ReadWholeFile(path, 1024);
        ASSERT_FALSE(bytes.ok()) << path;
        EXPECT_EQ(bytes.failure().message, "无法打开文件“" + path + "”：不是普通文件");
        const auto picture = core::ReadPictureFile(path);
        ASSERT_FALSE(picture.ok()) << path;
        EXPECT_EQ(picture.failure().message, bytes.failure().message);
    }
    ::close(server);
}

}  // namespace
