// Opening binary project files that are cut, damaged or crafted.
#include "core/project_binary_reader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "../support/scoped_hook.h"
#include "core/globals.h"
#include "core/new_window.h"
#include "core/project_binary_fields.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_open.h"
#include "core/project_xml_file.h"
#include "platform/gbk.h"
#include "project_binary_fixture.h"

namespace {

using binary_test::Bytes;
using binary_test::PatternBytes;
using binary_test::Snapshot;
using core::binary::ValueWriter;

// Appends sections to crafted files.
struct Craft {
    // Every section helper appends to this one buffer, and the writers record their remarks in
    // `notes`.
    Bytes bytes;
    core::binary::WriteNotes notes;

    ValueWriter& Out() { return bytes.Out(); }
    // The screen starts from NewScreen's values with only the size changed. 64 x 32 unless given.
    Craft& Screen(int w = 64, int h = 32) {
        core::Scrn screen = core::NewScreen();
        screen.w = w;
        screen.h = h;
        core::WriteBinaryScreen(Out(), screen, notes);
        return *this;
    }
    Craft& Program() {
        core::WriteBinaryProgram(Out(), core::NewProgram(), notes);
        return *this;
    }
    // The type text also serves as the name. Only the window section is written; item sections
    // come from the helpers called next.
    Craft& Window(const char* typet, int w = 16, int h = 16) {
        core::Neir window;
        window.Name = typet;
        window.typet = typet;
        window.w = w;
        window.h = h;
        core::WriteBinaryWindow(Out(), window, notes);
        return *this;
    }
    // A picture item section claiming the stored path `fileN`.
    Craft& Picture(const std::string& fileN, const std::string& content = "pixels") {
        // The marker and fields are written directly, not through a window writer. That lets the
        // stored path be any text, including ones that name no real file, and the embedded block
        // be any bytes.
        core::Tuw item = core::NewTuw(fileN);
        Out().Text("图文");
        core::binary::TuwFields(Out(), item);
        Out().EmbeddedBytes(content);
        return *this;
    }
    Craft& Animation(const std::string& name, const std::string& stem) {
        // The same direct form as Picture, under the animation marker, with a fixed GIF header as
        // the block.
        core::Dongh item = core::NewDongh(name, stem);
        Out().Text("动画");
        core::binary::DonghFields(Out(), item);
        Out().EmbeddedBytes("GIF89a");
        return *this;
    }
    // The marker can be swapped so that a countdown's fields follow a different text.
    Craft& Countdown(const char* marker = "计时") {
        Out().Text(marker);
        const core::Jis countdown = core::NewJis();
        core::binary::JisFields(Out(), countdown);
        return *this;
    }
    // Any text value, such as a marker of no section.
    Craft& Text(const char* text) {
        Out().Text(text);
        return *this;
    }
    Craft& End() {
        // The end marker is written with Marker, not Text.
        Out().Marker(core::binary::kEndMarker);
        return *this;
    }
    std::string Take() { return bytes.Take(); }
};

class BinaryReader : public ::testing::Test {
  protected:
    // A document that a failed open must leave as it was.
    void MakeDocument() {
        // The document is screen, program, then countdown window. The program is selected and the
        // current screen is taken from it, so Snapshot also covers selection and current screen.
        core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
        core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
        tree.AddWindow(program, core::NewWindow(core::WindowCommand::Countdown, *screen.Screen()));
        tree.Select(&program);
        tree.TakeCurrentScreenFromSelection();
    }

