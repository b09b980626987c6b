// Every kind of file the program writes, saved onto a filesystem with no room
// left: the save reports its failure, the earlier file stays byte for byte,
// and no temporary file is left beside it. With room, the same saves succeed.
// (A buffered save file reports a commit whose last flush failed; the writers
// must not take that for a written file.)
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "../support/full_disk.h"
#include "../support/process_wait.h"
#include "../support/qt_app.h"
#include "border/pattern.h"
#include "core/document_tree.h"
#include "core/file_io.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_item_files.h"
#include "core/project_xml_file.h"
#include "core/screen_records.h"
#include "encode/offline_file_sink.h"
#include "encode/offline_red_plane_export.h"
#include "link/card_export.h"
#include "platform/app_dir.h"
#include "render/table_document.h"
#include "tabledoc/grid.h"

namespace {

namespace fs = std::filesystem;
using testsupport::FileBytes;
using testsupport::PutFile;

// A write: empty when it succeeded, else the failure it reported.
using Writer = std::function<std::string(const fs::path& root)>;

// Every case is run by both tests against the same layout. `name` labels the trace and is also
// part of the earlier file's content. `file` is the file the write replaces. `write` performs the
// save.
struct WriterCase {
    const char* name;
    const char* file;  // the earlier file, relative to the filesystem's root
    Writer write;
};

// Each Reported overload maps one result kind onto the Writer rule: an empty string for success,
// otherwise the reported message.
std::string Reported(const core::Result<void>& result) {
    return result.ok() ? std::string() : result.failure().message;
}

// The result is taken by value because its warning is taken out and dropped, so a save that
// succeeded with a warning still counts as success here.
std::string Reported(core::Result<core::SaveWarning> result) {
    if (!result.ok()) return result.failure().message;
    static_cast<void>(result.value().Take());
    return {};
}

// The export result carries a plain ok flag and message, not a core::Result.
std::string Reported(const cardlink::ExportResult& result) {
    return result.ok ? std::string() : result.message;
}

// A document of one screen with one program and a static text window.
core::ProjectDocument& SmallProject() {
    // The document is built on the first call only. The Empty check makes every later call, from
    // any case or from the probe test, reuse that one screen and program instead of adding more.
    static core::ProjectDocument project;
    if (project.Empty()) {
        core::DocumentNode& screen = project.AddScreen(core::NewScreen());
        project.AddProgram(screen, core::NewProgram());
    }
    return project;
}

// Appends 64 sectors filled with 0x5A and stops early once the sink has failed. Success is judged
// by Commit, not by the appends, so a failure that only appears when the data is flushed still
// counts.
std::string SectorsInto(const fs::path& file) {
    encode::FileSectorSink sink(file.string());
    std::array<uint8_t, encode::kSectorSize> sector{};
    sector.fill(0x5A);
    for (int i = 0; i < 64 && !sink.Failed(); ++i) static_cast<void>(sink.Append(sector));
    // An empty error text would read as success, so "not committed" keeps the failure visible.
    if (!sink.Commit()) return sink.Error().empty() ? "not committed" : sink.Error();
    return {};
}

// The list is built once; both tests walk it in this order on one filesystem.
const std::vector<WriterCase>& Cases() {
    static const std::vector<WriterCase> cases = {
        {"XML project", "工程.qm",
         [](const fs::path& root) {
             return Reported(
                 core::WriteProjectXmlFile(SmallProject().Tree(), (root / "工程.qm").string()));
         }},
        {"binary project", "二进制.qm",
         [](const fs::path& root) {
             // SaveBinaryProject returns an ok flag and message, so it is checked here directly
             // rather than through Reported.
             const auto saved = core::SaveBinaryProject(root / "二进制.qm", SmallProject().Tree());
             return saved.ok ? std::string() : saved.message;
         }},
        {"item RTF file", "rtf/1.rtf",
         [](const fs::path& root) {
             std::string name = (root / "rtf/1.rtf").string();
             return Reported(core::SaveItemText(name, "{\\rtf1 new text}", false));
         }},
        {"led_config.ini", "led_config.ini",
         [](const fs::path& root) {
             return Reported(core::WriteFileAtomically((root / "led_config.ini").string(),
                                                       QByteArray("/somewhere/工程.qm")));
         }},
        {"table file", "rtf/表格.biaog",
         [](const fs::path& root) {
             // An empty default grid is enough: the tests only need saved bytes that differ from
             // the earlier file.
             tabledoc::Grid grid;
             return Reported(render::SaveTableGrid(grid, (root / "rtf/表格.biaog").string()));
         }},
        {"temp.zmw", "temp.zmw",
         [](const fs::path& root) {
             // The same table saver as the case above, writing to a different file.
             tabledoc::Grid grid;
             return Reported(render::SaveTableGrid(grid, (root / "temp.zmw").string()));
         }},
        {"border pattern export", "边框.bmp",
         [](const fs::path& root) {
             core::Prgrm program = core::NewProgram();
             program.rim_w = 16;
             program.rim_h = 4;
             return Reported(border::SavePatternPicture(program, (root / "边框.bmp").string()));
         }},
        {"picture", "frame.png",
         [](const fs::path& root) {
             QImage image(64, 32, QImage::Format_RGB32);
             image.fill(Qt::red);
             return Reported(core::WriteImageFile((root / "frame.png").string(), image, "png"));
         }},
        {"offline data file", "data/显示屏0.bin",
         [](const fs::path& root) { return SectorsInto(root / "data/显示屏0.bin"); }},
        {"red plane export", "data/0.bin",
         [](const fs::path&) {
             // This case ignores root because ExportScreenRedPlane takes no path. Its file lands
             // at data/0.bin under root only through the app dir set in SetUp.
             core::Scrn screen = core::NewScreen();
             screen.BD = "00:11:22:33:44:55";
             screen.w = 64;
             platform::Bitmap frame(64, 16);
             frame.Fill(0x0000FF);
             const auto result = encode::ExportScreenRedPlane(screen, frame);
             // `written` decides the outcome. The suffix keeps a failure with an empty message
             // from looking like success.
             return result.written ? std::string() : result.message + " (not written)";
         }},
        {"U盘 export", "udisk/ledqmt.bin",
         [](const fs::path& root) {
             // The source file goes in root's parent, the temporary directory outside the small
             // filesystem, so it can still be written after Fill. It holds 8 × 512 = 4096 bytes of
             // 0x33 and is rewritten on every run of the case.
             PutFile(root.parent_path() / "source.bin", std::string(8 * 512, '\x33'));
             return Reported(cardlink::CopyToUdisk((root.parent_path() / "source.bin").string(),
                                                   (root / "udisk").string()));
         }},
        {"card clock file", "udisk/time.txt",
         [](const fs::path& root) {
             // This writes into the udisk directory that each test creates before filling the
             // disk.
             return Reported(
                 cardlink::WriteTimeFile((root / "udisk").string(), "2026-12-13-08-00-00-1"));
         }},
    };
    return cases;
}

class FullDiskWriters : public ::testing::Test {
  protected:
    void SetUp() override {
        // A Qt application object is set up before any case builds a QImage or writes through Qt.
        testsupport::EnsureQtApp<QGuiApplication>();
        // The small filesystem is mounted on the "disk" subdirectory of the temporary directory.
        // When it cannot be mounted, the reason is given and the test is skipped rather than
        // failed.
        root_ = fs::path(dir_.path().toStdString()) / "disk";
        if (const std::string why = disk_.Mount(root_); !why.empty()) GTEST_SKIP() << why;
        // Everything the program writes lives on the small filesystem.
        platform::SetAppDirForTesting(root_);
    }
    // The app dir is cleared so that later tests do not write onto this filesystem after it is
    // gone.
    void TearDown() override { platform::SetAppDirForTesting({}); }

