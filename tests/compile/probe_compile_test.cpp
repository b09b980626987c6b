// probe compile and probe frame: the JSON, the exit codes, and that a
// refusal leaves no file.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

#include "../support/full_disk.h"
#include "../support/probe_run.h"
#include "../support/special_files.h"
#include "compile_fixture.h"
#include "core/project_xml_file.h"
#include "render/font_measures.h"
#include "render/window_renderers.h"

namespace compiletest {
namespace {

class ProbeCompileTest : public CompileTest {
  protected:
    QString SaveProject() {
        const auto path = Work() / "p.xml";
        EXPECT_TRUE(core::WriteProjectXmlFile(tree_.Tree(), path.string()).ok());
        return QString::fromStdString(path.string());
    }
    static QJsonObject Json(const std::string& out) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    }
};

TEST_F(ProbeCompileTest, CompilesTheScreenAndPrintsItsCounts) {
    auto& screen = AddScreen();
    AddWindow(AddProgram(screen), core::WindowCommand::StaticText);
    AddWindow(AddProgram(screen), core::WindowCommand::Countdown);
    const auto out = QString::fromStdString(OutPath().string());
    const auto run = testsupport::RunProbe(
        VORLENTA_PROBE, {"compile", SaveProject(), out, "--screen", "0", "--at",
                         "2026-01-02 03:04:05", "--work", QString::fromStdString(Work().string())});
    ASSERT_EQ(run.status, 0) << run.out;
    const auto json = Json(run.out);
    EXPECT_EQ(json["programs"].toInt(), 2);
    EXPECT_EQ(json["frames"].toInt(), 0);
    EXPECT_EQ(json["mode"].toString(), "脱机+单色");
    const auto check = Check();
    EXPECT_TRUE(check.sound) << check.reason;
    EXPECT_EQ(json["sectors"].toInt(), static_cast<int>(check.sectors));
    EXPECT_EQ(run.out.rfind("{\"sectors\": ", 0), 0u) << run.out;
}

// A text item past the page limit (the pages a window of 1024 x 16 holds in
// the pixels one text may take) is built as far as the limit goes, and the
// probe says so on its error stream in the preview's words, naming the file;
// the JSON answer keeps its keys.
TEST_F(ProbeCompileTest, ATextCutAtThePageLimitIsSaidBesideTheAnswer) {
    const std::string text = (Work() / "long.txt").string();
    {
        std::ofstream file(text, std::ios::binary);
        for (int k = 0; k < 9000; ++k) file << "a\r\n";
    }
    core::Neir& window = AddWindow(AddProgram(AddScreen("脱机+单色", "QM-D", 1024, 16)),
                                   core::WindowCommand::PictureText, 0, 0, 1024, 16);
    window.Items<core::Tuw>()->Append(core::NewTuw(text));
    QProcess process;
    process.start(VORLENTA_PROBE,
                  {"compile", SaveProject(), QString::fromStdString(OutPath().string()), "--at",
                   "2026-01-02 03:04:05", "--work", QString::fromStdString(Work().string())});
    const int status = testsupport::ExitCodeAtEnd(process, "probe compile");
    const std::string out = process.readAllStandardOutput().toStdString();
    ASSERT_EQ(status, 0) << out;
    const std::string notes = process.readAllStandardError().toStdString();
    EXPECT_EQ(out.rfind("{\"sectors\": ", 0), 0u) << out;
    const std::string cut = "“" + text + "”的文字超过可显示的页数，只显示前 8192 页";
    EXPECT_NE(notes.find(cut), std::string::npos) << notes;
    EXPECT_EQ(notes.find(cut), notes.rfind(cut)) << "said once: " << notes;
}

// A refusal, whatever stops it, leaves an earlier OUT.bin as it was.
TEST_F(ProbeCompileTest, RefusalsPrintTheMessageAndKeepTheEarlierFile) {
    struct Case {
        const char* mode;
        int width;
        const char* screenArg;
    };
    const Case cases[] = {
        {"同步+单色", 64, "0"},  // a synchronous mode
        {"脱机+单色", 60, "0"},  // ScreenFormat
        {"脱机+单色", 64, "3"},  // no such screen
    };
    for (const Case& c : cases) {
        tree_.Clear();
        auto& screen = AddScreen(c.mode, "QM-D", c.width);
        AddWindow(AddProgram(screen), core::WindowCommand::StaticText);
        std::ofstream(OutPath()) << "old";
        const auto run = testsupport::RunProbe(
            VORLENTA_PROBE,
            {"compile", SaveProject(), QString::fromStdString(OutPath().string()), "--screen",
             c.screenArg, "--work", QString::fromStdString(Work().string())});
        EXPECT_EQ(run.status, 1) << c.mode << c.width;
        EXPECT_FALSE(Json(run.out)["error"].toString().isEmpty()) << run.out;
        EXPECT_EQ(testsupport::EntryFacts(OutPath()), "file old") << c.mode << c.width;
        EXPECT_TRUE(testsupport::TemporariesOf(OutPath()).empty());
    }
    // A project that cannot be read.
    const auto run = testsupport::RunProbe(
        VORLENTA_PROBE, {"compile", QString::fromStdString((Work() / "none.qm").string()),
                         QString::fromStdString(OutPath().string()), "--work",
                         QString::fromStdString(Work().string())});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(testsupport::EntryFacts(OutPath()), "file old");
}

// OUT is written by the one writer, as every file: a FIFO there is refused
// and stays a FIFO, and an earlier file keeps its mode.
TEST_F(ProbeCompileTest, OutIsWrittenLikeEveryOtherFile) {
    auto& screen = AddScreen();
    AddWindow(AddProgram(screen), core::WindowCommand::StaticText);
    const QString project = SaveProject();
    const auto compile = [&] {
        return testsupport::RunProbe(
            VORLENTA_PROBE, {"compile", project, QString::fromStdString(OutPath().string()),
                             "--work", QString::fromStdString(Work().string())});
    };
    ASSERT_EQ(testsupport::MakeFifo(OutPath()), "");
    const auto refused = compile();
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_EQ(Json(refused.out)["error"].toString().toStdString(),
              "无法写入文件“" + OutPath().string() + "”：不是普通文件");
    EXPECT_EQ(testsupport::EntryFacts(OutPath()), "fifo");

    std::filesystem::remove(OutPath());
    std::ofstream(OutPath()) << "old";
    std::filesystem::permissions(OutPath(), static_cast<std::filesystem::perms>(0600));
    const auto written = compile();
    ASSERT_EQ(written.status, 0) << written.out;
    EXPECT_EQ(testsupport::ModeOf(OutPath()), 0600);
    EXPECT_TRUE(Check().sound);
    EXPECT_TRUE(testsupport::TemporariesOf(OutPath()).empty());
}

// The probe run as a user is: the file permission bits bind it, root's
// overrides of them dropped before it starts.
testsupport::ProbeRun RunProbeBoundByFilePermissions(const QStringList& args) {
    QProcess process;
    process.setChildProcessModifier([] {
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    });
    process.start(VORLENTA_PROBE, args);
    process.waitForFinished(-1);  // the test's own bound ends a hang
    return {process.exitCode(), process.readAllStandardOutput().toStdString()};
}

// An OUT the probe may not write (its own read-only file, another user's, one
// in a folder it may not write in, one on a read-only mount) is refused with
// the file (or its folder) named and the system's reason, and stays as it was.
TEST_F(ProbeCompileTest, AnOutThatCannotBeWrittenIsNamedWithTheReason) {
    const bool root = ::geteuid() == 0;
    auto& screen = AddScreen();
    AddWindow(AddProgram(screen), core::WindowCommand::StaticText);
    const QString project = SaveProject();
    const std::string created = "创建文件失败!请重启软件\n";
    namespace fs = std::filesystem;
    const fs::path closed = Work() / "closed";
    fs::create_directories(closed);
    fs::permissions(closed, static_cast<fs::perms>(0555));
    testsupport::FullDisk mount;
    const std::string unmounted = root ? mount.Mount(Work() / "mounted") : "needs root";
    const fs::path onReadOnlyMount = Work() / "mounted" / "out.bin";
    if (unmounted.empty()) {
        std::ofstream(onReadOnlyMount) << "old";
        ASSERT_EQ(::mount("tmpfs", mount.Root().c_str(), "tmpfs",
                          MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr),
                  0)
            << std::strerror(errno);
    }
    struct Case {
        const char* what;
        fs::path out;
        std::function<void(const fs::path&)> make;
        std::string message;
    };
    const fs::path own = Work() / "own.bin", others = Work() / "others.bin";
    const Case cases[] = {
        {"its own read-only file", own,
         [](const fs::path& out) {
             std::ofstream(out) << "old";
             fs::permissions(out, static_cast<fs::perms>(0444));
         },
         created + "无法写入文件“" + own.string() + "”：权限不够"},
        {"another user's file", others,
         [](const fs::path& out) {
             std::ofstream(out) << "old";
             ASSERT_EQ(::chown(out.c_str(), 1234, 1234), 0);
         },
         created + "无法写入文件“" + others.string() + "”：权限不够"},
        {"a folder it may not write in", closed / "out.bin", [](const fs::path&) {},
         created + "无法创建文件“" + (closed / "out.bin").string() + "”：文件夹“" +
             closed.string() + "”不能写入：权限不够"},
        {"a read-only mount", onReadOnlyMount, [](const fs::path&) {},
         created + "无法写入文件“" + onReadOnlyMount.string() + "”：只读文件系统"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!root && c.out != own && c.out != closed / "out.bin") continue;
        if (c.out == onReadOnlyMount && !unmounted.empty()) continue;
        c.make(c.out);
        const std::string before = testsupport::EntryFacts(c.out);
        const auto run = RunProbeBoundByFilePermissions(
            {"compile", project, QString::fromStdString(c.out.string()), "--work",
             QString::fromStdString(Work().string())});
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_EQ(Json(run.out)["error"].toString().toStdString(), c.message);
        EXPECT_EQ(testsupport::EntryFacts(c.out), before);
    }
    fs::permissions(closed, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(closed));
}

// A single line whose pages need many times the screen's 存储卡 (2000 KB) is
// drawn by the real renderer and built whole in both program modes: the
// program modes compare nothing with the card's storage.
TEST_F(ProbeCompileTest, ASingleLineLargerThanTheCardsStorageIsBuilt) {
    for (const char* mode : {"脱机+单色", "脱机+双色"}) {
        SCOPED_TRACE(mode);
        tree_.Clear();
        auto& screen = AddScreen(mode, "QM-D", 128, 32);
        ASSERT_EQ(screen.Screen()->sd_size, "2000");
        auto& window = AddWindow(AddProgram(screen), core::WindowCommand::SingleLineText, 0, 0, 128,
                                 32, "滚动");
        std::string text;
        while (text.size() < 30000) text += "Lorem ipsum dolor sit amet 中文字符 ";
        window.Content<core::DHWenb>()->stream = text;
        const auto run = testsupport::RunProbe(
            VORLENTA_PROBE,
            {"compile", SaveProject(), QString::fromStdString(OutPath().string()), "--at",
             "2026-01-02 03:04:05", "--work", QString::fromStdString(Work().string())});
        ASSERT_EQ(run.status, 0) << run.out;
        const auto check = Check();
        ASSERT_TRUE(check.sound) << check.reason;
        EXPECT_EQ(Json(run.out)["sectors"].toInt(), static_cast<int>(check.sectors));
        EXPECT_GT(uint64_t{check.sectors} * encode::kSectorSize, uint64_t{2 * 2000 * 1024})
            << "the file is larger than the card's storage";
        EXPECT_GT(check.programs.at(0).windows.at(0).pages, 1000u);
    }
}

// A window whose record its renderer refuses (a font size that is no number,
// as a project file can hold; a line too wide to draw) fails the compile with
// the window's name and the reason in every offline mode, and leaves the
// earlier file as it was: the arbitrary-partition modes play no blank window
// in its place.
TEST_F(ProbeCompileTest, AWindowThatCannotBeDrawnFailsTheCompileWithItsName) {
    struct Kind {
        const char* label;
        core::WindowCommand command;
        std::function<void(core::Neir&)> spoil;
    };
    const Kind kinds[] = {
        {"single line", core::WindowCommand::SingleLineText,
         [](core::Neir& w) {
             w.Content<core::DHWenb>()->stream = "新闻 news";
             w.Content<core::DHWenb>()->dax = "大";
         }},
        {"static text", core::WindowCommand::StaticText,
         [](core::Neir& w) {
             w.Content<core::JZWenb>()->stream = "新闻 news";
             w.Content<core::JZWenb>()->dax = "大";
         }},
        // Wider than the 2^25 pixels Qt lays out whole, and with a direction
        // control that leaves it no place to be cut.
        {"single line too wide to draw", core::WindowCommand::SingleLineText,
         [](core::Neir& w) {
             w.Content<core::DHWenb>()->stream = "\u202E" + std::string(660000, 'W');
             w.Content<core::DHWenb>()->dax = "48";
         }},
    };
    for (const char* mode : {"脱机+单色(任意分区)", "脱机+双色(任意分区)", "脱机+单色"}) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(mode) + " " + kind.label);
            tree_.Clear();
            auto& screen = AddScreen(mode);
            screen.Screen()->sd_size = "100000";
            auto& program = AddProgram(screen);
            program.Program()->Time = "1";
            core::Neir& window = AddWindow(program, kind.command, 0, 0, 64, 32, "新闻");
            kind.spoil(window);
            core::PictureStore pictures;
            const auto refused =
                window.Content<core::DHWenb>() != nullptr
                    ? render::RenderSingleLineWindow(window, pictures, render::CanvasFontMeasures())
                    : render::RenderStaticTextWindow(window, pictures,
                                                     render::CanvasFontMeasures());
            ASSERT_FALSE(refused.ok());
            std::ofstream(OutPath()) << "old";
            const auto run = testsupport::RunProbe(
                VORLENTA_PROBE,
                {"compile", SaveProject(), QString::fromStdString(OutPath().string()), "--at",
                 "2026-01-02 03:04:05", "--work", QString::fromStdString(Work().string())});
            EXPECT_EQ(run.status, 1) << run.out;
            EXPECT_EQ(Json(run.out)["error"].toString().toStdString(),
                      "窗口“新闻”无法绘制：" + refused.failure().message);
            EXPECT_TRUE(testsupport::EntryFacts(OutPath()) == "file old") << "the file changed";
        }
    }
}

