/*
 * Sets up the compile tests. Each test starts the Qt application and the core, compile and encode
 * globals, then points the program's folder at a fresh temporary directory. Helpers add a screen,
 * programs and windows to the process-wide program document. Build runs compile::BuildOfflineFile
 * into out.bin in that folder, using content hooks from FakeRenderers that count each call and can
 * fail on demand. ReadBytes and Check read the file back. TearDown clears the document's current
 * and playing nodes before clearing the tree, because the tree is shared by every test.
 */
#pragma once
// A document built in code, a temporary folder standing for the program's,
// and fake renderers whose pages are plain colours, so the compile tests
// read the bytes the compiler writes without any real renderer.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../support/qt_app.h"
#include "../support/special_files.h"
#include "compile/content_hooks.h"
#include "compile/globals.h"
#include "compile/offline_build.h"
#include "compile/whole_build.h"
#include "core/document_tree.h"
#include "core/globals.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "encode/globals.h"
#include "encode/offline_check.h"
#include "platform/app_dir.h"

namespace compiletest {

// Colour values that FakePages passes unchanged to Bitmap::SetPixel; kWhite is the mark that tells
// one page from another.
inline constexpr uint32_t kRed = 0x0000FF;
inline constexpr uint32_t kGreen = 0x00FF00;
inline constexpr uint32_t kWhite = 0xFFFFFF;

// Page p of a fake item is red when p is even, green when odd, with a white
// pixel at (p, 0) so that every page differs.
inline platform::Bitmap FakePages(int w, int h, int pages) {
    // One bitmap holds all pages stacked downward, with page p on rows p*h to p*h+h-1, so a 32 x
    // 16 window with 3 pages gives a 32 x 48 bitmap.
    platform::Bitmap bitmap(w, h * pages);
    for (int p = 0; p < pages; ++p) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bitmap.SetPixel(x, p * h + y, p % 2 ? kGreen : kRed);
        // The mark's column wraps with p % w, so in a 32 x 16 window page 3 is marked at (3, 48).
        bitmap.SetPixel(p % w, p * h, kWhite);
    }
    return bitmap;
}

// Where the build put a window or a program in its file.
template <class Record>
int32_t FirstSector(const Record& record) {
    // Looks the record up in the program document's play state, which the tests read only after a
    // build.
    return core::ProgramDocument().Play().SectorsOf(record).firstSector;
}

// Reads the whole file into a vector; if the file cannot be opened, the iterators meet at once and
// the vector is empty.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fake renderers: `pages` pages per item, `frames` frame files per animation
// (8 x 8, white with a red pixel), an optional failure for every render.
struct FakeRenderers {
    int pages = 1;
    int frames = 1;
    // When set, every hook counts the call and returns this message as a Failure without drawing
    // or writing anything.
    std::optional<std::string> failWith;
    // Counts every hook call, failing ones included, so a test can tell whether the compiler
    // rendered or took a picture already in the store.
    int renders = 0;
    // Folder the frame files go into; SetUp makes it gif under the temporary folder, the same
    // folder Options hands to the build.
    std::filesystem::path gifFolder;

    template <class Item>
    core::Result<void> Pages(core::PictureStore& pictures, core::Neir& window, Item& item) {
        ++renders;
        if (failWith) return core::Failure{*failWith};
        pictures.Picture(item) = FakePages(window.w, window.h, pages);
        item.lastPage = static_cast<uint32_t>(pages - 1);
        return core::Done();
    }

    compile::ContentHooks Hooks() {
        // Starts from the blank hooks, so any hook not replaced here keeps what BlankContentHooks
        // gives; tests may then replace single hooks on the options.
        compile::ContentHooks hooks = compile::BlankContentHooks();
        // Every lambda captures this and reads the fields when it is called, so fakes_ can be
        // changed after Options and before Build, and the hooks must not outlive fakes_.
        hooks.prepareTuw = [this](core::PictureStore& p, core::Neir& w, core::Tuw& i,
                                  compile::PictureReads&) { return Pages(p, w, i); };
        hooks.prepareWenb = [this](core::PictureStore& p, core::Neir& w, core::Wenb& i) {
            return Pages(p, w, i);
        };
        hooks.prepareBiaog = [this](core::PictureStore& p, core::Neir& w, core::Biaog& i) {
            return Pages(p, w, i);
        };
        hooks.renderStrip = [this](core::PictureStore& pictures,
                                   core::Neir& window) -> core::Result<void> {
            ++renders;
            if (failWith) return core::Failure{*failWith};
            // The window's content is taken as DHWenb; in the tests, single-line and dynamic-data
            // windows carry it.
            auto* d = window.Content<core::DHWenb>();
            // One page per character of the text, the last one 3 pixels wide.
            const int n = std::max<int>(1, static_cast<int>(d->stream.size()));
            // The strip is window.w * n wide and one window high, so "abc" in a 32 x 16 window
            // gives 96 x 16, and empty text still gives one page.
            pictures.Picture(*d) = FakePages(window.w * n, window.h, 1);
            d->tailWidth = 3;
            d->digitWidth = 6;
            return core::Done();
        };
        hooks.renderStaticText = [this](core::PictureStore& pictures,
                                        core::Neir& window) -> core::Result<void> {
            ++renders;
            if (failWith) return core::Failure{*failWith};
            pictures.Picture(*window.Content<core::JZWenb>()) = FakePages(window.w, window.h, 1);
            return core::Done();
        };
        hooks.extractGifFrames = [this](core::Neir&, core::Dongh& item,
                                        core::ItemPlay& state) -> core::Result<void> {
            ++renders;
            if (failWith) return core::Failure{*failWith};
            // Creates the folder on each call so frames can be saved before anything else has made
            // it.
            std::filesystem::create_directories(gifFolder);
            for (int f = 0; f < frames; ++f) {
                QImage image(8, 8, QImage::Format_RGB888);
                image.fill(Qt::white);
                // Frame f has its red pixel at column f % 8 of row 0, so up to eight frames
                // differ.
                image.setPixelColor(f % 8, 0, Qt::red);
                // Each file is named item.bianh, a dash, the frame index and .bmp; the
                // missing-frame test looks for a name of this form.
                image.save(QString::fromStdString(
                    (gifFolder / (item.bianh + "-" + std::to_string(f) + ".bmp")).string()));
            }
            // The build reads as many frame files as frameCount says; the missing-frame test sets
            // it without writing files, and the build fails.
            state.frameCount = frames;
            return core::Done();
        };
        return hooks;
    }
};