    // The earlier file of every case: 40 KB that no save writes.
    static std::string Earlier(const char* name) {
        // For example, Earlier("temp.zmw") is 8 + 8 + 40960 bytes. The name makes each case's
        // content distinct.
        return std::string("earlier ") + name + std::string(40 * 1024, '\xE5');
    }

    // dir_ is declared before disk_, so it is destroyed after disk_.
    QTemporaryDir dir_;
    testsupport::FullDisk disk_;
    fs::path root_;
};

TEST_F(FullDiskWriters, AFullDiskLeavesEveryEarlierFileAsItWas) {
    for (const WriterCase& c : Cases()) PutFile(root_ / c.file, Earlier(c.name));
    // The directory is created while there is still room, before Fill.
    fs::create_directories(root_ / "udisk");
    disk_.Fill();
    // The names are taken after Fill. Any name added by a save shows up as a difference.
    const auto before = disk_.Names(root_);
    for (const WriterCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Every case runs on the same full disk, one after another, and each must fail.
        const std::string failure = c.write(root_);
        EXPECT_FALSE(failure.empty()) << "the save must report that it failed";
        EXPECT_EQ(FileBytes(root_ / c.file), Earlier(c.name)) << "the earlier file changed";
        // This is checked after each case, so a leftover file is tied to the save that made it.
        EXPECT_EQ(disk_.Names(root_), before) << "a temporary file was left";
    }
}

TEST_F(FullDiskWriters, WithRoomTheSameSavesSucceed) {
    for (const WriterCase& c : Cases()) PutFile(root_ / c.file, Earlier(c.name));
    fs::create_directories(root_ / "udisk");
    disk_.Fill();
    // The earlier files are placed and the disk filled exactly as in the first test; only MakeRoom
    // differs.
    disk_.MakeRoom();
    for (const WriterCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.write(root_), "");
        const std::string now = FileBytes(root_ / c.file);
        EXPECT_FALSE(now.empty());
        // A non-empty file that still equals the earlier bytes means the save reported success
        // without writing.
        EXPECT_NE(now, Earlier(c.name)) << "the save wrote nothing";
    }
}

