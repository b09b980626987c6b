// 保存 and 另存为 onto what is not a regular file: a link to a device, a FIFO,
// a link to a FIFO. The save is refused with "不是普通文件" naming the file,
// and the device, the FIFO and the link stay as they were. A link to a
// regular project file stays a link, and its target holds the saved project.
// A save whose rename went through, in a folder that cannot be synced after
// it, counts as saved and says so.
#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>

#include "../support/probe_run.h"
#include "../support/scoped_hook.h"
#include "../support/special_files.h"
#include "core/file_io.h"
#include "core/globals.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_xml_commands.h"
#include "full_project.h"
#include "platform/dialogs.h"
#include "project_xml_test_support.h"

namespace core::testing {
namespace {

namespace fs = std::filesystem;
using testsupport::EntryFacts;

class SpecialFileSaves : public ::testing::Test {
  protected:
    void SetUp() override {
        InitGlobals();
        ProgramDocument().Clear();
        ProgramDocument().SetFileName("");
        BuildFullProject(ProgramDocument());
    }
    void TearDown() override {
        ProgramDocument().Clear();
        ProgramDocument().SetFileName("");
        InitGlobals();
    }

    fs::path Path(const char* name) const { return fs::path(app.Path(name)); }
    static std::string Refused(const fs::path& path) {
        return "无法写入文件“" + path.string() + "”：不是普通文件";
    }

    // The save behind 保存, of the program's document named `path`.
    void SaveAs(const fs::path& path) {
        ProgramDocument().SetFileName(path.string());
        SaveProject();
    }

