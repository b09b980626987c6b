// `probe render` for the one-record kinds and animation items, run as a
// separate program on a project the test writes.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "../support/address_sanitizer.h"
#include "../support/process_wait.h"
#include "../support/qmd_project.h"
#include "../support/qt_app.h"
#include "../support/result_checks.h"
#include "../support/tiny_gif.h"
#include "core/document_tree.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "platform/app_dir.h"
#include "platform/fonts.h"
#include "probe_run.h"
#include "render/digital_clock_renderer.h"
#include "render/single_line_renderer.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    // Filled in-process by the tests that redraw a window themselves, so their results can be
    // compared with what the separate probe program reports.
    return core::ProgramDocument().Pictures();
}

using testsupport::ProbeRun;
using testsupport::RunProbe;

// Each value is the window's index in the first screen's program, because Render passes the value
// as the window number; WriteProject must add windows in this same order. kBadCountdown keeps
// index 7 through a placeholder, while the real bad countdown lives on the second screen.
enum Window {
    kStatic,
    kSingleLine,
    kDigital,
    kAnalog,
    kCountdown,
    kAnimation,
    kBrokenAnimation,
    kBadCountdown,
    kLargeAnimation,
    kHugeAnimation
};

// 50 frames on a 1920 x 1080 screen: each frame a small square that moves.
QByteArray LargeGif() {
    // Colour indexes cycle 1, 2, 3. Frame n sits at (30n, 20n), so the last frame, n = 49, is at
    // (1470, 980) and its 2 x 2 square still lies inside the 1920 x 1080 screen.
    std::vector<testsupport::GifFrame> frames;
    for (int n = 0; n < 50; ++n) {
        testsupport::GifFrame frame =
            testsupport::SolidFrame(2, 2, static_cast<uint8_t>(1 + n % 3));
        frame.left = 30 * n;
        frame.top = 20 * n;
        frames.push_back(frame);
    }
    return testsupport::TinyGif(1920, 1080, frames);
}

// Ten frames of 5000 x 5000 in a few hundred bytes: their picture data is only
// the end code.
QByteArray HugeGif() {
    // Ten copies of one frame covering the whole screen with no picture bytes, so the file stays
    // tiny while each frame claims 25 million pixels.
    const testsupport::GifFrame empty{0, 0, 5000, 5000, {}, std::nullopt, 1};
    return testsupport::TinyGif(5000, 5000, std::vector<testsupport::GifFrame>(10, empty));
}