// The probe's writing commands exit non-zero with the message, and leave an
// earlier OUT as it was.
#ifdef VORLENTA_PROBE
TEST_F(FullDiskWriters, ProbeCommandsExitWithTheFailure) {
    // The inputs live in the temporary directory outside the small filesystem. Only the outputs
    // are placed on it.
    const fs::path in = fs::path(dir_.path().toStdString()) / "in.rtf";
    PutFile(in, "{\\rtf1\\ansi\\ansicpg936 {\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0 AB}");
    const fs::path table = VORLENTA_FIXTURES "/../fuzz/corpus/tabledoc_open/full.biaog";
    const fs::path project = fs::path(dir_.path().toStdString()) / "p.qm";
    // The project input is written with room to spare, before Fill.
    ASSERT_TRUE(core::WriteProjectXmlFile(SmallProject().Tree(), project.string()).ok());
    const struct {
        const char* name;
        QStringList args;
        const char* out;
    } runs[] = {
        {"rtf roundtrip", {"rtf", "roundtrip", QString::fromStdString(in.string())}, "out.rtf"},
        {"tabledoc roundtrip",
         {"tabledoc", "roundtrip", QString::fromStdString(table.string())},
         "out.biaog"},
        {"project write-xml",
         {"project", "write-xml", QString::fromStdString(project.string())},
         "out.qm"},
    };
    for (const auto& run : runs) PutFile(root_ / run.out, Earlier(run.name));
    disk_.Fill();
    const auto before = disk_.Names(root_);
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        // The output path on the full disk is appended as the probe's last argument.
        const QStringList args = QStringList(run.args)
                                 << QString::fromStdString((root_ / run.out).string());
        QProcess probe;
        probe.start(VORLENTA_PROBE, args);
        // If the probe does not end, the whole test stops rather than reading a process that is
        // still running.
        ASSERT_TRUE(testsupport::WaitForEnd(probe, testsupport::CommandText("probe", args)));
        EXPECT_NE(probe.exitCode(), 0);
        // Either stream may carry the message, so both are joined before checking that something
        // was said.
        const QString said = probe.readAllStandardOutput() + probe.readAllStandardError();
        EXPECT_FALSE(said.isEmpty()) << "no message";
        EXPECT_EQ(FileBytes(root_ / run.out), Earlier(run.name));
        EXPECT_EQ(disk_.Names(root_), before);
    }
}
#endif

}  // namespace
