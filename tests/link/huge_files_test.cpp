// Every reader of a file the user names refuses a file larger than any it can
// use before it reads it, with a message naming the file, and a table
// document that asks for more rows or columns than the grid holds is refused
// before the grid allocates them. The files are sparse: they cost no disk.
// Each case runs the reader in a program of its own (limited_reader) whose
// address space is limited to a little more than it had at its start, so a
// reader that read or allocated the file's size ends it instead of passing.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/process_wait.h"
#include "../support/qt_app.h"
#include "core/document_limits.h"
#include "core/file_io.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_document.h"
#include "tabledoc/grid_members.h"

namespace {

// What the reader named said of the file, run in limited_reader; empty with
// a failure when the program did not end normally.
std::string RunLimited(const char* reader, const std::string& path,
                       const std::string& folder = {}) {
    QProcess process;
    process.start(LIMITED_READER,
                  {reader, QString::fromStdString(path), QString::fromStdString(folder)});
    const ::testing::AssertionResult ended =
        testsupport::WaitForEnd(process, std::string("limited_reader ") + reader + " " + path);
    EXPECT_TRUE(ended);
    const std::string said = process.readAllStandardOutput().toStdString();
    EXPECT_TRUE(ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << reader << " ended the program (status " << process.exitCode()
        << "): " << process.readAllStandardError().toStdString();
    return said;
}

// A sparse file of `size` bytes starting with `head`.
void MakeSparse(const std::string& path, const std::string& head, int64_t size) {
    {
        std::ofstream out(path, std::ios::binary);
        out << head;
    }
    std::filesystem::resize_file(path, static_cast<uintmax_t>(size));
}

// A small table document whose row count reads `rows`.
std::string TableAskingFor(int32_t rows) {
    tabledoc::GridModel model;
    tabledoc::RowSetCount(model, 7);
    tabledoc::ColumnSetCount(model, 5);
    std::string bytes = tabledoc::SaveGridDocument(model, "");
    const int32_t counts[] = {7, 5, 1, 1};
    const std::string pattern(reinterpret_cast<const char*>(counts), sizeof counts);
    const size_t at = bytes.find(pattern);
    if (at == std::string::npos) return {};
    std::memcpy(bytes.data() + at, &rows, sizeof rows);
    return bytes;
}

class HugeFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QCoreApplication>(); }
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
    QTemporaryDir dir_;
};

struct HugeCase {
    const char* name;
    const char* file;
    std::string head;
    int64_t size;
    const char* reader;  // limited_reader's name of it
    std::string folder;  // where it writes, if it does
};

TEST_F(HugeFilesTest, ReadersRefuseFilesAboveTheirLimitNamingThem) {
    const std::string udisk = Path("udisk");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(udisk)));
    const std::string frames = Path("frames");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(frames)));
    const std::vector<HugeCase> cases = {
        {"picture item", "big.bmp", "BM", core::kMaxPictureFileBytes + 1, "picture"},
        {"pattern picture", "pattern.png", "\x89PNG", core::kMaxPictureFileBytes + 1, "pattern"},
        {"text item", "big.txt", "text", core::kMaxTextFileBytes + 1, "text-item"},
        {"rich text item", "big.rtf", "{\\rtf1 ", core::kMaxTextFileBytes + 1, "text-item"},
        {"single-line text", "line.txt", "text", core::kMaxTextFileBytes + 1, "text"},
        {"GIF frames", "big.gif", "GIF89a", core::kMaxGifFileBytes + 1, "gif-frames", frames},
        {"U盘 export", "offline.dat", "", int64_t{INT32_MAX} * 512 + 1, "udisk", udisk},
        {"table document", "big.biaog", "DAZI", int64_t{1} << 30, "grid-open"},
        // 打开 and the start-up load: a gigabyte, and one byte past each form's ceiling.
        {"binary project", "big.qm", std::string("\x06\0\0\0\xCF\xD4\xCA\xBE\xC6\xC1", 10),
         int64_t{1} << 30, "project"},
        {"binary project past its ceiling", "over.qm", std::string("\x03\0\0\0zmw", 7),
         core::kMaxBinaryProjectBytes + 1, "project"},
        {"XML project", "big.xml.qm", "<?xml version=\"1.0\"?><a>", core::kMaxXmlProjectBytes + 1,
         "project"},
    };
    for (const HugeCase& c : cases) {
        const std::string path = Path(c.file);
        MakeSparse(path, c.head, c.size);
        EXPECT_EQ(RunLimited(c.reader, path, c.folder), core::TooLargeError(path).message)
            << c.name;
        std::filesystem::remove(path);
    }
    EXPECT_TRUE(QDir(QString::fromStdString(udisk)).isEmpty()) << "the export left a file";
    EXPECT_TRUE(QDir(QString::fromStdString(frames)).isEmpty()) << "frames were written";
}

