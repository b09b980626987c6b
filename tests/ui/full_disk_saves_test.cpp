// 保存 and 另存为 of the real main window onto a disk with no room left: the
// failure is shown with the file's name, and the project file, its text
// items' files and "led_config.ini" stay as they were, byte for byte, with no
// temporary file beside them. With room again the same saves go through.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/full_disk.h"
#include "app_support.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "platform/app_dir.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/startup.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FileBytes;

class FullDiskSaves : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    void SetUp() override {
        root_ = Dir() / "disk";
        if (const std::string why = disk_.Mount(root_); !why.empty()) GTEST_SKIP() << why;
        // The data folder (led_config.ini, rtf/) and the project on the small disk.
        platform::SetAppDirForTesting(root_);
        ui::InitProgramState();
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        main().show();
        // A program with a static text, whose text the save writes into rtf/.
        main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&doc().Screen(0)));
        main().N11Click();
        main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&doc().Screen(0).Child(0)));
        main().AddWindowClick(core::WindowCommand::StaticText);
        dialogs->messages.clear();
    }
    void TearDown() override {
        forms_.reset();
        platform::SetAppDirForTesting(Dir());
    }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    std::string Project() const { return (root_ / "工程.qm").string(); }
    std::string Binary() const { return (root_ / "二进制.qm").string(); }

    // Every file on the disk with its bytes.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const std::string& name : disk_.Names(root_))
            if (fs::is_regular_file(root_ / name)) files[name] = FileBytes(root_ / name);
        return files;
    }

    // A change the next save would write.
    void ChangeTheProject(const char* name) {
        doc().Edit(doc().Screen(0).Child(0), core::fields::kName,
                   [&](core::DocumentNode& node) { node.Program()->Name = name; });
    }

    // Takes away what a 另存为 that counts says of its copy, and checks it
    // named the copy.
    void TakeCopyNote(const std::string& copy) {
        std::erase_if(dialogs->messages, [&](const platform::Message& shown) {
            return shown.text.rfind("已将项目的副本以二进制形式保存到“" + copy + "”", 0) == 0;
        });
    }

    // One message in the program's words: what could not be done with the
    // file, its name, and the disk's being full.
    void ExpectOneMessageNaming(const std::string& file) {
        ASSERT_EQ(dialogs->messages.size(), 1u);
        const std::string& text = dialogs->messages[0].text;
        EXPECT_NE(text.find(file), std::string::npos) << text;
        EXPECT_TRUE(text.rfind("无法写入文件“", 0) == 0 || text.rfind("无法创建文件“", 0) == 0)
            << text;
        EXPECT_NE(text.find("”：设备中已没有剩余空间"), std::string::npos) << text;
    }

    fs::path root_;
    testsupport::FullDisk disk_;
    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(FullDiskSaves, SaveOnAFullDiskSaysSoAndKeepsEveryFile) {
    dialogs->fileAnswers = {{Project()}};
    main().N4Click();
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    const auto saved = Files();
    ASSERT_TRUE(saved.count("工程.qm"));
    ASSERT_TRUE(saved.count("led_config.ini"));
    ASSERT_EQ(std::count_if(saved.begin(), saved.end(),
                            [](const auto& f) { return f.first.rfind("rtf/", 0) == 0; }),
              1)
        << "the static text's file";

    ChangeTheProject("改过的节目");
    disk_.Fill();
    main().N4Click();
    ExpectOneMessageNaming(root_.string());
    EXPECT_EQ(Files(), saved);

    // With room the same save goes through and holds the change.
    disk_.MakeRoom();
    dialogs->messages.clear();
    main().N4Click();
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    EXPECT_NE(FileBytes(Project()).find("改过的节目"), std::string::npos);
    EXPECT_EQ(FileBytes(root_ / "led_config.ini"), Project());
}

// The project file itself on a full disk, once the item files could be
// written: it still stays as it was, and the message names it.
TEST_F(FullDiskSaves, AProjectFileThatCannotBeWrittenStaysAsItWas) {
    dialogs->fileAnswers = {{Project()}};
    main().N4Click();
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    const auto saved = Files();
    ChangeTheProject("改过的节目");
    // Room for the small item file (its page freed), none for the project.
    disk_.Fill();
    for (const auto& [name, bytes] : saved)
        if (name.rfind("rtf/", 0) == 0) fs::remove(root_ / name);
    main().N4Click();
    ExpectOneMessageNaming(Project());
    EXPECT_EQ(dialogs->messages[0].text, "无法写入文件“" + Project() + "”：设备中已没有剩余空间");
    EXPECT_EQ(FileBytes(Project()), saved.at("工程.qm"));
    EXPECT_EQ(FileBytes(root_ / "led_config.ini"), saved.at("led_config.ini"));
}