    binary_test::TempAppDir app;
    // This is the program-wide document, which TempAppDir empties before and after each test.
    core::ProjectDocument& tree = core::ProgramDocument();
};

TEST_F(BinaryReader, EveryCutGivesAMessageAndChangesNothing) {
    // A valid file with every kind of section, item files of both block forms.
    core::DocumentTree source;
    {
        core::DocumentNode& screen = source.AddScreen(core::NewScreen());
        core::DocumentNode& program = source.AddProgram(screen, core::NewProgram());
        // One window of every command, so every kind of section appears in the saved file.
        for (const auto& info : core::WindowCommands()) {
            auto window = core::NewWindow(info.command, *screen.Screen());
            window->w = 32;
            window->h = 16;
            if (auto* items = window->Items<core::Tuw>()) {
                const auto path = app.Path() / "src" / "a.bmp";
                // 600 bytes is above the 512-byte size below which an embedded block reads as one
                // value. The two items share the same source file.
                binary_test::WriteFile(path, PatternBytes(600, 1));
                items->Append(core::NewTuw(path.string()));
                items->Append(core::NewTuw(path.string()));
            }
            if (auto* items = window->Items<core::Wenb>()) items->Append(core::NewWenb());
            source.AddWindow(program, std::move(window));
        }
    }
    const auto file = app.Path() / "valid.qm";
    // The full file must save and read back. Clearing then leaves MakeDocument to build the
    // document that every cut must preserve.
    ASSERT_TRUE(core::SaveBinaryProject(file, source).ok);
    const std::string bytes = binary_test::ReadFile(file);
    ASSERT_TRUE(core::ReadBinaryProject(bytes, tree).ok());
    tree.Clear();

    MakeDocument();
    const auto before = Snapshot(tree);
    const auto filesBefore = app.Files();
    // Every prefix, from 0 bytes up to one byte short of the whole file, must fail.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const core::Result<void> result =
            core::ReadBinaryProject(std::string_view(bytes).substr(0, cut), tree);
        ASSERT_FALSE(result.ok()) << cut;
        ASSERT_TRUE(result.failure().message.starts_with(core::kWrongFileStructure) ||
                    result.failure().message == core::kWrongFileType)
            << cut << ": " << result.failure().message;
        // Only a cut before the first marker is complete can look like another form.
        if (cut >= 10) {
            // By 10 bytes the first value, its 4-byte length and the marker text, is whole. From
            // there on a cut file is recognized as this format and can only be a structure error.
            ASSERT_TRUE(result.failure().message.starts_with(core::kWrongFileStructure))
                << cut << ": " << result.failure().message;
        }
        // Failure at any cut must leave node ids, record addresses and selection as they were.
        ASSERT_EQ(Snapshot(tree), before) << cut;
    }
    // The file list before the loop already holds valid.qm and src/a.bmp. Any item file extracted
    // by a failed read would add to it.
    EXPECT_EQ(app.Files(), filesBefore) << "nothing extracted from a file that failed";
}

// Opening refuses a file by its first bytes before reading it whole: that
// check refuses only what reading the whole file refuses as of the wrong
// type, whatever the file and wherever it is cut.
TEST(BinaryFirstBytes, RefuseOnlyWhatTheWholeFileIsRefusedForAsTheWrongType) {
    // The smallest sound project with a content record: screen, program, countdown window, its
    // countdown, end.
    const std::string valid = Craft{}.Screen().Program().Window("计时").Countdown().End().Take();
    ASSERT_TRUE(core::binary::ParseBinaryProject(valid).ok());
    std::string longFirst = Craft{}.Screen().Take();
    // Only the low byte of the first length changes, so the first value claims more bytes than a
    // marker may have.
    longFirst.replace(0, 1, "\xFF");  // the screen marker's value grown past the limit
    // The files cover: a valid one; an end marker alone; zeros; plain text; short texts of 2, 3
    // and 6 bytes; a screen whose marker text is altered; and the overlong first value.
    std::vector<std::string> files = {
        valid,
        Craft{}.End().Take(),
        std::string(4096, '\0'),
        "this is no project",
        std::string("\x02\0\0\0ab", 6),
        std::string("\x03\0\0\0zmx", 7),
        std::string("\x06\0\0\0\xCF\xD4\xCA\xBE\xC6", 9),
        Craft{}.Screen().Take().replace(4, 2, "AB"),
        longFirst,
    };
    for (size_t cut = 0; cut < valid.size(); ++cut) files.push_back(valid.substr(0, cut));
    for (const std::string& bytes : files) {
        // The check sees at most the first 64 bytes, as it would when opening a file.
        const bool may = core::binary::MayStartBinaryProject(
            std::string_view(bytes).substr(0, std::min<size_t>(bytes.size(), 64)));
        const auto parsed = core::binary::ParseBinaryProject(bytes);
        // The two checks together mean the early check never rejects a file that parsing would
        // accept, and whatever it rejects parsing also calls the wrong type.
        if (!may) {
            ASSERT_FALSE(parsed.ok()) << bytes.size();
            EXPECT_EQ(parsed.failure().message, core::kWrongFileType) << bytes.size();
        }
        if (parsed.ok()) {
            EXPECT_TRUE(may) << bytes.size();
        }
    }
    // Sixty-four zero bytes start with a zero-length first value, which is no screen marker.
    EXPECT_FALSE(core::binary::MayStartBinaryProject(std::string(64, '\0')));
    // Ten bytes, the whole first value, are enough for the early check to accept.
    EXPECT_TRUE(core::binary::MayStartBinaryProject(valid.substr(0, 10)));
}