// A file that is neither form of project from its first bytes on (zeros,
// text, a first value longer than any the binary form holds) is refused as
// of the wrong type, naming it, before it is read whole: far below the
// largest binary project, it is still far more than the reader may take.
TEST_F(HugeFilesTest, AProjectFileOfNeitherFormIsRefusedByItsFirstBytes) {
    const struct {
        const char* name;
        std::string head;
    } cases[] = {
        {"zeros", ""},
        {"text", "this is no project, only words"},
        {"a first value too long", std::string("\xFF\xFF\0\0\xCF\xD4\xCA\xBE\xC6\xC1", 10)},
        {"a first value that is no marker", std::string("\x06\0\0\0abcdef", 10)},
    };
    const int64_t size = int64_t{768} << 20;
    ASSERT_LT(size, core::kMaxBinaryProjectBytes);
    for (const auto& c : cases) {
        const std::string path = Path("neither.qm");
        MakeSparse(path, c.head, size);
        EXPECT_EQ(RunLimited("project", path), "无法打开项目文件“" + path + "”：文件类型不对!")
            << c.name;
        std::filesystem::remove(path);
    }
}

// A GIF drawn straight into a picture is refused the same way, without a
// message: it draws no frame.
TEST_F(HugeFilesTest, GifDrawingDrawsNothingOfAHugeFile) {
    const std::string path = Path("drawn.gif");
    MakeSparse(path, "GIF89a", core::kMaxGifFileBytes + 1);
    EXPECT_EQ(RunLimited("gif-drawing", path), "0");
}

// A text of one paragraph the size of a file's limit is laid out no further
// than the pages kept: its text past them is never held, nor laid out.
TEST_F(HugeFilesTest, ALongParagraphIsLaidOutOnlyAsFarAsItsPagesGo) {
    const std::string words = QByteArray("lorem ipsum dolor sit amet ")
                                  .repeated(core::kMaxTextFileBytes / 28)
                                  .toStdString();
    for (const auto& [file, text] : {std::pair<const char*, std::string>{"long.txt", words},
                                     {"long.rtf", "{\\rtf1\\ansi " + words + "}"}}) {
        const std::string path = Path(file);
        std::ofstream(path, std::ios::binary) << text;
        EXPECT_EQ(RunLimited("text-pages", path), "9+") << file;
        std::filesystem::remove(path);
    }
}

// A document of a few hundred bytes giving a thousand million rows (or any
// count above the grid's limits) is refused before the grid takes it.
TEST_F(HugeFilesTest, TableDocumentsAskingForMoreRowsThanTheGridHoldsAreRefused) {
    const struct {
        int32_t rows;
        bool opens;
    } cases[] = {{7, true},
                 {tabledoc::kMaxGridRows, true},
                 {tabledoc::kMaxGridRows + 1, false},
                 {1'000'000'000, false}};
    for (const auto& c : cases) {
        const std::string bytes = TableAskingFor(c.rows);
        ASSERT_FALSE(bytes.empty()) << "no row count found in the document";
        const std::string path = Path("rows.biaog");
        {
            std::ofstream out(path, std::ios::binary);
            out << bytes;
        }
        const std::string said = RunLimited("grid-rows", path);
        // Refused for what it asks, not for its size.
        EXPECT_EQ(said, c.opens ? std::to_string(c.rows)
                                : "无法打开文件“" + path +
                                      "”：表格的行数或列数超过上限（100000 行、10000 列）")
            << c.rows;
    }
}

}  // namespace
