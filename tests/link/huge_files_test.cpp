// Every reader of a file the user names refuses a file larger than any it can
// use before it reads it, with a message naming the file, and a table
// document that asks for more rows or columns than the grid holds is refused
// before the grid allocates them. The files are sparse: they cost no disk.
// Each case runs in a child process whose address space is limited to a
// little more than it had, so a reader that read or allocated the file's size
// ends the child instead of passing.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "border/pattern.h"
#include "core/document_limits.h"
#include "core/file_io.h"
#include "link/card_export.h"
#include "platform/bitmap.h"
#include "render/gif_drawing.h"
#include "render/gif_frames.h"
#include "render/item_pages.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_document.h"
#include "tabledoc/grid_members.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Room the child has beyond what it already maps: far less than any file here.
constexpr rlim_t kHeadroom = rlim_t{256} << 20;

rlim_t MappedBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmSize:") {
            rlim_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

// What `read` says, run in a child with a limited address space. Empty with a
// failure when the child did not end normally.
std::string RunLimited(const std::function<std::string()>& read) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (!kAddressSanitizer) {
            const rlim_t limit = MappedBytes() + kHeadroom;
            const rlimit space{limit, limit};
            ::setrlimit(RLIMIT_AS, &space);
        }
        const std::string said = read();
        const ssize_t written = ::write(pipeEnds[1], said.data(), said.size());
        ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 3);
    }
    ::close(pipeEnds[1]);
    std::string said;
    char piece[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], piece, sizeof piece)) > 0;)
        said.append(piece, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the reader ended the child (status " << status << ")";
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

std::string WithinGrid(const std::string& path) {
    std::string said;
    tabledoc::Grid grid;
    grid.SetMessageHandler([&](std::string_view text, std::string_view) { said = text; });
    if (grid.GridOpenFile(path, "") != -1) said += " (opened)";
    return said;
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
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
    QTemporaryDir dir_;
};

struct HugeCase {
    const char* name;
    const char* file;
    std::string head;
    int64_t size;
    std::function<std::string(const std::string& path)> read;
};

TEST_F(HugeFilesTest, ReadersRefuseFilesAboveTheirLimitNamingThem) {
    const std::string udisk = Path("udisk");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(udisk)));
    const std::string frames = Path("frames");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(frames)));
    const std::vector<HugeCase> cases = {
        {"picture item", "big.bmp", "BM", core::kMaxPictureFileBytes + 1,
         [](const std::string& path) { return core::ReadPictureFile(path).failure().message; }},
        {"pattern picture", "pattern.png", "\x89PNG", core::kMaxPictureFileBytes + 1,
         [](const std::string& path) { return border::ReadPicture(path).failure().message; }},
        {"text item", "big.txt", "text", core::kMaxTextFileBytes + 1,
         [](const std::string& path) {
             core::Tuw item;
             item.FileN = path;
             item.type = ".txt";
             platform::Bitmap pages;
             return render::PrepareTuwItem(item, {64, 32}, pages).failure().message;
         }},
        {"rich text item", "big.rtf", "{\\rtf1 ", core::kMaxTextFileBytes + 1,
         [](const std::string& path) {
             core::Tuw item;
             item.FileN = path;
             item.type = ".rtf";
             platform::Bitmap pages;
             return render::PrepareTuwItem(item, {64, 32}, pages).failure().message;
         }},
        {"single-line text", "line.txt", "text", core::kMaxTextFileBytes + 1,
         [](const std::string& path) {
             return core::ReadWholeFile(path, core::kMaxTextFileBytes).failure().message;
         }},
        {"GIF frames", "big.gif", "GIF89a", core::kMaxGifFileBytes + 1,
         [&frames](const std::string& path) {
             return render::ExtractGifFramesInto(frames, path, "big").message.value_or("");
         }},
        {"U盘 export", "offline.dat", "", int64_t{INT32_MAX} * 512 + 1,
         [&udisk](const std::string& path) {
             return cardlink::CopyToUdisk(path, udisk).message;
         }},
        {"table document", "big.biaog", "DAZI", int64_t{1} << 30, WithinGrid},
    };
    for (const HugeCase& c : cases) {
        const std::string path = Path(c.file);
        MakeSparse(path, c.head, c.size);
        EXPECT_EQ(RunLimited([&] { return c.read(path); }), core::TooLargeError(path).message)
            << c.name;
        std::filesystem::remove(path);
    }
    EXPECT_TRUE(QDir(QString::fromStdString(udisk)).isEmpty()) << "the export left a file";
    EXPECT_TRUE(QDir(QString::fromStdString(frames)).isEmpty()) << "frames were written";
}

// A GIF drawn straight into a picture is refused the same way, without a
// message: it draws no frame.
TEST_F(HugeFilesTest, GifDrawingDrawsNothingOfAHugeFile) {
    const std::string path = Path("drawn.gif");
    MakeSparse(path, "GIF89a", core::kMaxGifFileBytes + 1);
    const std::string said = RunLimited([&] {
        platform::Bitmap image(16, 16);
        return std::to_string(render::DrawGifFramesStretched(path, image));
    });
    EXPECT_EQ(said, "0");
}

// A document of a few hundred bytes giving a thousand million rows (or any
// count above the grid's limits) is refused before the grid takes it.
TEST_F(HugeFilesTest, TableDocumentsAskingForMoreRowsThanTheGridHoldsAreRefused) {
    const struct {
        int32_t rows;
        bool opens;
    } cases[] = {{7, true}, {tabledoc::kMaxGridRows, true}, {tabledoc::kMaxGridRows + 1, false},
                 {1'000'000'000, false}};
    for (const auto& c : cases) {
        const std::string bytes = TableAskingFor(c.rows);
        ASSERT_FALSE(bytes.empty()) << "no row count found in the document";
        const std::string path = Path("rows.biaog");
        {
            std::ofstream out(path, std::ios::binary);
            out << bytes;
        }
        const std::string said = RunLimited([&] {
            tabledoc::Grid grid;
            std::string message;
            grid.SetMessageHandler([&](std::string_view text, std::string_view) { message = text; });
            if (grid.GridOpenFile(path, "") != 1) return message;
            tabledoc::RowSetCount(grid.Model(), tabledoc::RowGetCount(grid.Model()));
            return std::to_string(tabledoc::RowGetCount(grid.Model()));
        });
        EXPECT_EQ(said, c.opens ? std::to_string(c.rows) : tabledoc::TooLargeMessage(path))
            << c.rows;
    }
}

}  // namespace
