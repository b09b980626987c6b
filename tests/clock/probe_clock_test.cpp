// probe clock, run as outside checks run it.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "clock_test_support.h"
#include "core/document_tree.h"
#include "core/project_xml_file.h"

namespace {

struct ProbeRun {
    int status = -1;
    std::string out;
};

ProbeRun RunProbe(const QStringList& args) {
    QProcess process;
    process.start(VORLENTA_PROBE, args);
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardOutput().toStdString()};
}

class ProbeClock : public ::testing::Test {
  protected:
    void SetUp() override {
        clocktest::EnsureFonts();
        ASSERT_TRUE(dir_.isValid());
    }

    QString Project(int width) {
        core::DocumentTree tree;
        auto& screen = tree.AddScreen(
            clocktest::Screen("QM-2A", "脱机+单色(任意分区)", "8扫", "直行", width, 64));
        auto& program = tree.AddProgram(screen, core::NewProgram());
        tree.AddWindow(program, clocktest::AnalogWindow(0, 0, 64, 64));
        auto text = clocktest::DigitalWindow(64, 0, 8, 8);
        text->typet = "计时";
        text->content = std::make_unique<core::Jis>(core::NewJis());
        tree.AddWindow(program, std::move(text));
        const QString path = dir_.filePath("clock.qm");
        EXPECT_FALSE(core::WriteProjectXmlFile(tree, path.toStdString()));
        return path;
    }
    QString Out() const { return dir_.filePath("out.bin"); }

    QTemporaryDir dir_;
};

TEST_F(ProbeClock, CompilesAnAnalogWindowAndTheScreen) {
    const QString project = Project(128);
    const std::string expected =
        "{\"sectors\": 185, \"block_sectors\": [0, 0, 0, 0, 0, 0, 0, 0, 2, 61, 61, 61], "
        "\"flags\": [0, 1, 0, 0, 0, 0, 0, 0, 0], \"field_rects\": [[0, 0, 0, 0], [0, 0, 0, 0], "
        "[0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]], "
        "\"analog_rects\": [[0, 0, 64, 64], [0, 0, 64, 64], [0, 0, 64, 64], [0, 0, 64, 64]]}\n";
    for (const QStringList& extra :
         {QStringList{"--window", "0", "0", "--at", "2026-03-04 10:11:12"}, QStringList{},
          QStringList{"--screen", "0"}}) {
        QFile::remove(Out());
        const ProbeRun run = RunProbe(QStringList{"clock", project, Out()} + extra);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(QFileInfo(Out()).size(), 185 * 512);
    }
}

TEST_F(ProbeClock, RefusalsExitOneAndLeaveNoFile) {
    struct Case {
        int width;
        QStringList extra;
        std::string error;
    };
    const Case cases[] = {
        {128, {"--window", "0", "1"}, "not a date/time window"},
        {60, {}, "屏幕宽度必须是8的倍数!"},
    };
    for (const Case& c : cases) {
        QFile::remove(Out());
        const ProbeRun run = RunProbe(QStringList{"clock", Project(c.width), Out()} + c.extra);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "{\"error\": \"" + c.error + "\"}\n");
        EXPECT_FALSE(QFileInfo::exists(Out()));
    }
    EXPECT_EQ(RunProbe({"clock", Project(128), Out(), "--at", "soon"}).status, 64);
}

}  // namespace

#endif