// A complete project followed by anything more is not that project: it is
// refused, naming the file and where the project ended, and the document
// stays as it was. The trailing zeros are sparse: they cost no disk.
TEST_F(BinaryReader, BytesAfterACompleteProjectAreRefused) {
    MakeDocument();
    const auto before = Snapshot(tree);
    const std::string sound = Craft{}.Screen().Program().Window("计时").Countdown().End().Take();
    const std::string empty = Craft{}.End().Take();
    struct Case {
        const char* what;
        std::string project;
        std::string after;
        // Zeros are not stored in the bytes written. resize_file adds them, 8 << 20 = 8388608 of
        // them in the third case.
        uintmax_t zeros;  // sparse zeros after that
    };
    const Case cases[] = {
        {"one byte", sound, "x", 0},
        {"a second end marker", sound, empty, 0},
        {"zeros", sound, "", uintmax_t{8} << 20},
        {"an empty project then zeros", empty, "", 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = app.Path() / "trailing.qm";
        binary_test::WriteFile(file, c.project + c.after);
        const uintmax_t size = c.project.size() + c.after.size() + c.zeros;
        // resize_file pads the file with zero bytes up to `size`. With no zeros the size is
        // unchanged.
        std::filesystem::resize_file(file, size);
        const auto opened = core::OpenProjectFile(tree, file.string(), core::OpenMode::Replace);
        ASSERT_FALSE(opened.ok());
        const std::string& message = opened.failure().message;
        // Opening by path must name the file in the message.
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        // The message gives the offset at which the project was complete and how many bytes
        // follow. For "one byte" that is the project size and 1.
        EXPECT_NE(
            message.find("第 " + std::to_string(c.project.size()) + " 字节处已经完整，其后还有 " +
                         std::to_string(size - c.project.size()) + " 字节"),
            std::string::npos)
            << message;
        EXPECT_EQ(Snapshot(tree), before);
        // The bytes alone, as a reader of bytes in memory gets them, alike.
        EXPECT_FALSE(
            core::ReadBinaryProject(
                c.project + c.after + std::string(static_cast<size_t>(c.zeros), '\0'), tree)
                .ok());
        EXPECT_EQ(Snapshot(tree), before);
    }
}

// The structure is checked from the file value by value: it is read no
// further than the first value that cannot belong, or than the end of a
// complete project, and a sound project is passed over to its end with its
// embedded files skipped.
TEST(BinaryStructure, IsReadNoFurtherThanItIsSound) {
    const std::string sound = Craft{}.Screen().Program().Window("计时").Countdown().End().Take();
    const std::string pictures = Craft{}
                                     .Screen()
                                     .Program()
                                     .Window("图文")
                                     .Picture("a.bmp", std::string(2000, 'p'))
                                     .Picture("b.bmp")
                                     .End()
                                     .Take();
    // A mebibyte of zeros to append, so reading too far would show in file.pos().
    const std::string zeros(1 << 20, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        bool sound;
        // An upper bound for file.pos() after the check, i.e. how far the check may read.
        qint64 readAtMost;
    };
    const Case cases[] = {
        {"a sound project", sound, true, static_cast<qint64>(sound.size())},
        {"with its pictures", pictures, true, static_cast<qint64>(pictures.size())},
        {"zeros after a sound project", sound + zeros, false, static_cast<qint64>(sound.size())},
        {"the start of a project, then zeros", sound.substr(0, 10) + zeros, false, 4096},
        {"a picture block longer than the file",
         pictures.substr(0, pictures.size() - 700) + zeros.substr(0, 100), false,
         static_cast<qint64>(pictures.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray data = QByteArray::fromStdString(c.bytes);
        // The buffer stands in for an open file, so its position after the check shows how far the
        // check read.
        QBuffer file(&data);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const auto checked = core::binary::CheckBinaryProjectStructure(file);
        EXPECT_EQ(checked.ok(), c.sound);
        // Parsing the whole bytes must agree with the streaming check on every case.
        EXPECT_EQ(core::binary::ParseBinaryProject(c.bytes).ok(), c.sound);
        EXPECT_LE(file.pos(), c.readAtMost);
    }
}

TEST_F(BinaryReader, FirstValueMustBeTheScreenMarker) {
    MakeDocument();
    const auto before = Snapshot(tree);
    // XML text, an altered marker, an overlong value and a 2-byte value: none of them starts with
    // the screen marker, so all count as the wrong type.
    const std::string xml = "<?xml version=\"1.0\"?><显示屏 />";
    const std::string wrongText = Craft{}.Screen().Take().replace(4, 2, "AB");
    std::string longMarker;
    {
        Craft craft;
        // One value of 513 bytes, one more than the 512 that item blocks stay below.
        craft.Out().Raw(std::string(513, 'x'));
        longMarker = craft.Take();
    }
    for (const std::string& bytes : {xml, wrongText, longMarker, std::string("\x02\0\0\0ab", 6)}) {
        const core::Result<void> result = core::ReadBinaryProject(bytes, tree);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.failure().message, core::kWrongFileType);
        EXPECT_EQ(Snapshot(tree), before);
    }
}

TEST_F(BinaryReader, OneScreenAndTheEndMarker) {
    MakeDocument();
    // A successful read replaces MakeDocument's document entirely.
    const auto result = core::ReadBinaryProject(Craft{}.Screen(48, 16).End().Take(), tree);
    ASSERT_TRUE(result.ok()) << result.failure().message;
    ASSERT_EQ(tree.ScreenCount(), 1u);
    // The screen has no programs.
    EXPECT_EQ(tree.Screen(0).ChildCount(), 0u);
    EXPECT_EQ(tree.Selected(), &tree.Screen(0));
    EXPECT_EQ(core::CurrentScreen(), tree.Screen(0).Screen());
    // The screen's picture frame takes the size read from the file.
    EXPECT_EQ(tree.Pictures().Frame(*core::CurrentScreen()).Width(), 48);
    EXPECT_EQ(tree.Pictures().Frame(*core::CurrentScreen()).Height(), 16);
}

TEST_F(BinaryReader, SectionsOutOfPlaceAreStructureErrors) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    auto endless = Craft{}.Screen().Program().Window("计时").Countdown().Take();
    Craft many;
    many.Screen(1800, 512).Program();
    // 150 windows of 1800 x 512 on a 1800 x 512 screen add up to 138240000 window pixels.
    for (int i = 0; i < 150; ++i) many.Window("温湿度", 1800, 512);
    const Case cases[] = {
        {"more window pixels than any project needs", many.End().Take()},
        {"no end marker", endless},
        {"3-byte marker other than zmw", Craft{}.Screen().Text("zmx").Take()},
        {"marker of another length", Craft{}.Screen().Program().Text("zm").Take()},
        {"8-byte text that is no marker",
         Craft{}.Screen().Program().Window("图文").Text("五个字节").Take()},
        {"window right after a screen", Craft{}.Screen().Window("计时").End().Take()},
        {"item right after a program", Craft{}.Screen().Program().Countdown().End().Take()},
        {"item that does not fit its window",
         Craft{}.Screen().Program().Window("图文").Countdown().End().Take()},
        {"item of a window without content",
         Craft{}.Screen().Program().Window("温湿度").Countdown().End().Take()},
        {"second content record",
         Craft{}.Screen().Program().Window("计时").Countdown().Countdown().End().Take()},
        {"screen larger than any panel allows", Craft{}.Screen(65535, 65535).End().Take()},
        {"window larger than any screen",
         Craft{}.Screen().Program().Window("计时", 60000, 60000).End().Take()},
    };
    MakeDocument();
    const auto before = Snapshot(tree);
    for (const Case& c : cases) {
        const core::Result<void> result = core::ReadBinaryProject(c.bytes, tree);
        EXPECT_FALSE(result.ok()) << c.what;
        // Every structure error continues with "第 " and the byte at which reading broke.
        EXPECT_TRUE(
            result.failure().message.starts_with(std::string(core::kWrongFileStructure) + "第 "))
            << c.what << ": " << result.failure().message;
        EXPECT_EQ(Snapshot(tree), before) << c.what;
    }
}

// A damaged project says where it broke: the byte at which the section that
// cannot be read begins, and what that section is.
TEST_F(BinaryReader, AStructureErrorNamesTheByteWhereItBroke) {
    // The screen section's size is the offset of whatever follows it, here the misplaced window.
    const size_t screen = Craft{}.Screen().Take().size();
    // The window section starts where screen plus program end, and that offset is where the
    // oversized window is reported.
    const size_t program = Craft{}.Screen().Program().Take().size();
    const struct {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"window right after a screen", Craft{}.Screen().Window("计时").End().Take(),
         "文件结构不对!第 " + std::to_string(screen) + " 字节起的标记读不出"},
        {"window larger than any screen",
         Craft{}.Screen().Program().Window("计时", 60000, 60000).End().Take(),
         "文件结构不对!第 " + std::to_string(program) + " 字节起的窗口读不出"},
        {"screen larger than any panel allows", Craft{}.Screen(65535, 65535).End().Take(),
         "文件结构不对!第 0 字节起的显示屏读不出"},
    };
    MakeDocument();
    for (const auto& c : cases) {
        const core::Result<void> result = core::ReadBinaryProject(c.bytes, tree);
        ASSERT_FALSE(result.ok()) << c.what;
        EXPECT_EQ(result.failure().message, c.message) << c.what;
    }
}

