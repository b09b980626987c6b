// The bytes the binary project writer produces.
#include "core/project_binary_writer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/file_size_limit.h"
#include "../support/scoped_hook.h"
#include "core/document_limits.h"
#include "core/file_io.h"
#include "core/globals.h"
#include "core/new_window.h"
#include "core/project_binary_reader.h"
#include "core/project_open.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "platform/gbk.h"
#include "project_binary_fixture.h"

namespace {

using binary_test::Bytes;

std::string Le32(uint32_t n) {
    return {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
            static_cast<char>(n >> 24)};
}
std::string Text(const std::string& gbk) {
    return Le32(static_cast<uint32_t>(gbk.size())) + gbk;
}
std::string Short(uint16_t v) {
    return Le32(2) + std::string{char(v & 0xFF), char(v >> 8)};
}
std::string Flag(uint8_t v) {
    return Le32(1) + std::string(1, char(v));
}

class BinaryWriter : public ::testing::Test {
  protected:
    binary_test::TempAppDir app;
    core::binary::WriteNotes notes;
};

TEST_F(BinaryWriter, ScreenSectionOfANewScreen) {
    Bytes bytes;
    core::WriteBinaryScreen(bytes.Out(), core::NewScreen(), notes);
    const std::string written = bytes.Take();
    // Marker, name "显示屏", model "QM-A", x 100, y 100, w 400, h 128, mode "脱机+单色".
    const std::string screenGbk = "\xCF\xD4\xCA\xBE\xC6\xC1";
    const std::string expectedStart = Text(screenGbk) + Text(screenGbk) + Text("QM-A") +
                                      Short(100) + Short(100) + Short(400) + Short(128) +
                                      Text("\xCD\xD1\xBB\xFA+\xB5\xA5\xC9\xAB");
    EXPECT_EQ(written.substr(0, expectedStart.size()), expectedStart);
    // The baud rate 9600 follows COM1 as the six bytes 02 00 00 00 80 25.
    EXPECT_NE(written.find(Text("COM1") + std::string("\x02\x00\x00\x00\x80\x25", 6)),
              std::string::npos);
    // Ends with the 29 schedule values, all zero on a new screen.
    std::string schedule;
    for (int i = 0; i < 29; ++i) schedule += Short(0);
    EXPECT_EQ(written.substr(written.size() - schedule.size()), schedule);
    EXPECT_TRUE(notes.empty());
}

TEST_F(BinaryWriter, CountdownFlagsBoldUnderlineItalic) {
    auto window = core::NewWindow(core::WindowCommand::Countdown, core::NewScreen());
    core::Jis& countdown = *window->Content<core::Jis>();
    countdown.b = 1;
    countdown.i = 0;
    countdown.u = 1;
    countdown.yans = "X";
    Bytes bytes;
    core::WriteBinaryWindow(bytes.Out(), *window, notes);
    // After the colour: bold 1, underline 1, italic 0.
    EXPECT_NE(bytes.Take().find(Text("X") + Flag(1) + Flag(1) + Flag(0)), std::string::npos);
}

TEST_F(BinaryWriter, WindowsWithoutItemsAreTheWindowSectionAlone) {
    const core::Scrn screen = core::NewScreen();
    for (const char* typet : {"图文", "温湿度"}) {
        core::Neir window;
        window.typet = typet;
        window.content = core::EmptyContentFor(window.Kind());
        Bytes bytes;
        core::WriteBinaryWindow(bytes.Out(), window, notes);
        // Marker "内容", empty name, the kind, empty outline and colour, 4 shorts.
        EXPECT_EQ(bytes.Take().size(), 8 + 4 + (4 + platform::ToGbk(typet).size()) + 4 + 4 + 4 * 6)
            << typet;
    }
}

TEST_F(BinaryWriter, ValuesOutsideTheirShortAreNoted) {
    core::Scrn screen = core::NewScreen();
    screen.BTL = 115200;
    screen.x = -20;
    Bytes bytes;
    core::WriteBinaryScreen(bytes.Out(), screen, notes);
    bytes.Out().Marker(core::binary::kEndMarker);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("-20"), std::string::npos);
    EXPECT_NE(notes[0].find("65516"), std::string::npos);
    EXPECT_NE(notes[1].find("115200"), std::string::npos);
    EXPECT_NE(notes[1].find("49664"), std::string::npos);

    // What a reader gets back: the low 16 bits, unsigned.
    core::ProjectDocument& tree = core::ProgramDocument();
    ASSERT_TRUE(core::ReadBinaryProject(bytes.Take(), tree).ok());
    EXPECT_EQ(tree.Screen(0).Screen()->BTL, 49664);
    EXPECT_EQ(tree.Screen(0).Screen()->x, 65516);
}

