// Runs one reader of the huge-file tests on a file and prints what it said.
// The test starts this program for each case, so the reader runs in a
// process that starts clean (a child forked from the test, which by then has
// threads, could hang on a lock another thread held), with its address space
// limited to a little more than it has at the start: a reader that read or
// allocated the file's size ends the process instead of passing.
//
//   limited_reader READER PATH [FOLDER]
//
// READER is one of the names in Readers(); FOLDER is where the GIF frames or
// the U盘 export go. Exit status 0 once the reader said something, 2 for
// wrong arguments.
#include <sys/resource.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include "../../support/address_sanitizer.h"
#include "border/pattern.h"
#include "core/document_limits.h"
#include "core/file_io.h"
#include "core/project_open.h"
#include "link/card_export.h"
#include "platform/bitmap.h"
#include "render/gif_drawing.h"
#include "render/gif_frames.h"
#include "render/item_pages.h"
#include "render/rich_text_pages.h"
#include "render/rtf_reader.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_members.h"

namespace {

// Room the process has beyond what it maps at the start: far less than any
// file the tests make.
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

struct Arguments {
    std::string path;
    std::string folder;
};

std::string TextItem(const Arguments& a) {
    core::Tuw item;
    item.FileN = a.path;
    item.type = std::filesystem::path(a.path).extension().string();
    platform::Bitmap pages;
    return render::PrepareTuwItem(item, {64, 32}, pages).failure().message;
}

// The pages a text file (plain text for ".txt") needs in a window of
// 64 x 32 that keeps eight of them: "9+" for nine or more.
std::string TextPages(const Arguments& a) {
    int argc = 1;
    char name[] = "limited_reader";
    char* argv[] = {name, nullptr};
    const QGuiApplication app(argc, argv);  // the layout's fonts
    const auto bytes = core::ReadWholeFile(a.path, core::kMaxTextFileBytes);
    if (!bytes.ok()) return bytes.failure().message;
    render::PageGeometry page{64, 32, 0};
    page.maxPixels = 64 * 32 * 8;
    render::NeededPages needed;
    render::RenderRichText(render::RichTextReader(bytes.value(), a.path.ends_with(".txt")), page,
                           render::RichTextMode::Pages, 0, needed);
    return std::to_string(needed.count) + (needed.atLeast ? "+" : "");
}

// What the grid said opening the file; " (opened)" when it opened it.
std::string GridOpen(const Arguments& a) {
    std::string said;
    tabledoc::Grid grid;
    grid.SetMessageHandler([&](std::string_view text, std::string_view) { said = text; });
    if (grid.GridOpenFile(a.path, "") != -1) said += " (opened)";
    return said;
}

// The grid's row count once it took the file's rows, or what it said.
std::string GridRows(const Arguments& a) {
    tabledoc::Grid grid;
    std::string message;
    grid.SetMessageHandler([&](std::string_view text, std::string_view) { message = text; });
    if (grid.GridOpenFile(a.path, "") != 1) return message;
    tabledoc::RowSetCount(grid.Model(), tabledoc::RowGetCount(grid.Model()));
    return std::to_string(tabledoc::RowGetCount(grid.Model()));
}

using Reader = std::function<std::string(const Arguments&)>;

const std::map<std::string, Reader, std::less<>>& Readers() {
    static const std::map<std::string, Reader, std::less<>> readers = {
        {"picture",
         [](const Arguments& a) { return core::ReadPictureFile(a.path).failure().message; }},
        {"pattern",
         [](const Arguments& a) { return border::ReadPicture(a.path).failure().message; }},
        {"text-item", TextItem},
        {"text-pages", TextPages},
        {"text",
         [](const Arguments& a) {
             return core::ReadWholeFile(a.path, core::kMaxTextFileBytes).failure().message;
         }},
        {"gif-frames",
         [](const Arguments& a) {
             return render::ExtractGifFramesInto(a.folder, a.path, "big").message.value_or("");
         }},
        {"gif-drawing",
         [](const Arguments& a) {
             platform::Bitmap image(16, 16);
             return std::to_string(render::DrawGifFramesStretched(a.path, image));
         }},
        {"udisk",
         [](const Arguments& a) { return cardlink::CopyToUdisk(a.path, a.folder).message; }},
        {"project",
         [](const Arguments& a) { return core::CheckProjectFile(a.path).failure().message; }},
        {"grid-open", GridOpen},
        {"grid-rows", GridRows},
    };
    return readers;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const auto reader = Readers().find(std::string_view(argv[1]));
    if (reader == Readers().end()) return 2;
    if (!testsupport::kAddressSanitizer) {
        const rlim_t limit = MappedBytes() + kHeadroom;
        const rlimit space{limit, limit};
        ::setrlimit(RLIMIT_AS, &space);
    }
    std::cout << reader->second({argv[2], argc > 3 ? argv[3] : ""}) << std::flush;
    return 0;
}