class CompileTest : public ::testing::Test {
  public:
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        core::InitGlobals();
        compile::InitCompileGlobals();
        encode::PointPlanesAtBank(1);
        // Points the program's folder at this test's temporary directory, which goes away with the
        // fixture.
        platform::SetAppDirForTesting(dir_.path().toStdString());
        fakes_.gifFolder = Work() / "gif";
    }
    void TearDown() override {
        // Detaches the document's current screen, playing program and playing window before Clear,
        // so the document keeps no pointer to a node Clear removes.
        core::ProgramDocument().SetCurrentScreenFromNode(nullptr);
        core::ProgramDocument().SetPlayProgramNode(nullptr);
        core::ProgramDocument().SetPlayWindowNode(nullptr);
        tree_.Clear();
    }

    // Converted from the QTemporaryDir path on each call; the directory lives as long as the
    // fixture.
    std::filesystem::path Work() const { return dir_.path().toStdString(); }
    std::filesystem::path OutPath() const { return Work() / "out.bin"; }

    core::DocumentNode& AddScreen(const std::string& mode = "脱机+单色",
                                  const std::string& model = "QM-D", int w = 64, int h = 32,
                                  const std::string& scan = "16扫",
                                  const std::string& fold = "直行") {
        core::Scrn s = core::NewScreen();
        s.Name = "屏";
        s.Type = model;
        s.MS = mode;
        s.w = w;
        s.h = h;
        s.SM = scan;
        s.ZL = fold;
        // Every screen made here gets the same sd_size.
        s.sd_size = "2000";
        return tree_.AddScreen(std::move(s));
    }

    core::DocumentNode& AddProgram(core::DocumentNode& screen, const std::string& name = "节目") {
        core::Prgrm p = core::NewProgram();
        p.Name = name;
        return tree_.AddProgram(screen, std::move(p));
    }

    core::Neir& AddWindow(core::DocumentNode& program, core::WindowCommand command, int x = 0,
                          int y = 0, int w = 32, int h = 16, const std::string& name = {}) {
        // The window is made for the program's parent screen, so program must be a node that
        // AddProgram put under a screen.
        auto window = core::NewWindow(command, *program.Parent()->Screen());
        window->x = x;
        window->y = y;
        window->w = w;
        window->h = h;
        if (!name.empty()) window->Name = name;
        // Returns the window the tree now owns, not the moved-from pointer.
        return *tree_.AddWindow(program, std::move(window)).Window();
    }

    compile::BuildOptions Options() {
        compile::BuildOptions options;
        // Fresh hooks bound to fakes_ each call; tests may then replace single hooks on the
        // returned options.
        options.hooks = fakes_.Hooks();
        options.gifFolder = Work() / "gif";
        return options;
    }

    compile::WholeBuildResult Build(core::DocumentNode& screen, compile::PlayScreenOnce play = {}) {
        return Build(screen, Options(), std::move(play));
    }
    compile::WholeBuildResult Build(core::DocumentNode& screen, compile::BuildOptions options,
                                    compile::PlayScreenOnce play = {}) {
        // The target factory captures the path by value, so it stays valid whenever the build asks
        // for the file.
        const auto out = OutPath();
        return compile::BuildOfflineFile(
            screen, [out] { return compile::FileTarget(out); }, std::move(options), play);
    }

    // Reads out.bin again on each call; if the file is missing, the check gets no bytes.
    encode::OfflineCheck Check() const { return encode::CheckOfflineData(ReadBytes(OutPath())); }

    bool NoFileLeft() const {
        // True only when out.bin is absent and none of its temporaries remain, which is what a
        // failed build must leave behind.
        return !std::filesystem::exists(OutPath()) && testsupport::TemporariesOf(OutPath()).empty();
    }

    QTemporaryDir dir_;
    // The same object that FirstSector and TearDown reach through core::ProgramDocument(), so
    // helpers and checks see one tree.
    core::ProjectDocument& tree_ = core::ProgramDocument();
    FakeRenderers fakes_;
};

}  // namespace compiletest