    testsupport::ScopedHook<std::function<void(const Scrn&)>> screenReadHook{
        ProgramDocument().Hooks().screenRead};
    testsupport::ScopedHook<std::function<void(DocumentNode&)>> panelUpdateHook{
        ProgramDocument().Hooks().panelUpdate};
    TempAppDir app;
    platform::ScopedScriptedDialogs dialogs;
};

// Each target is made by `make` in the test's folder; the save must leave
// every entry as it was and say why, once.
struct Target {
    const char* what;
    std::function<std::string(const fs::path& dir, fs::path& path)> make;
};

const Target kFifoTargets[] = {
    {"fifo",
     [](const fs::path& dir, fs::path& path) {
         path = dir / "fifo.qm";
         return testsupport::MakeFifo(path);
     }},
    {"link to fifo",
     [](const fs::path& dir, fs::path& path) {
         path = dir / "link-to-fifo.qm";
         fs::create_symlink("fifo-target", path);
         return testsupport::MakeFifo(dir / "fifo-target");
     }},
};

const Target kDeviceTargets[] = {
    {"link to device",
     [](const fs::path& dir, fs::path& path) {
         path = dir / "link-to-device.qm";
         fs::create_symlink("device", path);
         return testsupport::MakeNullDevice(dir / "device");
     }},
    {"device",
     [](const fs::path& dir, fs::path& path) {
         path = dir / "device.qm";
         return testsupport::MakeNullDevice(path);
     }},
};

// Runs `save` onto each target, expecting the refusal, said once, and every
// entry of the folder as it was.
template <typename Save>
void ExpectRefused(const fs::path& root, const Target* begin, const Target* end,
                   platform::ScriptedDialogs& dialogs, Save&& save) {
    for (const Target* t = begin; t != end; ++t) {
        SCOPED_TRACE(t->what);
        const fs::path dir = root / t->what;
        fs::create_directories(dir);
        fs::path path;
        ASSERT_EQ(t->make(dir, path), "");
        std::vector<std::string> before;
        for (const auto& entry : fs::directory_iterator(dir)) before.push_back(EntryFacts(entry));
        dialogs.messages.clear();
        save(path);
        EXPECT_EQ(dialogs.Texts(),
                  std::vector<std::string>{"无法写入文件“" + path.string() + "”：不是普通文件"});
        std::vector<std::string> after;
        for (const auto& entry : fs::directory_iterator(dir)) after.push_back(EntryFacts(entry));
        EXPECT_EQ(after, before);
    }
}

TEST_F(SpecialFileSaves, SaveOntoAFifoIsRefusedAndTheFifoStays) {
    ExpectRefused(Path("targets"), std::begin(kFifoTargets), std::end(kFifoTargets), *dialogs,
                  [&](const fs::path& path) {
                      SaveAs(path);
                      EXPECT_FALSE(fs::exists(app.Path("led_config.ini")));
                  });
}

TEST_F(SpecialFileSaves, SaveToALinkToADeviceIsRefusedAndTheDeviceStays) {
    if (const std::string why = testsupport::MakeNullDevice(Path("device-check")); !why.empty())
        GTEST_SKIP() << why;
    ExpectRefused(Path("targets"), std::begin(kDeviceTargets), std::end(kDeviceTargets), *dialogs,
                  [&](const fs::path& path) { SaveAs(path); });
}

// 另存为 writes the binary project; its refusals are the same.
TEST_F(SpecialFileSaves, SaveAsOntoAFifoOrADeviceIsRefused) {
    const auto saveAs = [&](const fs::path& path) {
        const BinarySaveResult saved = SaveBinaryProjectAs(ProgramDocument(), path.string());
        EXPECT_FALSE(saved.ok);
        platform::ShowMessage(saved.message);
    };
    ExpectRefused(Path("fifos"), std::begin(kFifoTargets), std::end(kFifoTargets), *dialogs,
                  saveAs);
    if (!testsupport::MakeNullDevice(Path("device-check")).empty()) return;
    ExpectRefused(Path("devices"), std::begin(kDeviceTargets), std::end(kDeviceTargets), *dialogs,
                  saveAs);
}

TEST_F(SpecialFileSaves, ALinkToAProjectFileStaysAndItsTargetIsSaved) {
    fs::create_directories(Path("projects"));
    const fs::path target = Path("projects") / "工程.qm";
    WriteBytes(target.string(), "earlier");
    const fs::path link = Path("工程.qm");
    fs::create_symlink(target, link);
    SaveAs(link);
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->Texts()[0];
    EXPECT_EQ(EntryFacts(link), "link to " + target.string());
    EXPECT_EQ(ReadBytes(target.string()).left(21), QByteArray("<Halvorin数据文件"));
    EXPECT_EQ(ReadBytes(app.Path("led_config.ini")).toStdString(), link.string())
        << "the project keeps the name the user gave it";
    EXPECT_TRUE(testsupport::TemporariesOf(target).empty());
    EXPECT_TRUE(testsupport::TemporariesOf(link).empty());
}

// The project's folder may be written but not read: the save goes through,
// counts as saved, and says that its folder could not be synced.
TEST_F(SpecialFileSaves, AFolderNotSyncedAfterTheSaveIsAWarningOfASavedProject) {
    const fs::path folder = Path("write-only");
    fs::create_directories(folder);
    const fs::path project = folder / "工程.qm";
    WriteBytes(project.string(), "earlier");
    ProgramDocument().SetFileName(project.string());
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);
    SaveOutcome outcome = SaveOutcome::Failed;
    Result<SaveWarning> written = Failure{"not run"};
    const std::string why = testsupport::RunBoundByFilePermissions([&] {
        outcome = SaveProject();
        written = WriteFileAtomically((folder / "other").string(), QByteArray("x"));
    });
    fs::permissions(folder, fs::perms::owner_all);
    if (!why.empty()) GTEST_SKIP() << why;
    const auto notSynced = [](const fs::path& file) {
        return "文件“" + file.string() + "”已保存，但无法同步它所在的文件夹：权限不够";
    };
    EXPECT_EQ(outcome, SaveOutcome::Saved);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{notSynced(project)});
    EXPECT_EQ(ReadBytes(project.string()).left(21), QByteArray("<Halvorin数据文件"));
    EXPECT_EQ(ReadBytes(app.Path("led_config.ini")).toStdString(), project.string());
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.value().Take(), notSynced(folder / "other"));
}

#ifdef VORLENTA_PROBE
// The probe's saving verbs refuse the same way: a non-zero exit with the
// message, and the FIFO and the link to a device as they were.
TEST_F(SpecialFileSaves, ProbeSavesRefuseWhatIsNotAFile) {
    const fs::path in = Path("in.qm");
    ASSERT_TRUE(WriteProjectXmlFile(ProgramDocument().Tree(), in.string()).ok());
    std::vector<fs::path> targets;
    fs::create_directories(Path("probe"));
    for (const Target& t : kFifoTargets) {
        fs::path path;
        ASSERT_EQ(t.make(Path("probe"), path), "");
        targets.push_back(path);
    }
    if (fs::path path; testsupport::MakeNullDevice(Path("device-check")).empty()) {
        ASSERT_EQ(kDeviceTargets[0].make(Path("probe"), path), "");
        targets.push_back(path);
    }
    for (const char* verb : {"write-xml", "write-binary"})
        for (const fs::path& target : targets) {
            SCOPED_TRACE(std::string(verb) + " " + target.string());
            const std::string before = EntryFacts(target);
            const auto run = testsupport::RunProbe(
                VORLENTA_PROBE, {"project", verb, QString::fromStdString(in.string()),
                                 QString::fromStdString(target.string())});
            EXPECT_NE(run.status, 0);
            EXPECT_NE(run.out.find(Refused(target)), std::string::npos) << run.out;
            EXPECT_EQ(EntryFacts(target), before);
        }
}
#endif

}  // namespace
}  // namespace core::testing