class ProbeRenderWindows : public testing::Test {
  protected:
    // The Qt application must exist before fonts are installed or images are used. Pointing the
    // app dir at the fresh temporary folder keeps every test's files apart.
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        platform::InstallFontSubstitutions();
        platform::SetAppDirForTesting(folder_.path().toStdString());
        // Each test writes its own project, because the earlier folder is removed with its
        // fixture.
        project_ = WriteProject();
    }
    // Cleared so no later test reads an app dir inside a folder that has already been deleted.
    void TearDown() override { platform::SetAppDirForTesting({}); }

    QString Path(const char* name) const { return folder_.filePath(name); }

    // The bad countdown is the one window of a screen of its own: a rendering
    // checks the values of every window of its screen.
    ProbeRun Render(Window window, const QStringList& more = {}) {
        // The arguments are screen, program and window; the bad countdown is screen 1, window 0.
        // The fixed `--at` time makes clock output repeatable, and
        // ClockRectanglesAsTheRenderersLeaveThem draws with that same time.
        const bool own = window == kBadCountdown;
        return RunProbe(QStringList{"render", project_, own ? "1" : "0", "0",
                                    QString::number(own ? 0 : window), Path("out.png"), "--work",
                                    folder_.path(), "--at", "2026-12-08 09:05:07"} +
                        more);
    }

    void Add(core::DocumentTree& tree, core::DocumentNode& program, core::WindowCommand command,
             int w, int h, auto fill) {
        // Built against screen 0's record even when the window goes to the second screen's
        // program.
        auto window = core::NewWindow(command, *tree.Screen(0).Screen());
        window->w = w;
        window->h = h;
        // Every window gets the same Biank and BiankColor, so the top-left pixel of the countdown
        // image checked in OnePageKinds comes from these settings.
        window->Biank = "单线";
        window->BiankColor = "红";
        fill(*window);
        tree.AddWindow(program, std::move(window));
    }

    std::string WriteGif(const char* name, const QByteArray& bytes) {
        QFile file(Path(name));
        // A failed open is recorded, but the path is still returned and the project still refers
        // to it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name).toStdString();
    }

    QString WriteProject() {
        using core::WindowCommand;
        core::DocumentTree tree;
        core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
        core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
        Add(tree, program, WindowCommand::StaticText, 48, 24, [](core::Neir& w) {
            auto& r = *w.Content<core::JZWenb>();
            r.stream = "杜\r\n";
            r.bj = "绿";
        });
        Add(tree, program, WindowCommand::SingleLineText, 40, 16, [](core::Neir& w) {
            auto& r = *w.Content<core::DHWenb>();
            r.stream = "0123456789\r\n";
            r.tj = "左移";
        });
        Add(tree, program, WindowCommand::DateTime, 160, 32, [](core::Neir& w) {
            auto& r = *w.Content<core::Shiz>();
            r.fengg = "2009/01/01";
            r.fenh = "单行";
        });
        Add(tree, program, WindowCommand::DateTime, 64, 48,
            [](core::Neir& w) { w.Content<core::Shiz>()->fengg = "模拟时钟"; });
        Add(tree, program, WindowCommand::Countdown, 96, 32, [](core::Neir&) {});
        const std::string gif =
            WriteGif("a.gif", testsupport::TinyGif(2, 1,
                                                   {testsupport::SolidFrame(2, 1, 1),
                                                    testsupport::SolidFrame(2, 1, 2),
                                                    testsupport::SolidFrame(2, 1, 3)}));
        Add(tree, program, WindowCommand::Animation, 8, 4,
            [&](core::Neir& w) { w.Items<core::Dongh>()->Append(core::NewDongh(gif, "S")); });
        // Only the signature and some text, with no frame data, so reading this animation fails
        // when rendering.
        const std::string broken = WriteGif("b.gif", "GIF89a, but nothing more");
        Add(tree, program, WindowCommand::Animation, 8, 4,
            [&](core::Neir& w) { w.Items<core::Dongh>()->Append(core::NewDongh(broken, "T")); });
        // In the bad countdown's place, so that the windows after it keep
        // their numbers.
        Add(tree, program, WindowCommand::Countdown, 96, 32, [](core::Neir&) {});
        const std::string large = WriteGif("large.gif", LargeGif());
        Add(tree, program, WindowCommand::Animation, 64, 36,
            [&](core::Neir& w) { w.Items<core::Dongh>()->Append(core::NewDongh(large, "L")); });
        const std::string huge = WriteGif("huge.gif", HugeGif());
        Add(tree, program, WindowCommand::Animation, 64, 36,
            [&](core::Neir& w) { w.Items<core::Dongh>()->Append(core::NewDongh(huge, "H")); });
        // A second screen whose program holds only the bad countdown. Its daod_ri value makes the
        // rendering stop with a date error.
        core::DocumentNode& own =
            tree.AddProgram(tree.AddScreen(core::NewScreen()), core::NewProgram());
        Add(tree, own, WindowCommand::Countdown, 96, 32,
            [](core::Neir& w) { w.Content<core::Jis>()->daod_ri = "32"; });
        // A write failure is only an expectation here, so later probe runs then report the missing
        // project.
        EXPECT_TRUE(core::WriteProjectXmlFile(tree, Path("p.qm").toStdString()).ok());
        return Path("p.qm");
    }

    // Holds the project, the GIFs, out.png and the probe's work files; it is deleted when the
    // fixture is destroyed.
    QTemporaryDir folder_;
    QString project_;
};

TEST_F(ProbeRenderWindows, OnePageKinds) {
    // Both renderings write the same out.png, so the image checked afterwards is the countdown's
    // 96 x 32 one.
    for (const Window window : {kStatic, kCountdown}) {
        const ProbeRun run = Render(window);
        ASSERT_EQ(run.status, 0) << run.out.constData();
        EXPECT_EQ(run.json["pages"].toInt(), 1);
    }
    const QImage image(Path("out.png"));
    EXPECT_EQ(image.size(), QSize(96, 32));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
}