TEST_F(BinaryReader, ItemsFollowTheirWindowInOrder) {
    const std::string bytes = Craft{}
                                  .Screen()
                                  .Program()
                                  .Window("图文")
                                  .Picture("D:\\pic\\a.bmp", "A")
                                  .Picture("D:\\pic\\b.bmp", "B")
                                  .Picture("E:\\a.bmp", "C")
                                  .Window("计时")
                                  .Countdown()
                                  .Program()
                                  .Window("图文")
                                  .End()
                                  .Take();
    const auto result = core::ReadBinaryProject(bytes, tree);
    ASSERT_TRUE(result.ok()) << result.failure().message;
    // Windows come in document order, so indexes 0 to 2 follow the file's order.
    const auto windows = tree.NodesOfLevel(core::NodeLevel::Window);
    ASSERT_EQ(windows.size(), 3u);
    const auto* pictures = windows[0]->Window()->Items<core::Tuw>();
    ASSERT_EQ(pictures->Size(), 3u);
    const auto tuw = app.Path() / "tuw";
    // Only the file name part of each stored path is kept, with a number in front. The second
    // a.bmp, from another folder, becomes 2a.bmp.
    EXPECT_EQ(pictures->At(0).FileN, (tuw / "1a.bmp").string());
    EXPECT_EQ(pictures->At(1).FileN, (tuw / "1b.bmp").string());
    EXPECT_EQ(pictures->At(2).FileN, (tuw / "2a.bmp").string());
    // The third picture's embedded bytes "C" land in the file it was renamed to.
    EXPECT_EQ(binary_test::ReadFile(tuw / "2a.bmp"), "C");
    EXPECT_NE(windows[1]->Window()->Content<core::Jis>(), nullptr);
    // The second program's picture window had no item sections, so it is empty.
    EXPECT_TRUE(windows[2]->Window()->Items<core::Tuw>()->Empty());
    // The window read last is selected.
    EXPECT_EQ(tree.Selected(), windows[2]);
}