// Windows added after the last save, whose texts get their first files: a
// failed save takes away what it made, and the records keep no name of a
// file that is not there; with room the next save writes them. (An empty
// file is all a full disk lets a save make.)
TEST_F(FullDiskSaves, AFailedSaveLeavesNoNewItemFileBehind) {
    struct Case {
        const char* command;
        std::string project;
        void (ui::TForm1::*click)();
    };
    const Case cases[] = {{"保存", Project(), &ui::TForm1::N4Click},
                          {"另存为", Binary(), &ui::TForm1::N5Click}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        dialogs->messages.clear();
        dialogs->fileAnswers = {{c.project}};
        (main().*c.click)();
        TakeCopyNote(c.project);
        ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
        const auto saved = Files();

        disk_.Fill();
        core::DocumentNode& program = doc().Screen(0).Child(0);
        for (const auto command : {core::WindowCommand::Text, core::WindowCommand::SingleLineText,
                                   core::WindowCommand::StaticText}) {
            main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&program));
            main().AddWindowClick(command);
        }
        // The text window's first item, its editor still open: its text, like
        // the new single-line and static texts, is empty, so its first file
        // takes no room and can be made where the project file cannot.
        core::DocumentNode& textWindow = program.Child(program.ChildCount() - 3);
        ASSERT_EQ(textWindow.Window()->Items<core::Wenb>()->Size(), 1u);
        ASSERT_EQ(textWindow.Window()->Items<core::Wenb>()->At(0).stream, "");
        dialogs->fileAnswers = {{c.project}};
        (main().*c.click)();
        ExpectOneMessageNaming(c.project);
        EXPECT_EQ(Files(), saved) << "a new file was left";
        EXPECT_EQ(textWindow.Window()->Items<core::Wenb>()->At(0).FileName, "");
        EXPECT_EQ(program.Child(program.ChildCount() - 1).Window()->Content<core::JZWenb>()->FileName,
                  "");

        disk_.MakeRoom();
        dialogs->messages.clear();
        dialogs->fileAnswers = {{c.project}};
        (main().*c.click)();
        TakeCopyNote(c.project);
        EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
        const std::string& written = textWindow.Window()->Items<core::Wenb>()->At(0).FileName;
        if (c.click == &ui::TForm1::N4Click)
            EXPECT_TRUE(fs::is_regular_file(written)) << written;
        else  // the binary copy holds the text: nothing of the working project is written
            EXPECT_EQ(written, "");
    }
}

TEST_F(FullDiskSaves, SaveAsOverABinaryProjectOnAFullDiskKeepsIt) {
    dialogs->fileAnswers = {{Binary()}};
    main().N5Click();
    TakeCopyNote(Binary());
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    const std::string earlier = FileBytes(Binary());
    ASSERT_FALSE(earlier.empty());

    ChangeTheProject("改过的节目");
    disk_.Fill();
    const auto before = Files();
    dialogs->fileAnswers = {{Binary()}};
    main().N5Click();
    ExpectOneMessageNaming(Binary());
    EXPECT_EQ(dialogs->messages[0].text, "无法写入文件“" + Binary() + "”：设备中已没有剩余空间");
    EXPECT_EQ(FileBytes(Binary()), earlier);
    EXPECT_EQ(Files(), before) << "a temporary file was left";

    disk_.MakeRoom();
    dialogs->messages.clear();
    dialogs->fileAnswers = {{Binary()}};
    main().N5Click();
    TakeCopyNote(Binary());
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    EXPECT_NE(FileBytes(Binary()), earlier);
}

// The session ends without leave to ask while the data folder takes no
// more: the changes go to the first folder that takes them (the runtime
// folder lies in the full data folder here, the home folder does not), and
// the next start says where they are.
TEST_F(FullDiskSaves, ASessionEndOnAFullDataFolderKeepsTheChangesElsewhere) {
    // What the user made: the screen named, the window deleted.
    doc().Edit(doc().Screen(0), core::fields::kName,
               [](core::DocumentNode& node) { node.Screen()->Name = "满盘时的改动"; });
    doc().Delete(doc().Screen(0).Child(0).Child(0));
    // The test's home folder lies in its data folder: a link takes it off the
    // full disk.
    const fs::path home = platform::HomeDir();
    fs::create_directories(Dir() / "home");
    fs::create_directory_symlink(Dir() / "home", home);
    disk_.Fill();
    main().EndWithoutQuestions();
    main().close();
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(home))
        if (entry.path().extension() == ".qm") kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << "kept in the home folder";
    EXPECT_NE(FileBytes(kept[0]).find("满盘时的改动"), std::string::npos);

    forms_.reset();
    disk_.MakeRoom();
    ResetProgramDocument();
    dialogs->messages.clear();
    forms_ = std::make_unique<ui::Forms>(ui::StartUpOptions{{"/nonexistent/libpcap.so.0.8"}});
    const auto told = std::count_if(
        dialogs->messages.begin(), dialogs->messages.end(), [&](const platform::Message& shown) {
            return shown.text.find(kept[0].string()) != std::string::npos;
        });
    EXPECT_EQ(told, 1) << "the next start says where the changes are";
}

}  // namespace
