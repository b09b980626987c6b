// One input, one verdict: a screen or a window the play cannot honour is
// refused by the read for play, the play, the rendering, the build and the
// U盘 export alike, with the same exit and the same words; what only the
// card needs (its address in the data's header) is refused by the build and
// the export only. And a play of fake pages reads no file.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include "../support/probe_run.h"
#include "compile_fixture.h"
#include "core/content_records.h"
#include "core/project_xml_file.h"

namespace compiletest {
namespace {

struct Verdict {
    int status = -1;
    std::string words;  // the refusal; empty when taken
};

std::ostream& operator<<(std::ostream& out, const Verdict& v) {
    return out << "exit " << v.status << " \"" << v.words << "\"";
}

bool operator==(const Verdict& a, const Verdict& b) {
    return a.status == b.status && a.words == b.words;
}

class ProbeScreenVerdict : public CompileTest {
  protected:
    QString Arg(const std::filesystem::path& path) const {
        return QString::fromStdString(path.string());
    }
    QString Project() const { return Arg(Work() / "p.xml"); }

    void Save() {
        ASSERT_TRUE(core::WriteProjectXmlFile(tree_.Tree(), Project().toStdString()).ok());
    }

    // The words of an answer printed as one JSON object (indented or not).
    static Verdict Answer(const testsupport::ProbeRun& run) {
        const QJsonObject json =
            QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
        return {run.status, json["error"].toString().toStdString()};
    }

    // A play prints a line per frame; a refusal is its one line, "stopped" at
    // frame 0.
    static Verdict PlayAnswer(const testsupport::ProbeRun& run) {
        const QList<QByteArray> lines = QByteArray::fromStdString(run.out).trimmed().split('\n');
        const QJsonObject first = QJsonDocument::fromJson(lines.first()).object();
        if (run.status == 0) return {0, first.contains("stopped") ? "played a stop" : ""};
        EXPECT_EQ(lines.size(), 1) << "played before it stopped: " << run.out;
        EXPECT_EQ(first["frame"].toInt(-1), 0) << run.out;
        return {run.status, first["stopped"].toString().toStdString()};
    }

    testsupport::ProbeRun Run(QStringList args) {
        args << "--work" << Arg(Work());
        return testsupport::RunProbe(VORLENTA_PROBE, args);
    }

    Verdict ReadForPlay() { return Answer(Run({"project", "read", Project(), "--for-play"})); }
    Verdict Play(const QStringList& more = {}) {
        return PlayAnswer(Run(QStringList{"play", Project(), "--frames", "2"} + more));
    }
    Verdict Render() {
        return Answer(Run({"render", Project(), "0", "0", "0", Arg(Work() / "window.png")}));
    }
    Verdict Compile() {
        return Answer(Run({"compile", Project(), Arg(OutPath()), "--at", "2026-01-02 03:04:05"}));
    }
    Verdict ExportUdisk() {
        std::filesystem::create_directories(Work() / "udisk");
        return Answer(Run(
            {"export", "udisk", Project(), Arg(Work() / "udisk"), "--at", "2026-01-02 03:04:05"}));
    }

    // 发送 as the program runs it, pointed at a loopback port no card listens
    // on: a refusal is said before anything is sent, and the last line says it.
    Verdict Send() {
        const auto run = Run({"send", Project(), "--udp", "127.0.0.1:9"});
        const QList<QByteArray> lines = QByteArray::fromStdString(run.out).trimmed().split('\n');
        const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
        return {run.status, run.status == 0 ? "" : last["message"].toString().toStdString()};
    }

    // A file of bytes no decoder reads, under the given name.
    std::string Garbage(const std::string& name) {
        const std::filesystem::path path = Work() / name;
        std::ofstream(path, std::ios::binary) << "no picture at all, just words";
        return path.string();
    }

