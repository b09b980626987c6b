// probe compile refuses a project it cannot build as the user wrote it: a
// stay that is no number, a picture or GIF that cannot be read. The message
// names the window, the field or the file, and the reason; the earlier OUT
// stays as it was.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <functional>

#include "../support/probe_run.h"
#include "../support/special_files.h"
#include "../support/tiny_gif.h"
#include "compile_fixture.h"
#include "core/content_records.h"
#include "core/document_limits.h"
#include "core/project_xml_file.h"

namespace compiletest {
namespace {

// Each test clears the tree, builds one screen, and runs the probe through Compile, reading back
// its exit status and its "error" field.
class ProbeCompileRefusals : public CompileTest {
  protected:
    // status stays -1 only if Compile never fills it; error is empty when the output holds no
    // "error" string or is no JSON object.
    struct Run {
        int status = -1;
        std::string error;
    };

    // Compiles the project over an earlier OUT holding "old".
    Run Compile() {
        // The tree is written again on every call, so each case compiles only the screen it built
        // after tree_.Clear().
        const auto project = Work() / "p.xml";
        EXPECT_TRUE(core::WriteProjectXmlFile(tree_.Tree(), project.string()).ok());
        // OUT is reset to "old" before every run, so EntryFacts reporting "file old" afterwards
        // shows the refused compile left OUT untouched.
        std::ofstream(OutPath()) << "old";
        const auto run = testsupport::RunProbe(
            VORLENTA_PROBE,
            {"compile", QString::fromStdString(project.string()),
             QString::fromStdString(OutPath().string()), "--at", "2026-01-02 03:04:05", "--work",
             QString::fromStdString(Work().string())});
        // The probe's standard output is parsed as one JSON object and only its "error" string is
        // kept.
        const QJsonObject json =
            QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
        return {run.status, json["error"].toString().toStdString()};
    }