TEST_F(BinaryWriter, TextsTooLongForTheReaderAreCutAtACharacter) {
    core::Scrn screen = core::NewScreen();
    std::string name;
    for (int i = 0; i < 300; ++i) name += "屏";  // 600 GBK bytes
    screen.Name = name;
    Bytes bytes;
    core::WriteBinaryScreen(bytes.Out(), screen, notes);
    bytes.Out().Marker(core::binary::kEndMarker);
    ASSERT_EQ(notes.size(), 1u);
    core::ProjectDocument& tree = core::ProgramDocument();
    ASSERT_TRUE(core::ReadBinaryProject(bytes.Take(), tree).ok());
    EXPECT_EQ(tree.Screen(0).Screen()->Name, name.substr(0, 255 * 3));
}

TEST_F(BinaryWriter, MissingItemFileGivesAnEmptyBlockAndANote) {
    auto window = core::NewWindow(core::WindowCommand::PictureText, core::NewScreen());
    window->Items<core::Tuw>()->Append(core::NewTuw((app.Path() / "gone.bmp").string()));
    Bytes bytes;
    core::WriteBinaryWindow(bytes.Out(), *window, notes);
    EXPECT_EQ(bytes.Take().substr(bytes.Take().size() - 4), Le32(0));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("gone.bmp"), std::string::npos);
}

// A size the reader refuses is never written: the save fails naming the
// record and the field, and leaves the earlier file. What the reader takes is
// saved, opens again, and its notes are in the program's words.
TEST_F(BinaryWriter, SizesTheReaderRefusesAreNotSaved) {
    struct Case {
        const char* what;
        int32_t screenW, windowH;
        const char* refusal;  // part of the message; null when the save succeeds
    };
    const Case cases[] = {
        {"screen narrower than nothing", -1, 8, "显示屏“屏”的宽度 w 为 -1"},
        {"screen far narrower", -5, 8, "显示屏“屏”的宽度 w 为 -5"},
        {"window lower than nothing", 64, -5, "窗口“窗”的高度 h 为 -5"},
        {"window higher than the panel makes", 64, core::kMaxPictureHeight + 1,
         "窗口“窗”的高度 h 为 513"},
        {"largest sizes", core::kMaxPictureWidth, core::kMaxPictureHeight, nullptr},
        {"empty sizes", 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core::DocumentTree tree;
        core::Scrn screen = core::NewScreen();
        screen.Name = "屏";
        screen.w = c.screenW;
        screen.h = core::kMaxPictureHeight;  // room for the tallest window
        screen.x = -20;  // kept as its low 16 bits, with a note
        core::DocumentNode& screenNode = tree.AddScreen(std::move(screen));
        core::DocumentNode& program = tree.AddProgram(screenNode, core::NewProgram());
        auto window = core::NewWindow(core::WindowCommand::Countdown, *screenNode.Screen());
        window->Name = "窗";
        window->h = c.windowH;
        tree.AddWindow(program, std::move(window));
        const auto file = app.Path() / "sized.qm";
        binary_test::WriteFile(file, "previous");

        const core::BinarySaveResult saved = core::SaveBinaryProject(file, tree);
        if (c.refusal != nullptr) {
            EXPECT_FALSE(saved.ok);
            EXPECT_NE(saved.message.find(c.refusal), std::string::npos) << saved.message;
            EXPECT_NE(saved.message.find(file.string()), std::string::npos) << saved.message;
            EXPECT_EQ(binary_test::ReadFile(file), "previous");
            continue;
        }
        ASSERT_TRUE(saved.ok) << saved.message;
        ASSERT_EQ(saved.notes.size(), 1u);
        EXPECT_EQ(saved.notes[0].rfind("显示屏“屏”：-20 超出 16 位字段的范围", 0), 0u)
            << saved.notes[0];
        core::ProjectDocument& opened = core::ProgramDocument();
        const auto read = core::OpenProjectFile(opened, file.string(), core::OpenMode::Replace);
        ASSERT_TRUE(read.ok()) << read.failure().message;
        EXPECT_EQ(opened.Screen(0).Screen()->w, c.screenW);
        // Read, a window is never smaller than 1 x 1.
        EXPECT_EQ(opened.Screen(0).Child(0).Child(0).Window()->h, std::max(c.windowH, 1));
    }
}

TEST(BinaryProjectPath, QmAppendedUnlessTheNameEndsInIt) {
    EXPECT_EQ(core::BinaryProjectPath("/p/show"), "/p/show.qm");
    EXPECT_EQ(core::BinaryProjectPath("/p/show.qm"), "/p/show.qm");
    EXPECT_EQ(core::BinaryProjectPath("/p/show.QM"), "/p/show.QM.qm");
    EXPECT_EQ(core::BinaryProjectPath("/p/show.xml"), "/p/show.xml.qm");
}

TEST_F(BinaryWriter, SaveAsSelectsTheFirstScreenAndAddsTheExtension) {
    core::ProjectDocument& tree = core::ProgramDocument();
    core::DocumentNode& first = tree.AddScreen(core::NewScreen());
    core::DocumentNode& second = tree.AddScreen(core::NewScreen());
    tree.Select(&second);
    std::vector<core::DocumentNode*> updated;
    const testsupport::ScopedHook panelUpdate(
        core::ProgramDocument().Hooks().panelUpdate,
        [&](core::DocumentNode& node) { updated.push_back(&node); });
    const auto result = core::SaveBinaryProjectAs(tree, (app.Path() / "节目单").string());
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(std::filesystem::exists(app.Path() / "节目单.qm"));
    EXPECT_EQ(tree.Selected(), &first);
    EXPECT_EQ(updated, std::vector<core::DocumentNode*>{&first});
    EXPECT_EQ(core::CurrentScreen(), first.Screen());
    EXPECT_TRUE(core::ProjectFileName().empty());
}

// A picture file as large as the largest binary project that opens (sparse:
// it costs no disk) makes the project larger than that: the save says so,
// naming the file and the limit, keeps the earlier file and writes nothing of
// the picture. The file size limit stands in for a disk too small to hold
// it: a save that copied the picture would fail on it with another message.
TEST_F(BinaryWriter, AProjectTooLargeToOpenAgainIsNotSaved) {
    const auto picture = app.Path() / "huge.bmp";
    binary_test::WriteFile(picture, "BM");
    std::filesystem::resize_file(picture, core::kMaxBinaryProjectBytes);
    core::DocumentTree tree;
    core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
    core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
    tree.AddWindow(program, core::NewWindow(core::WindowCommand::PictureText, *screen.Screen()))
        .Window()
        ->Items<core::Tuw>()
        ->Append(core::NewTuw(picture.string()));
    const auto file = app.Path() / "big.qm";
    binary_test::WriteFile(file, "previous");

    const testsupport::ScopedFileSizeLimit disk(rlim_t{64} << 20);
    const core::BinarySaveResult saved = core::SaveBinaryProject(file, tree);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.message,
              core::WriteError(file.string(), core::ProjectTooLargeReason(core::ProjectForm::Binary))
                  .message);
    EXPECT_NE(saved.message.find(std::to_string(core::kMaxBinaryProjectBytes >> 20) + " MB"),
              std::string::npos)
        << saved.message;
    EXPECT_EQ(binary_test::ReadFile(file), "previous");
    EXPECT_EQ(app.Files(), (std::vector<std::string>{"big.qm", "huge.bmp"}));
}