// Each item file gets the first free number before its name, whatever the
// folder held before and whatever names the project's other files got.
TEST_F(BinaryReader, ItemFilesOfOneNameAreNumberedInOrderPastTheTakenOnes) {
    const auto tuw = app.Path() / "tuw";
    binary_test::WriteFile(tuw / "1base.bmp", "earlier");
    binary_test::WriteFile(tuw / "3base.bmp", "earlier");
    // Worked numbering, with 1 and 3 taken for base.bmp: the first base.bmp gets 2, the next gets
    // 4, and after that 5. 2base.bmp first gets 1, giving 12base.bmp; the second copy finds 1
    // taken and gets 2, giving 22base.bmp.
    const std::string bytes = Craft{}
                                  .Screen()
                                  .Program()
                                  .Window("图文")
                                  .Picture("D:\\a\\base.bmp", "A")
                                  .Picture("base.bmp", "B")
                                  .Picture("2base.bmp", "C")
                                  .Program()
                                  .Window("图文")
                                  .Picture("E:\\base.bmp", "D")
                                  .Picture("2base.bmp", "E")
                                  .Window("动画")
                                  .Animation("base.bmp", "stem")
                                  .End()
                                  .Take();
    const auto result = core::ReadBinaryProject(bytes, tree);
    ASSERT_TRUE(result.ok()) << result.failure().message;
    std::vector<std::pair<std::string, std::string>> named;  // file name, its bytes
    for (const core::DocumentNode* window : tree.NodesOfLevel(core::NodeLevel::Window))
        if (const auto* pictures = window->Window()->Items<core::Tuw>())
            for (const auto& item : pictures->Items())
                named.emplace_back(std::filesystem::path(item->FileN).filename().string(),
                                   binary_test::ReadFile(item->FileN));
    EXPECT_EQ(named, (std::vector<std::pair<std::string, std::string>>{{"2base.bmp", "A"},
                                                                       {"4base.bmp", "B"},
                                                                       {"12base.bmp", "C"},
                                                                       {"5base.bmp", "D"},
                                                                       {"22base.bmp", "E"}}));
    EXPECT_EQ(binary_test::ReadFile(tuw / "1base.bmp"), "earlier");
    EXPECT_EQ(binary_test::ReadFile(tuw / "3base.bmp"), "earlier");
    // Another folder numbers on its own.
    EXPECT_TRUE(std::filesystem::exists(app.Path() / "dongh" / "1base.bmp"));
}