    // Writes the bytes under the work folder and returns the path; empty bytes give an empty file.
    std::string File(const char* name, const std::string& bytes) const {
        const std::string path = (Work() / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

// A stay or play count no number, or one its box would refuse (an older or
// hand-edited project), is never sent as 0 or cut to 16 bits: the compile
// stops naming the window and the field.
TEST_F(ProbeCompileRefusals, AStayThatIsNoNumberOrOutOfRangeNamesTheWindowAndTheField) {
    // label names the case in the trace, spoil puts the bad value into the window (given the saved
    // picture's path), and expected is the whole message.
    struct Case {
        const char* label;
        core::WindowCommand command;
        std::function<void(core::Neir&, const std::string& picture)> spoil;
        const char* expected;
    };
    // Values that are no integer ("abc", "1x", empty) and values outside 0 to 65535 (70000, -1,
    // and 65536, one past the 16-bit top, for the play count cis).
    const Case cases[] = {
        {"single line", core::WindowCommand::SingleLineText,
         [](core::Neir& w, const std::string&) {
             w.Content<core::DHWenb>()->stream = "新闻";
             w.Content<core::DHWenb>()->tl = "abc";
         },
         "窗口“新闻”的停留：“abc”不是有效的整数值"},
        {"picture item", core::WindowCommand::PictureText,
         [](core::Neir& w, const std::string& picture) {
             // The item names the saved picture, a file that can be read, so only its stay is at
             // fault.
             core::Tuw item = core::NewTuw(picture);
             item.tl = "1x";
             w.Items<core::Tuw>()->Append(std::move(item));
         },
         "窗口“新闻”的停留：“1x”不是有效的整数值"},
        {"table item", core::WindowCommand::Table,
         [](core::Neir& w, const std::string&) {
             core::Biaog item = core::NewBiaog("");
             item.tl = "";
             w.Items<core::Biaog>()->Append(std::move(item));
         },
         "窗口“新闻”的停留：“”不是有效的整数值"},
        {"animation", core::WindowCommand::Animation,
         [](core::Neir& w, const std::string&) {
             // The expected message names only the stay, not this GIF path.
             core::Dongh item = core::NewDongh("/nowhere/a.gif", "a");
             item.tl = "abc";
             w.Items<core::Dongh>()->Append(std::move(item));
         },
         "窗口“新闻”的间隔停留：“abc”不是有效的整数值"},
        {"single line, too long a stay", core::WindowCommand::SingleLineText,
         [](core::Neir& w, const std::string&) {
             w.Content<core::DHWenb>()->stream = "新闻";
             w.Content<core::DHWenb>()->tl = "70000";
         },
         "窗口“新闻”的停留：“70000”超出范围（0 到 65535）"},
        {"picture item, a negative stay", core::WindowCommand::PictureText,
         [](core::Neir& w, const std::string& picture) {
             core::Tuw item = core::NewTuw(picture);
             item.tl = "-1";
             w.Items<core::Tuw>()->Append(std::move(item));
         },
         "窗口“新闻”的停留：“-1”超出范围（0 到 65535）"},
        {"animation, too many plays", core::WindowCommand::Animation,
         [](core::Neir& w, const std::string&) {
             core::Dongh item = core::NewDongh("/nowhere/a.gif", "a");
             item.cis = "65536";
             w.Items<core::Dongh>()->Append(std::move(item));
         },
         "窗口“新闻”的循环次数：“65536”超出范围（0 到 65535）"},
    };
    // One picture saved as BMP before the loop serves both picture-item cases.
    platform::Bitmap red(32, 16);
    red.Fill(0x0000FF);
    const std::string picture = (Work() / "red.bmp").string();
    ASSERT_TRUE(red.Image().save(QString::fromStdString(picture), "BMP"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        tree_.Clear();
        core::Neir& window = AddWindow(AddProgram(AddScreen()), c.command, 0, 0, 32, 16, "新闻");
        c.spoil(window, picture);
        const Run run = Compile();
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.error, c.expected);
        // Besides the exact message, every refusal must leave OUT as the file holding "old".
        EXPECT_EQ(testsupport::EntryFacts(OutPath()), "file old");
    }
}

// A file the build cannot read stops it with the window, the file and why:
// missing, not a picture, no GIF at all.
TEST_F(ProbeCompileRefusals, AFileThatCannotBeReadNamesTheWindowTheFileAndTheReason) {
    // Neither path is ever created, so both cases meet a missing file.
    const std::string missingPicture = (Work() / "workpic.bmp").string();
    const std::string missingGif = (Work() / "work.gif").string();
    // Files that exist but hold plain text, not picture or GIF data.
    const std::string garbagePicture = File("junk.bmp", "no picture at all");
    const std::string garbageGif = File("junk.gif", "no GIF at all");
    struct Case {
        core::WindowCommand command;
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        {core::WindowCommand::PictureText, missingPicture, "没有那个文件或目录"},
        {core::WindowCommand::PictureText, garbagePicture, "不是有效的图片"},
        {core::WindowCommand::Animation, missingGif, "没有那个文件或目录"},
        {core::WindowCommand::Animation, garbageGif, "不是 GIF 动画"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        tree_.Clear();
        core::Neir& window = AddWindow(AddProgram(AddScreen()), c.command, 0, 0, 32, 16, "动画");
        // A picture window gets a Tuw item, an animation window a Dongh item, each naming the
        // case's file.
        if (c.command == core::WindowCommand::PictureText)
            window.Items<core::Tuw>()->Append(core::NewTuw(c.file));
        else
            window.Items<core::Dongh>()->Append(core::NewDongh(c.file, "work"));
        const Run run = Compile();
        EXPECT_EQ(run.status, 1);
        // The whole message is the window's name, the file and the reason, checked exactly.
        EXPECT_EQ(run.error, "窗口“动画”无法绘制：无法打开文件“" + c.file + "”：" + c.reason);
        EXPECT_EQ(testsupport::EntryFacts(OutPath()), "file old");
    }
}

// A picture item that cannot be drawn (its file gone, or of a type that does
// not play, even an empty file) stops the play, the rendering and the build
// alike: the same words, the same failing exit.
TEST_F(ProbeCompileRefusals, APictureItemThatCannotBeDrawnStopsPlayRenderAndBuildAlike) {
    const std::string gone = (Work() / "gone.jpg").string();
    // The PPM case holds real picture data yet gets the same type refusal as the empty PNG and ICO
    // files, so the refusal does not wait on decoding the contents.
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {gone, "无法打开文件“" + gone + "”：没有那个文件或目录"},
        {File("p.png", ""), "不能播放的文件类型：" + (Work() / "p.png").string()},
        {File("p.ico", ""), "不能播放的文件类型：" + (Work() / "p.ico").string()},
        {File("p.ppm", "P3\n1 1\n255\n0 0 0\n"),
         "不能播放的文件类型：" + (Work() / "p.ppm").string()},
    };
    const auto project = Work() / "p.xml";
    const QString projectArg = QString::fromStdString(project.string());
    const QString work = QString::fromStdString(Work().string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        tree_.Clear();
        core::Neir& window = AddWindow(AddProgram(AddScreen()), core::WindowCommand::PictureText, 0,
                                       0, 32, 16, "图文");
        window.Items<core::Tuw>()->Append(core::NewTuw(c.file));
        const std::string expected = "窗口“图文”无法绘制：" + c.reason;
        const Run build = Compile();
        EXPECT_EQ(build.status, 1);
        EXPECT_EQ(build.error, expected);

        // play runs the project for up to 3 frames; its last output line is a JSON object whose
        // "stopped" must carry the build's message.
        const auto play = testsupport::RunProbe(
            VORLENTA_PROBE, {"play", projectArg, "--frames", "3", "--work", work});
        EXPECT_EQ(play.status, build.status);
        // trimmed drops the final newline, so the last element of the split is the last JSON line.
        const QByteArray lines = QByteArray::fromStdString(play.out).trimmed();
        const QJsonObject last = QJsonDocument::fromJson(lines.split('\n').last()).object();
        EXPECT_EQ(last["stopped"].toString().toStdString(), expected) << play.out;

        const auto render = testsupport::RunProbe(
            VORLENTA_PROBE,
            {"render", projectArg, "0", "0", "0",
             QString::fromStdString((Work() / "out.png").string()), "--work", work});
        // render must fail with the same status as the build and carry the same message in its
        // "error".
        EXPECT_EQ(render.status, build.status);
        EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(render.out))
                      .object()["error"]
                      .toString()
                      .toStdString(),
                  expected);
    }
}

// A window of any kind that cannot be drawn stops the build, the play (before
// its first frame) and the rendering of the window with the same words: the
// window's name and the reason.
TEST_F(ProbeCompileRefusals, AWindowThatCannotBeDrawnStopsPlayRenderAndBuildAlike) {
    const auto gif = [this](const char* name, const QByteArray& bytes) {
        return File(name, bytes.toStdString());
    };
    // One 1 x 1 frame of colour index 1, reused to build each GIF below.
    const testsupport::GifFrame dot = testsupport::SolidFrame(1, 1, 1);
    const std::string tooLarge = gif("large.gif", testsupport::TinyGif(1, 1, {dot}));
    // Past the GIF file limit without filling the disk: the file is sparse.
    ASSERT_TRUE(std::filesystem::exists(tooLarge));
    // The file grows to one past kMaxGifFileBytes; the expected reason is that the file is too
    // big, not that it cannot be decoded.
    std::filesystem::resize_file(tooLarge, core::kMaxGifFileBytes + 1);
    // reason is only a prefix: the check at the build's error requires the message to start with
    // the window's name and this reason.
    const struct Case {
        const char* label;
        core::WindowCommand command;
        std::function<void(core::Neir&)> fill;
        std::string reason;  // how the reason after the window's name starts
    } cases[] = {
        {"a single line past its characters", core::WindowCommand::SingleLineText,
         [](core::Neir& w) {
             // One character past the limit; the expected message counts 1048577 against 1048576,
             // that is kMaxSingleLineChars + 1 against the limit.
             w.Content<core::DHWenb>()->stream = std::string(core::kMaxSingleLineChars + 1, 'a');
         },
         "单行文本有 1048577 个字符，超过能画的 1048576 个"},
        {"a GIF of more frames than a window plays", core::WindowCommand::Animation,
         [&](core::Neir& w) {
             // kMaxGifFrames + 1 copies of the dot frame, one more frame than a window plays.
             const std::string path =
                 gif("frames.gif",
                     testsupport::TinyGif(1, 1,
                                          std::vector<testsupport::GifFrame>(
                                              static_cast<size_t>(core::kMaxGifFrames) + 1, dot)));
             w.Items<core::Dongh>()->Append(core::NewDongh(path, "F"));
         },
         "动画文件的帧过大或过多，无法显示：" + (Work() / "frames.gif").string()},
        {"a GIF wider than a frame may be", core::WindowCommand::Animation,
         [&](core::Neir& w) {
             // A frame of width kMaxGifFrameSide + 1 and height 1, so only its width is past the
             // limit.
             const std::string path =
                 gif("wide.gif", testsupport::TinyGif(core::kMaxGifFrameSide + 1, 1, {dot}));
             w.Items<core::Dongh>()->Append(core::NewDongh(path, "W"));
         },
         "动画文件的帧过大或过多，无法显示：" + (Work() / "wide.gif").string()},
        {"a GIF file past its bytes", core::WindowCommand::Animation,
         [&](core::Neir& w) { w.Items<core::Dongh>()->Append(core::NewDongh(tooLarge, "L")); },
         "无法打开文件“" + tooLarge + "”：文件太大"},
    };
    const auto project = Work() / "p.xml";
    const QString projectArg = QString::fromStdString(project.string());
    const QString work = QString::fromStdString(Work().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        tree_.Clear();
        core::Neir& window = AddWindow(AddProgram(AddScreen()), c.command, 0, 0, 32, 16, "坏窗");
        c.fill(window);
        const std::string named = "窗口“坏窗”无法绘制：";
        const Run build = Compile();
        EXPECT_EQ(build.status, 1);
        // rfind with position 0 returns 0 only when the error begins with the window's name and
        // the reason.
        EXPECT_EQ(build.error.rfind(named + c.reason, 0), 0u) << build.error;
        // Something must follow the name's prefix, so an empty reason cannot pass.
        EXPECT_GT(build.error.size(), named.size());

        const auto play = testsupport::RunProbe(
            VORLENTA_PROBE, {"play", projectArg, "--frames", "3", "--work", work});
        EXPECT_EQ(play.status, 1) << play.out;
        const QByteArray lines = QByteArray::fromStdString(play.out).trimmed();
        // No newline means one line of output: play wrote no frame before the stop line.
        EXPECT_EQ(lines.count('\n'), 0) << "played before it stopped: " << play.out;
        const QJsonObject stopped = QJsonDocument::fromJson(lines.split('\n').last()).object();
        // toInt(-1) gives -1 when "frame" is missing, so the check requires the stop to be
        // reported at frame 0.
        EXPECT_EQ(stopped["frame"].toInt(-1), 0) << play.out;
        // The play's stop message must equal the build's error exactly, not just start the same
        // way.
        EXPECT_EQ(stopped["stopped"].toString().toStdString(), build.error) << play.out;

        const auto render = testsupport::RunProbe(
            VORLENTA_PROBE,
            {"render", projectArg, "0", "0", "0",
             QString::fromStdString((Work() / "out.png").string()), "--work", work});
        // render must fail too, with an "error" equal to the build's message.
        EXPECT_EQ(render.status, 1);
        EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(render.out))
                      .object()["error"]
                      .toString()
                      .toStdString(),
                  build.error);
    }
}

// A project a hand or an older program left unusable says which screen or
// window, which field, and why.
TEST_F(ProbeCompileRefusals, AFieldNoBuildCanUseIsNamed) {
    struct Case {
        const char* mode;
        const char* clockSize;
        const char* expected;
    };
    // The first case's mode is unusable while its clock size is a number; the other two use usable
    // modes with clock size "abc", so each message names one field.
    const Case cases[] = {
        {"乱码", "12", "显示屏“屏”的模式：“乱码”不是可用的模式"},
        {"脱机+单色", "abc", "窗口“时钟”的字体大小：“abc”不是有效的整数值"},
        {"脱机+单色(任意分区)", "abc", "窗口“时钟”的字体大小：“abc”不是有效的整数值"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        tree_.Clear();
        auto& screen = AddScreen(c.mode);
        // sd_size and Time take the same values in every case, so only the mode and the clock size
        // differ between cases.
        screen.Screen()->sd_size = "100000";
        auto& program = AddProgram(screen);
        program.Program()->Time = "1";
        core::Neir& clock = AddWindow(program, core::WindowCommand::DateTime, 0, 0, 64, 32, "时钟");
        // dax is the clock's field that the expected message names with the window 时钟.
        clock.Content<core::Shiz>()->dax = c.clockSize;
        const Run run = Compile();
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.error, c.expected);
        EXPECT_EQ(testsupport::EntryFacts(OutPath()), "file old");
    }
}

}  // namespace
}  // namespace compiletest
