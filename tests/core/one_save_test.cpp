// A save changes the project it saves and nothing else, all at
// once. An item whose content changed gets a file of its own; an unchanged
// item keeps its name and its file; every new file is written before the
// project file, which is replaced last; a failed save, a refused one and a
// kill leave every file as it was; the records take the new names only once
// the project file holding them is written; two items naming one file each
// keep their own content, and the file is read once.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/scoped_hook.h"
#include "core/document_listener.h"
#include "core/kept_changes.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_open.h"
#include "core/project_save.h"
#include "core/project_xml_file.h"
#include "core/project_xml_writer.h"
#include "platform/files/file_faults.h"
#include "project_binary_fixture.h"

namespace {

namespace fs = std::filesystem;
using binary_test::ReadFile;
using binary_test::WriteFile;

std::string Sha256(const fs::path& file) {
    return QCryptographicHash::hash(QByteArray::fromStdString(ReadFile(file)),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Every file below `root` with its bytes.
std::map<std::string, std::string> Disk(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(root).string()] = ReadFile(entry.path());
    return files;
}

class OneSave : public ::testing::Test {
  protected:
    // A project of one program whose windows are made by `fill`, written
    // as a project file holds it (the records name the files) at `file`.
    template <class Fill>
    void MakeProject(const fs::path& file, const Fill& fill) {
        core::ProjectDocument made;
        core::DocumentNode& screen = made.AddScreen(core::NewScreen());
        core::DocumentNode& program = made.AddProgram(screen, core::NewProgram());
        fill(made, program, *screen.Screen());
        WriteFile(file, core::WriteProjectXml(made.Tree()).value().toStdString());
    }

    // Two items of `Item` in one window, naming `first` and `second`.
    template <class Item>
    void MakeTwoItems(const fs::path& file, core::WindowCommand command, const std::string& first,
                      const std::string& second) {
        MakeProject(file, [&](core::ProjectDocument& made, core::DocumentNode& program,
                              const core::Scrn& screen) {
            core::DocumentNode& window = made.AddWindow(program, core::NewWindow(command, screen));
            for (const std::string& name : {first, second}) {
                Item item;
                item.FileName = name;
                made.AddItem(window, std::move(item));
            }
        });
    }

    static std::unique_ptr<core::ProjectDocument> Open(const fs::path& file) {
        auto document = std::make_unique<core::ProjectDocument>();
        const auto opened =
            core::OpenProjectFile(*document, file.string(), core::OpenMode::Replace);
        EXPECT_TRUE(opened.ok()) << opened.failure().message;
        return document;
    }

    static core::DocumentNode& Window(core::ProjectDocument& document, size_t index = 0) {
        return *document.NodesOfLevel(core::NodeLevel::Window).at(index);
    }

    template <class Item>
    static const Item& ItemAt(core::ProjectDocument& document, size_t row) {
        return Window(document).Window()->Items<Item>()->At(row);
    }

    static core::SaveResult Save(core::ProjectDocument& document) {
        return core::SaveProjectXml(document, {});
    }

    fs::path Rtf(const std::string& name) const { return app.Path() / "rtf" / name; }

    binary_test::TempAppDir app;
};

TEST_F(OneSave, TwoTableItemsNamingOneFileEachKeepTheirOwnContent) {
    WriteFile(Rtf("1.biaog"), "101 rows");
    // Windows-written projects: both names are the data folder's rtf/1.biaog.
    MakeTwoItems<core::Biaog>(app.Path() / "p.qm", core::WindowCommand::Table,
                              "C:\\LED\\rtf\\1.biaog", "D:\\旧屏\\RTF\\1.biaog");
    const std::string before = Sha256(Rtf("1.biaog"));
    auto document = Open(app.Path() / "p.qm");
    document->EditItem<core::Biaog>(Window(*document), 0, core::fields::kContent,
                                    [](core::Biaog& item) { item.document = "20 rows"; });
    const auto saved = Save(*document);
    ASSERT_EQ(saved.outcome, core::SaveOutcome::Saved) << saved.message;
    EXPECT_FALSE(document->Modified());
    EXPECT_EQ(Sha256(Rtf("1.biaog")), before) << "a file a saved project names keeps its bytes";

    auto opened = Open(app.Path() / "p.qm");
    EXPECT_EQ(ItemAt<core::Biaog>(*opened, 0).document, "20 rows");
    EXPECT_EQ(ItemAt<core::Biaog>(*opened, 1).document, "101 rows");
    EXPECT_NE(ItemAt<core::Biaog>(*opened, 0).FileName, Rtf("1.biaog").string());
    EXPECT_EQ(ItemAt<core::Biaog>(*opened, 1).FileName, Rtf("1.biaog").string())
        << "the unchanged item keeps its name";
    // The working records took the names the file holds.
    EXPECT_EQ(ItemAt<core::Biaog>(*document, 0).FileName, ItemAt<core::Biaog>(*opened, 0).FileName);
}

TEST_F(OneSave, TwoTextItemsNamingOneFileEachKeepTheirOwnContent) {
    WriteFile(Rtf("1.rtf"), "{\\rtf1 Hello text}");
    MakeTwoItems<core::Wenb>(app.Path() / "p.qm", core::WindowCommand::Text, "rtf/1.rtf",
                             "C:\\LED\\rtf\\1.rtf");
    const std::string before = Sha256(Rtf("1.rtf"));
    auto document = Open(app.Path() / "p.qm");
    document->EditItem<core::Wenb>(
        Window(*document), 0, core::fields::kContent,
        [](core::Wenb& item) { item.stream = "{\\rtf1 Hello text more}"; });
    ASSERT_EQ(Save(*document).outcome, core::SaveOutcome::Saved);
    EXPECT_EQ(Sha256(Rtf("1.rtf")), before);

    auto opened = Open(app.Path() / "p.qm");
    EXPECT_EQ(ItemAt<core::Wenb>(*opened, 0).stream, "{\\rtf1 Hello text more}");
    EXPECT_EQ(ItemAt<core::Wenb>(*opened, 1).stream, "{\\rtf1 Hello text}");
}

// A single-line and a static text naming one file: the text as the reader
// keeps it (CR LF) is what the file holds, so the unchanged one keeps it.
TEST_F(OneSave, ASingleLineAndAStaticTextNamingOneFileEachKeepTheirOwn) {
    WriteFile(Rtf("line.rtf"), "line one\nline two");
    MakeProject(app.Path() / "p.qm", [](core::ProjectDocument& made, core::DocumentNode& program,
                                        const core::Scrn& screen) {
        auto line = core::NewWindow(core::WindowCommand::SingleLineText, screen);
        line->Content<core::DHWenb>()->FileName = "rtf/line.rtf";
        made.AddWindow(program, std::move(line));
        auto text = core::NewWindow(core::WindowCommand::StaticText, screen);
        text->Content<core::JZWenb>()->FileName = "C:\\LED\\rtf\\line.rtf";
        made.AddWindow(program, std::move(text));
    });
    const std::string before = Sha256(Rtf("line.rtf"));
    auto document = Open(app.Path() / "p.qm");
    document->Edit(Window(*document, 1), core::fields::kContent, [](core::DocumentNode& node) {
        node.Window()->Content<core::JZWenb>()->stream = "changed\r\n";
    });
    ASSERT_EQ(Save(*document).outcome, core::SaveOutcome::Saved);
    EXPECT_EQ(Sha256(Rtf("line.rtf")), before);
    EXPECT_EQ(Window(*document, 0).Window()->Content<core::DHWenb>()->FileName,
              Rtf("line.rtf").string())
        << "read as the file holds it, the text is unchanged: LF or CR LF alike";

    auto opened = Open(app.Path() / "p.qm");
    EXPECT_EQ(Window(*opened, 0).Window()->Content<core::DHWenb>()->stream, "line one\r\nline two");
    EXPECT_EQ(Window(*opened, 1).Window()->Content<core::JZWenb>()->stream, "changed\r\n");
}

// A project file copied in a file manager shares every item file with its
// original: a text changed and saved in the copy leaves the original's.
TEST_F(OneSave, ACopiedProjectChangedAndSavedLeavesTheOriginalItsText) {
    WriteFile(Rtf("1.rtf"), "{\\rtf1 Hello text}");
    MakeTwoItems<core::Wenb>(app.Path() / "p1.qm", core::WindowCommand::Text, "rtf/1.rtf",
                             "rtf/1.rtf");
    fs::copy_file(app.Path() / "p1.qm", app.Path() / "p1 - 副本.qm");
    auto copy = Open(app.Path() / "p1 - 副本.qm");
    copy->EditItem<core::Wenb>(Window(*copy), 1, core::fields::kContent,
                               [](core::Wenb& item) { item.stream = "{\\rtf1 Copy}"; });
    ASSERT_EQ(Save(*copy).outcome, core::SaveOutcome::Saved);

    auto original = Open(app.Path() / "p1.qm");
    EXPECT_EQ(ItemAt<core::Wenb>(*original, 0).stream, "{\\rtf1 Hello text}");
    EXPECT_EQ(ItemAt<core::Wenb>(*original, 1).stream, "{\\rtf1 Hello text}");
    auto again = Open(app.Path() / "p1 - 副本.qm");
    EXPECT_EQ(ItemAt<core::Wenb>(*again, 1).stream, "{\\rtf1 Copy}");
}

// 保存 into a folder that was moved away: the save fails naming the file,
// and every file on disk is as it was before the save, the new item file
// made for the change removed again; the records keep their names.
TEST_F(OneSave, ASaveIntoAFolderMovedAwayLeavesEveryFileAsItWas) {
    WriteFile(Rtf("1.biaog"), "101 rows");
    MakeTwoItems<core::Biaog>(app.Path() / "proj" / "p.qm", core::WindowCommand::Table,
                              "rtf/1.biaog", "rtf/1.biaog");
    auto document = Open(app.Path() / "proj" / "p.qm");
    document->EditItem<core::Biaog>(Window(*document), 0, core::fields::kContent,
                                    [](core::Biaog& item) { item.document = "30 rows"; });
    fs::rename(app.Path() / "proj", app.Path() / "moved");
    const auto disk = Disk(app.Path());

    const auto saved = Save(*document);
    EXPECT_EQ(saved.outcome, core::SaveOutcome::Failed);
    EXPECT_NE(saved.message.find("无法"), std::string::npos) << saved.message;
    EXPECT_NE(saved.message.find((app.Path() / "proj" / "p.qm").string()), std::string::npos)
        << saved.message;
    EXPECT_EQ(Disk(app.Path()), disk);
    EXPECT_TRUE(document->Modified());
    EXPECT_EQ(ItemAt<core::Biaog>(*document, 0).FileName, Rtf("1.biaog").string());
    auto old = Open(app.Path() / "moved" / "p.qm");
    EXPECT_EQ(ItemAt<core::Biaog>(*old, 0).document, "101 rows");
}

// A save of an unchanged project writes no item file and keeps every name.
TEST_F(OneSave, UnchangedItemsKeepTheirNamesAndTheirFilesUntouched) {
    WriteFile(Rtf("1.rtf"), "{\\rtf1 A}");
    MakeTwoItems<core::Wenb>(app.Path() / "p.qm", core::WindowCommand::Text, "rtf/1.rtf",
                             "C:\\LED\\rtf\\1.rtf");
    auto document = Open(app.Path() / "p.qm");
    const auto inode = fs::status(Rtf("1.rtf"));
    const auto written = fs::last_write_time(Rtf("1.rtf"));
    // An edit undone is no change: the content is what the file holds.
    document->EditItem<core::Wenb>(Window(*document), 0, core::fields::kContent,
                                   [](core::Wenb& item) { item.stream = "{\\rtf1 B}"; });
    document->EditItem<core::Wenb>(Window(*document), 0, core::fields::kContent,
                                   [](core::Wenb& item) { item.stream = "{\\rtf1 A}"; });
    ASSERT_EQ(Save(*document).outcome, core::SaveOutcome::Saved);
    EXPECT_EQ(fs::last_write_time(Rtf("1.rtf")), written);
    std::vector<std::string> rtf;
    for (const auto& entry : fs::directory_iterator(app.Path() / "rtf"))
        rtf.push_back(entry.path().filename().string());
    EXPECT_EQ(rtf, std::vector<std::string>{"1.rtf"}) << "no new file";
    EXPECT_EQ(ItemAt<core::Wenb>(*document, 0).FileName, Rtf("1.rtf").string());
    EXPECT_EQ(ItemAt<core::Wenb>(*document, 1).FileName, Rtf("1.rtf").string());
}

// A file gone since the open: the item's content goes into a new file.
TEST_F(OneSave, AnItemWhoseFileIsGoneGetsANewOne) {
    WriteFile(Rtf("1.rtf"), "{\\rtf1 A}");
    MakeTwoItems<core::Wenb>(app.Path() / "p.qm", core::WindowCommand::Text, "rtf/1.rtf",
                             "rtf/1.rtf");
    auto document = Open(app.Path() / "p.qm");
    fs::remove(Rtf("1.rtf"));
    ASSERT_EQ(Save(*document).outcome, core::SaveOutcome::Saved);
    auto opened = Open(app.Path() / "p.qm");
    EXPECT_EQ(ItemAt<core::Wenb>(*opened, 0).stream, "{\\rtf1 A}");
    EXPECT_EQ(ItemAt<core::Wenb>(*opened, 1).stream, "{\\rtf1 A}");
    EXPECT_NE(ItemAt<core::Wenb>(*opened, 0).FileName, ItemAt<core::Wenb>(*opened, 1).FileName)
        << "each item its own file";
}

// The records take the new names once the project file is written, as a
// change of kItemFile every view hears; a failed save leaves them.
TEST_F(OneSave, RecordsTakeTheNewNamesOnlyOnceTheProjectFileIsWritten) {
    WriteFile(Rtf("1.biaog"), "A");
    MakeTwoItems<core::Biaog>(app.Path() / "p.qm", core::WindowCommand::Table, "rtf/1.biaog",
                              "rtf/1.biaog");
    auto document = Open(app.Path() / "p.qm");
    document->EditItem<core::Biaog>(Window(*document), 1, core::fields::kContent,
                                    [](core::Biaog& item) { item.document = "B"; });
    struct Heard : core::DocumentListener {
        std::vector<std::pair<size_t, core::FieldMask>> items;
        void ItemChanged(core::DocumentNode&, size_t row, core::FieldMask changed) override {
            items.emplace_back(row, changed);
        }
    } heard;
    const auto subscription = document->Subscribe(heard);
    {
        // The project file's rename fails: the save fails after its item file.
        const testsupport::ScopedHook failing(
            platform::FileFaultSeam(),
            platform::FileFault([&](platform::FileStep step, const std::string& path) {
                return step == platform::FileStep::Rename && path.ends_with("p.qm") ? EIO : 0;
            }));
        EXPECT_EQ(Save(*document).outcome, core::SaveOutcome::Failed);
    }
    EXPECT_EQ(ItemAt<core::Biaog>(*document, 1).FileName, Rtf("1.biaog").string());
    EXPECT_TRUE(heard.items.empty());
    EXPECT_EQ(Disk(app.Path() / "rtf").size(), 1u) << "the new file went again";

    ASSERT_EQ(Save(*document).outcome, core::SaveOutcome::Saved);
    EXPECT_NE(ItemAt<core::Biaog>(*document, 1).FileName, Rtf("1.biaog").string());
    ASSERT_EQ(heard.items.size(), 1u);
    EXPECT_EQ(heard.items[0], std::make_pair(size_t{1}, core::fields::kItemFile));
    EXPECT_FALSE(document->Modified());
}

// Every step of a save that changes the disk, failed in turn: the save
// either counts (a folder not synced is a warning) or leaves every file as
// it was.
TEST_F(OneSave, AFailureAtAnyStepLeavesEveryFileAsItWas) {
    WriteFile(Rtf("1.biaog"), "A");
    WriteFile(Rtf("1.rtf"), "{\\rtf1 A}");
    int failedSaves = 0;
    for (int at = 1;; ++at) {
        // The project as first made, each round.
        MakeProject(app.Path() / "p.qm", [](core::ProjectDocument& made,
                                            core::DocumentNode& program, const core::Scrn& screen) {
            core::DocumentNode& tables =
                made.AddWindow(program, core::NewWindow(core::WindowCommand::Table, screen));
            made.AddItem(tables, core::NewBiaog("rtf/1.biaog"));
            core::DocumentNode& texts =
                made.AddWindow(program, core::NewWindow(core::WindowCommand::Text, screen));
            core::Wenb text = core::NewWenb();
            text.FileName = "rtf/1.rtf";
            made.AddItem(texts, std::move(text));
        });
        auto document = Open(app.Path() / "p.qm");
        document->EditItem<core::Biaog>(Window(*document, 0), 0, core::fields::kContent,
                                        [](core::Biaog& item) { item.document = "B"; });
        document->EditItem<core::Wenb>(Window(*document, 1), 0, core::fields::kContent,
                                       [](core::Wenb& item) { item.stream = "{\\rtf1 B}"; });
        const auto disk = Disk(app.Path());
        int seen = 0;
        core::SaveResult result{core::SaveOutcome::Failed, {}};
        {
            const testsupport::ScopedHook failing(
                platform::FileFaultSeam(),
                platform::FileFault([&](platform::FileStep, const std::string&) {
                    return ++seen == at ? ENOSPC : 0;
                }));
            result = Save(*document);
        }
        EXPECT_EQ(ReadFile(Rtf("1.biaog")), "A") << "step " << at;
        EXPECT_EQ(ReadFile(Rtf("1.rtf")), "{\\rtf1 A}") << "step " << at;
        if (seen < at) {
            // Past the last step: nothing failed.
            EXPECT_EQ(result.outcome, core::SaveOutcome::Saved);
            break;
        }
        // A save whose project file was written but not "led_config.ini"
        // fails too, the project saved.
        if (result.outcome == core::SaveOutcome::Failed && document->Modified()) {
            ++failedSaves;
            EXPECT_EQ(Disk(app.Path()), disk) << "failed at step " << at;
            EXPECT_TRUE(document->Modified());
        } else {
            auto opened = Open(app.Path() / "p.qm");
            EXPECT_EQ(ItemAt<core::Biaog>(*opened, 0).document, "B") << "step " << at;
        }
    }
    EXPECT_GT(failedSaves, 4);
}

// A kill at every step of a save: the old project opens whole, or the new
// one once its file was replaced; no file a project names changed.
TEST_F(OneSave, AKillAtAnyStepLeavesTheOldProjectWhole) {
    WriteFile(Rtf("1.biaog"), "A");
    MakeTwoItems<core::Biaog>(app.Path() / "p.qm", core::WindowCommand::Table, "rtf/1.biaog",
                              "rtf/1.biaog");
    fs::copy_file(app.Path() / "p.qm", app.Path() / "copy.qm");
    for (int at = 1; at < 64; ++at) {
        auto document = Open(app.Path() / "p.qm");
        const std::string was = ItemAt<core::Biaog>(*document, 0).document;
        const std::string now = "v" + std::to_string(at);
        document->EditItem<core::Biaog>(Window(*document), 0, core::fields::kContent,
                                        [&](core::Biaog& item) { item.document = now; });
        const std::string project = (app.Path() / "p.qm").string();
        const pid_t child = ::fork();
        if (child == 0) {
            int seen = 0;
            bool replaced = false;
            platform::FileFaultSeam() = [&](platform::FileStep step, const std::string& path) {
                if (++seen == at) ::_exit(replaced ? 21 : 20);
                if (step == platform::FileStep::Rename && path == project) replaced = true;
                return 0;
            };
            ::_exit(Save(*document).outcome == core::SaveOutcome::Saved ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        ASSERT_NE(code, 1) << "step " << at;
        auto opened = Open(app.Path() / "p.qm");
        EXPECT_EQ(ItemAt<core::Biaog>(*opened, 0).document, code == 20 ? was : now)
            << "killed at step " << at;
        EXPECT_EQ(ItemAt<core::Biaog>(*opened, 1).document, "A");
        EXPECT_EQ(ReadFile(Rtf("1.biaog")), "A");
        auto copy = Open(app.Path() / "copy.qm");
        EXPECT_EQ(ItemAt<core::Biaog>(*copy, 0).document, "A");
        if (code == 0) break;  // the save ran to its end before step `at`
    }
}

// The changes kept at a signal end follow the same rule.
TEST_F(OneSave, ChangesKeptAtASignalEndLeaveSharedFilesAsTheyWere) {
    WriteFile(Rtf("1.rtf"), "{\\rtf1 A}");
    MakeTwoItems<core::Wenb>(app.Path() / "p.qm", core::WindowCommand::Text, "rtf/1.rtf",
                             "rtf/1.rtf");
    fs::copy_file(app.Path() / "p.qm", app.Path() / "copy.qm");
    auto document = Open(app.Path() / "p.qm");
    document->EditItem<core::Wenb>(Window(*document), 0, core::fields::kContent,
                                   [](core::Wenb& item) { item.stream = "{\\rtf1 kept}"; });
    const auto kept = core::SaveProjectUnasked(*document, {{app.Path() / "kept", false}});
    ASSERT_TRUE(kept.ok()) << kept.failure().message;
    EXPECT_EQ(kept.value(), (app.Path() / "p.qm").string());
    EXPECT_EQ(ReadFile(Rtf("1.rtf")), "{\\rtf1 A}");
    auto opened = Open(app.Path() / "p.qm");
    EXPECT_EQ(ItemAt<core::Wenb>(*opened, 0).stream, "{\\rtf1 kept}");
    EXPECT_EQ(ItemAt<core::Wenb>(*opened, 1).stream, "{\\rtf1 A}");
    auto copy = Open(app.Path() / "copy.qm");
    EXPECT_EQ(ItemAt<core::Wenb>(*copy, 0).stream, "{\\rtf1 A}");
}

// One reader of each item file: two items naming one file, under two
// spellings, open it once.
TEST_F(OneSave, AFileTwoItemsNameIsReadOnce) {
    WriteFile(Rtf("1.biaog"), "table");
    MakeTwoItems<core::Biaog>(app.Path() / "p.qm", core::WindowCommand::Table,
                              "C:\\LED\\rtf\\1.biaog", "rtf/1.biaog");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, Rtf("1.biaog").c_str(), IN_OPEN), 0);
    auto document = Open(app.Path() / "p.qm");
    EXPECT_EQ(ItemAt<core::Biaog>(*document, 0).document, "table");
    EXPECT_EQ(ItemAt<core::Biaog>(*document, 1).document, "table");
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if ((event->mask & IN_OPEN) != 0) ++opens;
            at += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    EXPECT_EQ(opens, 1);
}

// The serializer writes no file: it holds the names it is given, in the
// element's text and its FileName attribute alike.
TEST_F(OneSave, TheSerializerWritesTheNamesItIsGivenAndNoFile) {
    core::ProjectDocument made;
    core::DocumentNode& screen = made.AddScreen(core::NewScreen());
    core::DocumentNode& program = made.AddProgram(screen, core::NewProgram());
    core::DocumentNode& window =
        made.AddWindow(program, core::NewWindow(core::WindowCommand::Text, *screen.Screen()));
    core::Wenb item = core::NewWenb();
    item.stream = "{\\rtf1 x}";
    core::Wenb* added = made.AddItem(window, std::move(item));
    const auto before = app.Files();
    const QByteArray bytes = core::WriteProjectXml(made.Tree(), {{added, "rtf/given.rtf"}}).value();
    EXPECT_EQ(app.Files(), before);
    EXPECT_EQ(bytes.count("rtf/given.rtf"), 2) << bytes.toStdString();
    EXPECT_TRUE(added->FileName.empty());
}

}  // namespace