TEST_F(ProbeRenderWindows, SingleLineStripInWindowSlices) {
    const ProbeRun run = Render(kSingleLine);
    ASSERT_EQ(run.status, 0) << run.out.constData();
    // The same settings are drawn in-process at 40 x 16. The probe's page count must equal the
    // strip's width divided by the window width of 40, with integer division.
    ASSERT_TRUE(run.json.contains("tail_width"));
    // The same strip drawn here: K = strip width div 40.
    core::DHWenb line = core::NewDHWenb();
    line.stream = "0123456789\r\n";
    line.tj = "左移";
    ASSERT_TRUE(testsupport::Succeeded(render::RenderSingleLine(
        line, 40, 16, render::CanvasFontMeasures(), Pictures().Picture(line))));
    EXPECT_EQ(run.json["tail_width"].toInt(), line.tailWidth);
    EXPECT_EQ(run.json["digit_width"].toInt(), line.digitWidth);
    EXPECT_GT(line.digitWidth, 0);
    EXPECT_EQ(run.json["pages"].toInt(), Pictures().Picture(line).Width() / 40);
    const ProbeRun last =
        Render(kSingleLine, {"--page", QString::number(run.json["pages"].toInt() - 1)});
    EXPECT_EQ(last.status, 0) << last.out.constData();
}

TEST_F(ProbeRenderWindows, ClockRectanglesAsTheRenderersLeaveThem) {
    const ProbeRun digital = Render(kDigital);
    ASSERT_EQ(digital.status, 0) << digital.out.constData();
    core::Shiz clock = core::NewShiz();
    clock.fengg = "2009/01/01";
    clock.fenh = "单行";
    core::ClockLayout layout;
    // Renders the same clock at the probe's fixed time. Each field rectangle becomes an [x, y, w,
    // h] array that must match the probe's field_rects exactly, in order.
    ASSERT_TRUE(testsupport::Succeeded(render::RenderDigitalClock(
        clock, 160, 32, QDateTime(QDate(2026, 12, 8), QTime(9, 5, 7)), true, layout,
        render::CanvasFontMeasures(), Pictures().Picture(clock))));
    QJsonArray expected;
    for (const auto& r : layout.fieldRects) expected.append(QJsonArray{r.x, r.y, r.w, r.h});
    EXPECT_EQ(digital.json["field_rects"].toArray(), expected);
    EXPECT_FALSE(digital.json.contains("analog_rects"));

    const ProbeRun analog = Render(kAnalog);
    ASSERT_EQ(analog.status, 0) << analog.out.constData();
    // The analog clock reports four rectangles, each the whole 64 x 48 window.
    const QJsonArray whole{0, 0, 64, 48};
    EXPECT_EQ(analog.json["analog_rects"].toArray(), (QJsonArray{whole, whole, whole, whole}));
}

TEST_F(ProbeRenderWindows, AnimationFramesStretchedOverTheWindow) {
    // Three frames give three pages. Page 1 is the second frame, whose colour index 2 shows as
    // green at (3, 2) of the 8 x 4 window.
    const ProbeRun run = Render(kAnimation, {"--page", "1"});
    ASSERT_EQ(run.status, 0) << run.out.constData();
    EXPECT_EQ(run.json["pages"].toInt(), 3);
    const QImage image(Path("out.png"));
    EXPECT_EQ(image.pixelColor(3, 2), QColor(0, 255, 0));
    // Frames are extracted under gif/ in the work folder, named after the item's "S".
    EXPECT_TRUE(QFile::exists(Path("gif/S-2.bmp")));
}

TEST_F(ProbeRenderWindows, LargeGifStillPlaysScaledToItsWindow) {
    // Page 49 is the last of the 50 frames. The image comes out at the 64 x 36 window size, not
    // the GIF's 1920 x 1080.
    const ProbeRun run = Render(kLargeAnimation, {"--page", "49"});
    ASSERT_EQ(run.status, 0) << run.out.constData();
    EXPECT_EQ(run.json["pages"].toInt(), 50);
    EXPECT_TRUE(QFile::exists(Path("gif/L-49.bmp")));
    const QImage image(Path("out.png"));
    EXPECT_EQ(image.size(), QSize(64, 36));
}

TEST_F(ProbeRenderWindows, OversizedGifIsRefusedNamingItAndWritesNoFrame) {
    const ProbeRun run = Render(kHugeAnimation);
    // Exit status 1 with a message naming the window, the rule broken and the file's path. After
    // the path comes a bracketed size ending in the pixel unit.
    EXPECT_EQ(run.status, 1);
    const QString error = run.json["error"].toString();
    EXPECT_TRUE(error.startsWith(
        QString::fromUtf8("窗口“动画”无法绘制：动画文件的帧过大或过多，无法显示：") +
        Path("huge.gif") + QString::fromUtf8("（")))
        << run.out.constData();
    EXPECT_TRUE(error.endsWith(QString::fromUtf8("像素）"))) << run.out.constData();
    // Neither frame files nor any other H-named file may be left under gif/ once the GIF is
    // refused.
    EXPECT_TRUE(QDir(Path("gif")).entryList({"H-*", "H.*"}, QDir::Files).isEmpty());
}

