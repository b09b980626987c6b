// A project whose windows reach into their program's flowing border, read at
// start-up or by 打开: the records keep the file's places, nothing marks the
// project changed (choosing each window included), the preview shows the
// windows inside the border, and the close leaves the file byte for byte.
#include <gtest/gtest.h>

#include <QLabel>
#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app_support.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "core/screen_records.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/startup.h"
#include "ui/tform2.h"

namespace {

using Place = std::array<int32_t, 4>;

// Three windows of a 256 x 64 screen whose program has an 8 cells thick
// border: the first two at its top edge, the third across the whole width.
struct Window {
    Place file;    // where the file has it
    Place placed;  // where it is shown, played, built and sent
};
constexpr Window kWindows[] = {
    {{0, 0, 100, 32}, {8, 8, 100, 32}},
    {{100, 0, 156, 32}, {100, 8, 148, 32}},
    {{0, 32, 256, 32}, {8, 32, 240, 24}},
};

Place RecordOf(const core::DocumentNode& window) {
    const core::Neir& w = *window.Window();
    return {w.x, w.y, w.w, w.h};
}

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class LoadInsideBorder : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    ~LoadInsideBorder() override { forms_.reset(); }

    std::filesystem::path WriteProject() const {
        core::ProjectDocument project;
        core::Scrn screen = core::NewScreen();
        screen.Type = "QM-E";
        screen.w = 256;
        screen.h = 64;
        core::DocumentNode& screenNode = project.AddScreen(std::move(screen));
        core::Prgrm program = core::NewProgram();
        program.bk = "单点顺";
        program.rim_w = 24;
        program.rim_h = 8;
        core::DocumentNode& programNode = project.AddProgram(screenNode, std::move(program));
        for (const Window& place : kWindows) {
            auto window = core::NewWindow(core::WindowCommand::StaticText, *screenNode.Screen());
            window->x = place.file[0];
            window->y = place.file[1];
            window->w = place.file[2];
            window->h = place.file[3];
            window->Content<core::JZWenb>()->stream = "AB\r\n";
            project.AddWindow(programNode, std::move(window));
        }
        const auto file = Dir() / "边框内.qm";
        EXPECT_TRUE(core::WriteProjectXmlFile(project.Tree(), file.string()).ok());
        return file;
    }

    void Start() {
        ui::InitProgramState();
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        forms_->Main().show();
        dialogs->messages.clear();
    }
    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }

    // The records as the file has them, the preview's pictures inside the
    // border, and no change, after every window was chosen in the tree.
    void ExpectLoadedUnchanged(const char* how) {
        SCOPED_TRACE(how);
        ASSERT_EQ(doc().ScreenCount(), 1u);
        const core::DocumentNode& program = doc().Screen(0).Child(0);
        ASSERT_EQ(program.ChildCount(), std::size(kWindows));
        for (size_t i = 0; i < std::size(kWindows); ++i) {
            const core::DocumentNode& window = program.Child(i);
            main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&window));
            EXPECT_EQ(RecordOf(window), kWindows[i].file) << "window " << i;
            const QLabel* picture = ui::Form2->PictureOf(window.Id());
            ASSERT_NE(picture, nullptr);
            const QRect shown = picture->geometry();
            EXPECT_EQ((Place{shown.x(), shown.y(), shown.width(), shown.height()}),
                      kWindows[i].placed)
                << "window " << i << " is shown inside the border";
        }
        EXPECT_FALSE(doc().Modified());
        EXPECT_EQ(main().windowTitle().indexOf('*'), -1) << main().windowTitle().toStdString();
    }

    void ExpectTheCloseLeavesTheFile(const std::filesystem::path& file, const std::string& bytes) {
        EXPECT_TRUE(main().close());
        EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
        EXPECT_EQ(Bytes(file), bytes) << "the file byte for byte";
    }

    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(LoadInsideBorder, ReadAtStartUpOrOpenedTheRecordsKeepTheFilesPlaces) {
    const auto file = WriteProject();
    const std::string bytes = Bytes(file);

    std::ofstream(Config(), std::ios::binary) << file.string();
    Start();
    ExpectLoadedUnchanged("read at start-up");
    ExpectTheCloseLeavesTheFile(file, bytes);

    forms_.reset();
    ResetProgramDocument();
    std::filesystem::remove(Config());
    Start();
    dialogs->fileAnswers = {{file.string()}};
    main().N3Click();
    dialogs->messages.clear();
    ExpectLoadedUnchanged("opened");
    ExpectTheCloseLeavesTheFile(file, bytes);
}

}  // namespace