TEST_F(BinaryReader, HooksHearOfEachScreenAndTheLastWindow) {
    std::vector<std::string> screens;
    std::vector<core::DocumentNode*> updated;
    // Each ScopedHook sets the hook for its scope, so the callbacks collect what the read reports.
    const testsupport::ScopedHook screenRead(
        core::ProgramDocument().Hooks().screenRead,
        [&](const core::Scrn& s) { screens.push_back(s.Type); });
    const testsupport::ScopedHook panelUpdate(
        core::ProgramDocument().Hooks().panelUpdate,
        [&](core::DocumentNode& node) { updated.push_back(&node); });
    const std::string bytes =
        Craft{}.Screen().Program().Window("计时").Countdown().Window("图文").Screen().End().Take();
    const auto result = core::ReadBinaryProject(bytes, tree);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(screens.size(), 2u);
    const auto windows = tree.NodesOfLevel(core::NodeLevel::Window);
    ASSERT_EQ(windows.size(), 2u);
    // The panel update fires once, for the last window read, not for each window.
    EXPECT_EQ(updated, std::vector<core::DocumentNode*>{windows[1]});
    // The current screen is the one of the selected window, not the last read.
    EXPECT_EQ(core::CurrentScreen(), tree.Screen(0).Screen());
}

TEST_F(BinaryReader, NamesNeverLeaveTheirFolders) {
    // Stored paths that try to climb out or name absolute places: their file
    // name part is taken, so the file lands inside its folder.
    const std::string climbing = Craft{}
                                     .Screen()
                                     .Program()
                                     .Window("图文")
                                     .Picture("..\\..\\..\\evil.bmp", "1")
                                     .Picture("../../../../tmp/evil2.bmp", "2")
                                     .Picture("/etc/evil3.bmp", "3")
                                     .Window("动画")
                                     .Animation("C:\\..\\evil.gif", "stem")
                                     .End()
                                     .Take();
    ASSERT_TRUE(core::ReadBinaryProject(climbing, tree).ok());
    // Backslash and slash both count as separators, and drive prefixes and ".." parts are dropped.
    // Each name gets number 1 in its folder. The list is sorted by Files().
    EXPECT_EQ(app.Files(), (std::vector<std::string>{"dongh/1evil.gif", "tuw/1evil.bmp",
                                                     "tuw/1evil2.bmp", "tuw/1evil3.bmp"}));

    // Names that are no file name at all are refused, and nothing is written.
    MakeDocument();
    const auto before = Snapshot(tree);
    const auto filesBefore = app.Files();
    for (const std::string& bytes :
         {Craft{}.Screen().Program().Window("图文").Picture("ok.bmp").Picture("..").End().Take(),
          Craft{}.Screen().Program().Window("图文").Picture("C:\\pics\\").End().Take(),
          Craft{}.Screen().Program().Window("图文").Picture("").End().Take(),
          Craft{}.Screen().Program().Window("动画").Animation("a.gif", "../../x").End().Take()}) {
        const core::Result<void> result = core::ReadBinaryProject(bytes, tree);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.failure().message.starts_with(core::kWrongFileStructure))
            << result.failure().message;
        EXPECT_EQ(Snapshot(tree), before);
    }
    EXPECT_EQ(app.Files(), filesBefore);
}