TEST_F(ProbeRenderWindows, StoppedRenderingsExitWithTheirMessage) {
    const ProbeRun broken = Render(kBrokenAnimation);
    // The header-only GIF stops the rendering, and the error names the window and the file b.gif.
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(
        broken.json["error"].toString().startsWith(QString::fromUtf8("窗口“动画”无法绘制：")))
        << broken.out.constData();
    EXPECT_TRUE(broken.json["error"].toString().contains("b.gif")) << broken.out.constData();
    const ProbeRun countdown = Render(kBadCountdown);
    EXPECT_EQ(countdown.status, 1);
    const QString countdownError = countdown.json["error"].toString();
    // The countdown's error names the window and quotes the target date value it could not read as
    // a date.
    EXPECT_TRUE(countdownError.startsWith(QString::fromUtf8("窗口“")) &&
                countdownError.contains(QString::fromUtf8("”的目标日期：“")) &&
                countdownError.endsWith(QString::fromUtf8("”不是有效的日期")))
        << countdown.out.constData();
}

// Memory follows the size of the files read, never a limit: the commands run
// on ordinary files in an address space of 1.5 GB.
TEST_F(ProbeRenderWindows, CommandsRunInALimitedAddressSpace) {
    // Under AddressSanitizer the process reserves more address space than the limit below allows,
    // so it would fail regardless of the code under test.
    if (testsupport::kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than ulimit -v allows";
    core::DocumentTree tree;
    core::Scrn screenRecord = testsupport::QmdScreen();
    // A minimal project of a static text and one small two-frame animation, written apart from the
    // fixture's project.
    screenRecord.sd_size = "2000";
    core::DocumentNode& screen = tree.AddScreen(std::move(screenRecord));
    core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
    Add(tree, program, core::WindowCommand::StaticText, 32, 16,
        [](core::Neir& w) { w.Content<core::JZWenb>()->stream = "杜\r\n"; });
    const std::string gif =
        WriteGif("small.gif",
                 testsupport::TinyGif(
                     4, 2, {testsupport::SolidFrame(4, 2, 1), testsupport::SolidFrame(4, 2, 2)}));
    Add(tree, program, core::WindowCommand::Animation, 16, 8,
        [&](core::Neir& w) { w.Items<core::Dongh>()->Append(core::NewDongh(gif, "M")); });
    ASSERT_TRUE(core::WriteProjectXmlFile(tree, Path("small.qm").toStdString()).ok());

    const QString rtf = QString(VORLENTA_FIXTURES) + "/rtf/gbk_ansicpg936.rtf";
    // Four kinds of work run under the limit. The render command uses window 1, the animation,
    // since the static text is window 0.
    const QStringList commands[] = {
        {"project", "read", Path("small.qm")},
        {"rtf", "roundtrip", rtf, Path("out.rtf")},
        {"compile", Path("small.qm"), Path("out.bin"), "--at", "2026-12-08 09:05:07", "--work",
         folder_.path()},
        {"render", Path("small.qm"), "0", "0", "1", Path("anim.png"), "--work", folder_.path()},
    };
    for (const QStringList& command : commands) {
        QProcess process;
        // ulimit -v counts kilobytes, so 1500000 is about 1.5 GB. "$0" is the probe path and "$@"
        // the command. exec replaces the shell, so the exit code seen is the probe's own.
        process.start(
            "sh",
            QStringList{"-c", "ulimit -v 1500000 && exec \"$0\" \"$@\"", VORLENTA_PROBE} + command);
        // A probe that has not ended within the wait fails the test, naming the command.
        ASSERT_TRUE(testsupport::WaitForEnd(process, testsupport::CommandText("probe", command)));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << command.join(' ').toStdString();
        EXPECT_EQ(process.exitCode(), 0) << command.join(' ').toStdString() << "\n"
                                         << process.readAllStandardOutput().constData()
                                         << process.readAllStandardError().constData();
    }
    // Shows that the limited render really extracted the animation's frames rather than exiting
    // early.
    EXPECT_TRUE(QFile::exists(Path("gif/M-1.bmp")));
}

}  // namespace

#endif