TEST_F(ProbeCompileTest, FramePrintsThePlanesOrTheReason) {
    platform::Bitmap picture(16, 16);
    picture.Fill(0x0000FF);
    const auto bmp = QString::fromStdString((Work() / "f.bmp").string());
    ASSERT_TRUE(picture.Image().save(bmp));
    auto run =
        testsupport::RunProbe(VORLENTA_PROBE, {"frame", "--model", "QM-D", "--mode", "同步+双色",
                                               "--scan", "8扫", "--fold", "直行", bmp});
    ASSERT_EQ(run.status, 0) << run.out;
    auto json = Json(run.out);
    EXPECT_EQ(json["band_height"].toInt(), 8);
    EXPECT_EQ(json["frame_block_size"].toInt(), 1024);
    EXPECT_EQ(json["red"].toString().size(), 16 * 8 * 2);
    EXPECT_EQ(json["red"].toString().left(2), "03");  // rows 0-15: bands 0 and 1
    EXPECT_EQ(json["green"].toString(), QString(16 * 8 * 2, '0'));
    run = testsupport::RunProbe(VORLENTA_PROBE, {"frame", "--model", "QM-D", "--mode", "同步+单色",
                                                 "--scan", "8扫", "--fold", "直行", bmp});
    EXPECT_EQ(Json(run.out)["green"].toString(), "");
    run = testsupport::RunProbe(VORLENTA_PROBE, {"frame", "--model", "QM-D", "--mode", "同步+单色",
                                                 "--scan", "9扫", "--fold", "直行", bmp});
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(Json(run.out)["error"].toString().isEmpty());
}

}  // namespace
}  // namespace compiletest