TEST_F(BinaryWriter, FailedSaveKeepsThePreviousFile) {
    core::DocumentTree tree;
    core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
    core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
    // A static text never saved: the binary save, an export, gives it no file.
    core::JZWenb& text = *tree.AddWindow(program, core::NewWindow(core::WindowCommand::StaticText,
                                                                  *screen.Screen()))
                              .Window()
                              ->Content<core::JZWenb>();
    const core::BinarySaveResult missing =
        core::SaveBinaryProject(app.Path() / "no" / "such" / "x.qm", tree);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.message.empty());

    const auto file = app.Path() / "keep.qm";
    binary_test::WriteFile(file, "previous");
    // A write that fails once the whole project went out (rights cannot
    // bypass it): the save fails, says so and leaves nothing behind.
    bool written = false;
    const core::BinarySaveResult result = core::SaveBinaryProject(file, tree, [&](QIODevice& out) {
        written = out.size() > 0;
        return false;
    });
    EXPECT_TRUE(written);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("keep.qm"), std::string::npos) << result.message;
    EXPECT_EQ(binary_test::ReadFile(file), "previous");
    for (const auto& entry : std::filesystem::directory_iterator(app.Path()))
        EXPECT_TRUE(entry.path().filename() == "keep.qm" ||
                    entry.path().filename().string().find("keep") == std::string::npos)
            << "temporary file left: " << entry.path();
    EXPECT_EQ(text.FileName, "") << "the record names no file that is not there";
    EXPECT_EQ(app.Files(), std::vector<std::string>{"keep.qm"}) << "no item file is written";
}

}  // namespace