TEST_F(BinaryReader, FailedExtractionTakesBackWhatItWrote) {
    // "tuw" is a file, so no picture can be extracted.
    binary_test::WriteFile(app.Path() / "tuw", "not a folder");
    MakeDocument();
    const auto before = Snapshot(tree);
    // The animation is extracted to dongh before the picture fails, so its file must be removed
    // again.
    const std::string bytes = Craft{}
                                  .Screen()
                                  .Program()
                                  .Window("动画")
                                  .Animation("a.gif", "stem")
                                  .Window("图文")
                                  .Picture("a.bmp")
                                  .End()
                                  .Take();
    const core::Result<void> result = core::ReadBinaryProject(bytes, tree);
    EXPECT_FALSE(result.ok());
    // The message names the item that could not be extracted.
    EXPECT_NE(result.failure().message.find("a.bmp"), std::string::npos)
        << result.failure().message;
    EXPECT_EQ(Snapshot(tree), before);
    // Only the blocking file remains. The extracted animation file is gone.
    EXPECT_EQ(app.Files(), std::vector<std::string>{"tuw"});
}

TEST_F(BinaryReader, ShortsAndFlagsAsTheFormatReadsThem) {
    Craft craft;
    craft.Screen();
    // A program whose flag byte is 2 and whose rim width is 24.
    core::Prgrm program = core::NewProgram();
    program.Over = 2;
    program.rim_w = 24;
    program.bk_sd = 0xFFFF;
    core::WriteBinaryProgram(craft.Out(), program, craft.notes);
    craft.End();
    ASSERT_TRUE(core::ReadBinaryProject(craft.Take(), tree).ok());
    const core::Prgrm& read = *tree.Screen(0).Child(0).Program();
    // The flag byte 2 reads back as 1.
    EXPECT_EQ(read.Over, 1);
    EXPECT_EQ(read.rim_w, 24);
    // 0xFFFF reads back as 65535, so shorts are read unsigned.
    EXPECT_EQ(read.bk_sd, 65535);
}

}  // namespace