    // One screen "屏" with one program and the single-line window "新闻".
    core::Scrn& MakeProject() {
        tree_.Clear();
        core::DocumentNode& screen = AddScreen("脱机+单色", "QM-D", 64, 32);
        core::Neir& window = AddWindow(AddProgram(screen), core::WindowCommand::SingleLineText, 0,
                                       0, 64, 32, "新闻");
        window.Content<core::DHWenb>()->stream = "新闻";
        return *screen.Screen();
    }
};

// The cases the README's table of verdicts lists, each refused by every path
// that needs what is wrong, in the build's words.
TEST_F(ProbeScreenVerdict, EveryPathGivesTheVerdictTheTableGives) {
    enum class Who { Nobody, EveryPath, DeliveryOnly };
    struct Case {
        const char* label;
        std::function<void(core::Scrn&)> spoil;
        Who refusedBy;
        const char* words;
    };
    const auto window = [](core::Scrn&) -> core::DHWenb& {
        return *core::ProgramDocument()
                    .Screen(0)
                    .Child(0)
                    .Child(0)
                    .Window()
                    ->Content<core::DHWenb>();
    };
    const Case cases[] = {
        {"as made", [](core::Scrn&) {}, Who::Nobody, ""},
        {"a mode no build knows", [](core::Scrn& s) { s.MS = "乱码"; }, Who::EveryPath,
         "显示屏“屏”的模式：“乱码”不是可用的模式"},
        {"a model no encoder knows", [](core::Scrn& s) { s.Type = "QM-ZZ"; }, Who::EveryPath,
         "不支持的控制卡型号“QM-ZZ”!"},
        {"a scan the model cannot encode", [](core::Scrn& s) { s.SM = "99扫"; }, Who::EveryPath,
         "控制卡QM-D不支持“99扫”与“直行”的组合!"},
        {"a width of 0", [](core::Scrn& s) { s.w = 0; }, Who::EveryPath,
         "显示屏“屏”的尺寸 0 x 32：屏幕的宽度和高度必须大于0!"},
        {"a stay that is no number", [&](core::Scrn& s) { window(s).tl = "abc"; }, Who::EveryPath,
         "窗口“新闻”的停留：“abc”不是有效的整数值"},
        {"a stay past its range", [&](core::Scrn& s) { window(s).tl = "70000"; }, Who::EveryPath,
         "窗口“新闻”的停留：“70000”超出范围（0 到 65535）"},
        {"a card address of three parts", [](core::Scrn& s) { s.IP = "1.2.3"; }, Who::DeliveryOnly,
         "显示屏“屏”的内网IP地址：“3”不是有效的整数值"},
        {"no card address", [](core::Scrn& s) { s.IP = ""; }, Who::DeliveryOnly,
         "显示屏“屏”的内网IP地址：“”不是有效的整数值"},
        {"a width the planes cannot be cut to", [](core::Scrn& s) { s.w = 60; }, Who::DeliveryOnly,
         "屏幕宽度必须是8的倍数!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.spoil(MakeProject());
        Save();
        const Verdict refused{1, c.words}, taken{0, ""};
        const Verdict play = c.refusedBy == Who::EveryPath ? refused : taken;
        const Verdict delivery = c.refusedBy == Who::Nobody ? taken : refused;
        EXPECT_EQ(ReadForPlay(), play);
        EXPECT_EQ(Play(), play);
        EXPECT_EQ(Play({"--fake-pages", "1"}), play);
        EXPECT_EQ(Render(), play);
        EXPECT_EQ(Compile(), delivery);
        EXPECT_EQ(ExportUdisk(), delivery);
    }
}

// Several faults at once: every path says the first the table's order
// reaches for its purpose (the screen's fields a play needs, then the
// windows, then what only the card needs), so a play and a delivery of one
// project say the same first words whenever a play refuses it.
TEST_F(ProbeScreenVerdict, MixedFaultsGetTheFirstVerdictInTheTablesOrderOnEveryPath) {
    struct Fault {
        std::function<void(core::Scrn&, core::DHWenb&)> spoil;
        bool deliveryOnly;
        const char* words;
    };
    // In the order the check reads them.
    const Fault faults[] = {
        {[](core::Scrn& s, core::DHWenb&) { s.MS = "乱码"; }, false,
         "显示屏“屏”的模式：“乱码”不是可用的模式"},
        {[](core::Scrn& s, core::DHWenb&) { s.Type = "QM-ZZ"; }, false,
         "不支持的控制卡型号“QM-ZZ”!"},
        {[](core::Scrn& s, core::DHWenb&) { s.SM = "99扫"; }, false,
         "控制卡QM-D不支持“99扫”与“直行”的组合!"},
        {[](core::Scrn& s, core::DHWenb&) { s.w = 0; }, false,
         "显示屏“屏”的尺寸 0 x 32：屏幕的宽度和高度必须大于0!"},
        {[](core::Scrn&, core::DHWenb& w) { w.tl = "abc"; }, false,
         "窗口“新闻”的停留：“abc”不是有效的整数值"},
        {[](core::Scrn& s, core::DHWenb&) { s.IP = "1.2.3"; }, true,
         "显示屏“屏”的内网IP地址：“3”不是有效的整数值"},
    };
    std::mt19937 random(20261215);
    for (int round = 0; round < 8; ++round) {
        const unsigned mix = std::uniform_int_distribution<unsigned>(1, 63)(random);
        SCOPED_TRACE("faults " + std::to_string(mix));
        core::Scrn& screen = MakeProject();
        core::DHWenb& line =
            *core::ProgramDocument().Screen(0).Child(0).Child(0).Window()->Content<core::DHWenb>();
        Verdict play{0, ""}, delivery{0, ""};
        for (size_t f = 0; f < std::size(faults); ++f) {
            if ((mix & (1u << f)) == 0) continue;
            faults[f].spoil(screen, line);
            if (delivery.status == 0) delivery = {1, faults[f].words};
            if (play.status == 0 && !faults[f].deliveryOnly) play = {1, faults[f].words};
        }
        Save();
        EXPECT_EQ(ReadForPlay(), play);
        EXPECT_EQ(Play(), play);
        EXPECT_EQ(Render(), play);
        EXPECT_EQ(Compile(), delivery);
        EXPECT_EQ(ExportUdisk(), delivery);
    }
}

// Values no box takes, files that do not read, and both with what only the
// card needs: every path says the first words the table's order reaches, the
// same words on every path that refuses the input. A play of fake pages reads
// no file; 发送 streams a synchronous screen, which has no offline data.
TEST_F(ProbeScreenVerdict, OneInputGetsTheSameFirstWordsOnEveryPath) {
    struct Case {
        const char* label;
        std::function<void()> make;
        std::string play;      // how a play's refusal begins; empty: it plays
        std::string delivery;  // how a delivery's refusal begins
        bool aboutFiles = false;
    };
    const auto line = [] { return core::ProgramDocument().Screen(0).Child(0).Child(0).Window(); };
    const auto program = [this]() -> core::DocumentNode& {
        tree_.Clear();
        return AddProgram(AddScreen("脱机+单色", "QM-D", 64, 32));
    };
    const auto picture = [this](core::DocumentNode& in) {
        AddWindow(in, core::WindowCommand::PictureText, 0, 0, 32, 16, "图")
            .Items<core::Tuw>()
            ->Append(core::NewTuw(Garbage("坏.bmp")));
    };
    const auto gif = [this](core::DocumentNode& in) {
        AddWindow(in, core::WindowCommand::Animation, 32, 0, 32, 16, "动画")
            .Items<core::Dongh>()
            ->Append(core::NewDongh(Garbage("坏.gif"), "坏"));
    };
    const std::string stay = "窗口“新闻”的停留：“abc”不是有效的整数值";
    const std::string drawPicture = "窗口“图”无法绘制：", drawGif = "窗口“动画”无法绘制：";
    const std::string synchronous = "同步模式的显示屏没有脱机数据";
    const Case cases[] = {
        {"a countdown to month 13",
         [&] {
             core::Jis& countdown =
                 *AddWindow(program(), core::WindowCommand::Countdown, 0, 0, 64, 32, "计时")
                      .Content<core::Jis>();
             countdown.daod_nian = "2009";
             countdown.daod_yue = "13";
             countdown.daod_ri = "20";
         },
         "窗口“计时”的目标日期：“2009-13-20”不是有效的日期",
         "窗口“计时”的目标日期：“2009-13-20”不是有效的日期"},
        {"an outline colour no list offers",
         [&] {
             MakeProject();
             line()->BiankColor = "xyz";
         },
         "窗口“新闻”的边框颜色：“xyz”不是可选的值", "窗口“新闻”的边框颜色：“xyz”不是可选的值"},
        {"no outline, whatever its colour",
         [&] {
             MakeProject();
             line()->Biank = "无";
             line()->BiankColor = "xyz";
         },
         "", ""},
        {"a model no list offers", [&] { MakeProject().Type = "160"; }, "不支持的控制卡型号“160”!",
         "不支持的控制卡型号“160”!"},
        {"a picture file that is no picture", [&] { picture(program()); }, drawPicture, drawPicture,
         true},
        {"a GIF that is no GIF", [&] { gif(program()); }, drawGif, drawGif, true},
        {"a picture that is none, then a GIF that is none",
         [&] {
             core::DocumentNode& in = program();
             picture(in);
             gif(in);
         },
         drawPicture, drawPicture, true},
        {"a GIF that is none, then a picture that is none",
         [&] {
             core::DocumentNode& in = program();
             gif(in);
             picture(in);
         },
         drawGif, drawGif, true},
        {"no card address and a stay that is no number",
         [&] {
             MakeProject().IP = "";
             line()->Content<core::DHWenb>()->tl = "abc";
         },
         stay, stay},
        {"a synchronous screen", [&] { MakeProject().MS = "同步+单色"; }, "", synchronous},
        {"a synchronous screen without a card address",
         [&] {
             core::Scrn& screen = MakeProject();
             screen.MS = "同步+单色";
             screen.IP = "";
         },
         "", synchronous},
        {"a synchronous screen of width 0",
         [&] {
             core::Scrn& screen = MakeProject();
             screen.MS = "同步+单色";
             screen.w = 0;
         },
         "显示屏“屏”的尺寸 0 x 32：屏幕的宽度和高度必须大于0!",
         "显示屏“屏”的尺寸 0 x 32：屏幕的宽度和高度必须大于0!"},
        {"a synchronous screen of a scan its model cannot encode",
         [&] {
             core::Scrn& screen = MakeProject();
             screen.MS = "同步+单色";
             screen.SM = "99扫";
         },
         "控制卡QM-D不支持“99扫”与“直行”的组合!", "控制卡QM-D不支持“99扫”与“直行”的组合!"},
        {"a synchronous screen with a stay that is no number",
         [&] {
             MakeProject().MS = "同步+单色";
             line()->Content<core::DHWenb>()->tl = "abc";
         },
         stay, stay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.make();
        Save();
        std::map<std::string, std::set<std::string>> said;  // by how they begin
        const auto expect = [&](const char* path, const Verdict& got, const std::string& begins) {
            SCOPED_TRACE(path);
            if (begins.empty()) {
                EXPECT_EQ(got, (Verdict{0, ""}));
                return;
            }
            EXPECT_EQ(got.status, 1) << got;
            EXPECT_TRUE(got.words.starts_with(begins)) << got;
            said[begins].insert(got.words);
        };
        expect("project read --for-play", ReadForPlay(), c.play);
        expect("play", Play(), c.play);
        expect("play --fake-pages", Play({"--fake-pages", "1"}), c.aboutFiles ? "" : c.play);
        expect("render", Render(), c.play);
        expect("compile", Compile(), c.delivery);
        expect("export udisk", ExportUdisk(), c.delivery);
        // 发送 streams a synchronous screen: only what the play refuses stops it.
        if (c.delivery != synchronous && !c.delivery.empty()) expect("send", Send(), c.delivery);
        for (const auto& [begins, words] : said)
            EXPECT_EQ(words.size(), 1u) << "different words after " << begins;
    }
}

// The paths the tests above run are the probe's commands that play or deliver
// a project: each command the probe lists that takes a project is one of
// them, or builds its data through one of them, or neither plays nor
// delivers. A command added later is refused here until it is placed.
TEST_F(ProbeScreenVerdict, EveryProbeCommandTakingAProjectIsAPathTheVerdictTestsRun) {
    const std::map<std::string, std::string> placed = {
        {"project read", "run: --for-play"},
        {"play", "run"},
        {"render", "run"},
        {"compile", "run"},
        {"export udisk", "run"},
        {"send", "run: the program's 发送"},
        {"export sd", "builds through export udisk's build"},
        {"group send", "builds through export udisk's build"},
        {"frame-link", "builds through export udisk's build"},
        {"unattended", "builds through export udisk's build"},
        {"clock", "encodes one clock window, no screen check"},
        {"settings-block encode", "the screen's settings only"},
        {"card settings-write", "the screen's settings only"},
        {"card settings-read", "the card's settings"},
        {"card calibrate", "the card's clock"},
        {"card maint", "the card's commands"},
        {"relay login", "the relay"},
        {"dev sram-test", "a picture given, not the project's"},
        {"group sync", "the group control's walk"},
    };
    QProcess process;
    process.start(VORLENTA_PROBE, {});
    EXPECT_EQ(testsupport::ExitCodeAtEnd(process, "the probe's usage"), 64);
    const QString usage = QString::fromUtf8(process.readAllStandardError());
    std::set<std::string> takingAProject;
    for (const QString& line : usage.split('\n')) {
        const QString text = line.trimmed();
        if (!text.startsWith("probe ")) continue;
        if (!text.contains(" PROJECT")) continue;
        // The command's words run up to its first placeholder or option.
        QStringList command;
        for (const QString& word : text.mid(6).split(' ')) {
            if (word != word.toLower() || word.startsWith('[') || word.startsWith('-')) break;
            command << word;
        }
        takingAProject.insert(command.join(' ').toStdString());
    }
    EXPECT_FALSE(takingAProject.empty()) << usage.toStdString();
    for (const std::string& command : takingAProject)
        EXPECT_TRUE(placed.count(command)) << "probe " << command << " takes a project";
}

// The read for play checks the screen asked for, or each screen in turn; a
// plain read takes what a play would refuse, and its answer is as before.
TEST_F(ProbeScreenVerdict, AReadForPlayChecksTheScreensAPlainReadTakes) {
    MakeProject();
    core::Scrn bad = core::NewScreen();
    bad.Name = "坏屏";
    bad.MS = "乱码";
    tree_.AddScreen(std::move(bad));
    Save();
    const char* words = "显示屏“坏屏”的模式：“乱码”不是可用的模式";
    const struct {
        QStringList options;
        Verdict expected;
    } cases[] = {
        {{"--for-play"}, {1, words}},
        {{"--for-play", "--screen", "1"}, {1, words}},
        {{"--for-play", "--screen", "0"}, {0, ""}},
        {{"--for-play", "--screen", "2"}, {1, "the project has no screen 2"}},
        {{}, {0, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const auto run = testsupport::RunProbe(
            VORLENTA_PROBE, QStringList{"project", "read", Project()} + c.options);
        EXPECT_EQ(Answer(run), c.expected);
        if (run.status == 0) {
            const QJsonObject json =
                QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
            EXPECT_EQ(json["screens"].toArray().size(), 2) << run.out;
        }
    }
    for (const QStringList& wrong :
         {QStringList{"--screen", "0"}, QStringList{"--for-play", "--screen", "x"},
          QStringList{"--work"}, QStringList{"--again"}}) {
        SCOPED_TRACE(wrong.join(' ').toStdString());
        EXPECT_EQ(
            testsupport::RunProbe(VORLENTA_PROBE, QStringList{"project", "read", Project()} + wrong)
                .status,
            64);
    }
}

// Fake pages stand for every item's pages: the play reads no file, so a
// picture that is gone does not stop it, as it stops the play of the files.
TEST_F(ProbeScreenVerdict, APlayOfFakePagesReadsNoFile) {
    tree_.Clear();
    core::Neir& window = AddWindow(AddProgram(AddScreen("同步+双色", "QM-D", 64, 32)),
                                   core::WindowCommand::PictureText, 0, 0, 32, 16, "窗01");
    const std::string gone = (Work() / "a3.bmp").string();
    window.Items<core::Tuw>()->Append(core::NewTuw(gone));
    Save();
    const auto fake = Run({"play", Project(), "--frames", "3", "--fake-pages", "2"});
    EXPECT_EQ(fake.status, 0) << fake.out;
    const QList<QByteArray> lines = QByteArray::fromStdString(fake.out).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3) << fake.out;
    const QJsonObject first = QJsonDocument::fromJson(lines.first()).object();
    EXPECT_EQ(first["frame"].toInt(-1), 0);
    EXPECT_EQ(first["windows"].toArray()[0].toObject()["pages"].toInt(), 2) << fake.out;

    EXPECT_EQ(Play(),
              (Verdict{1, "窗口“窗01”无法绘制：无法打开文件“" + gone + "”：没有那个文件或目录"}));
}

}  // namespace
}  // namespace compiletest