namespace compiletest {
namespace {

TEST_F(ProbeCompileTest, PartitionModePlaysTheScreenOnceTheSameWayEveryTime) {
    auto& screen = AddScreen("脱机+双色(任意分区)");
    screen.Screen()->sd_size = "100000";
    screen.Screen()->tb_sd = 25;  // a frame every 50 ms
    auto& program = AddProgram(screen);
    program.Program()->Time = "1";
    AddWindow(program, core::WindowCommand::StaticText);
    const auto run = [&](const char* name) {
        const auto out = Work() / name;
        const auto result = testsupport::RunProbe(
            VORLENTA_PROBE,
            {"compile", SaveProject(), QString::fromStdString(out.string()), "--at",
             "2026-01-02 03:04:05", "--work", QString::fromStdString(Work().string())});
        EXPECT_EQ(result.status, 0) << result.out;
        return std::make_pair(Json(result.out), ReadBytes(out));
    };
    const auto [json, bytes] = run("a.bin");
    EXPECT_GT(json["frames"].toInt(), 0);
    EXPECT_EQ(json["programs"].toInt(), 0);
    EXPECT_EQ(json["mode"].toString(), "脱机+双色(任意分区)");
    const auto check = encode::CheckOfflineData(bytes);
    EXPECT_TRUE(check.sound) << check.reason;
    EXPECT_EQ(check.frames, static_cast<uint32_t>(json["frames"].toInt()));
    EXPECT_EQ(run("b.bin").second, bytes);
}

}  // namespace
}  // namespace compiletest
