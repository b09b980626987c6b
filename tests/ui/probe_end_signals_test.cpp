// `probe ui` ended by a signal, as a logout without a session manager, a
// closed terminal, systemctl or kill end the program: the added screen is
// kept (in the working file or a kept file), the run ends by that signal, and
// the next start names where the changes are. A second signal while the
// first is taken ends the run at once.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>
#include <signal.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/process_wait.h"
#include "core/document_tree.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "core/screen_records.h"

namespace {

namespace fs = std::filesystem;

// A screen added, then a step that lasts until a signal ends it (well
// within the probe's bound on a step).
constexpr char kAddAndWait[] = R"([{"click": "N22"}, {"wait": 25000}])";

class ProbeEndSignals : public ::testing::Test {
  protected:
    fs::path Dir() const { return dir_->path().toStdString(); }
    fs::path Config() const { return Dir() / "led_config.ini"; }
    std::string Working() const { return (Dir() / "工程.qm").string(); }

    // A one-screen project, read at every start.
    void ProjectReadAtStartUp() const {
        core::DocumentTree tree;
        tree.AddScreen(core::NewScreen());
        ASSERT_TRUE(core::WriteProjectXmlFile(tree, Working()).ok());
        ASSERT_TRUE(core::WriteLastProject(Config().string(), Working()).ok());
    }

    QString Script(const char* steps) const {
        const QString file = dir_->filePath("script.json");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(steps);
        return file;
    }

    void Start(QProcess& probe, const char* steps) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        probe.setProcessEnvironment(environment);
        probe.start(VORLENTA_PROBE, {"ui", "--work", dir_->path(), Script(steps)});
    }

    // Reads the probe's lines until one says the step `step` is done.
    static ::testing::AssertionResult AwaitStep(QProcess& probe, int step) {
        while (true) {
            if (auto line = testsupport::WaitForLine(probe, "probe ui"); !line) return line;
            const QJsonObject read = QJsonDocument::fromJson(probe.readLine()).object();
            if (read["step"].toInt(-1) == step && read["ok"].toBool()) break;
            if (read.contains("error"))
                return ::testing::AssertionFailure()
                       << "the step failed: " << read["error"].toString().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    // The lines of a run of `steps` to its end.
    std::vector<QJsonObject> Run(const char* steps) const {
        QProcess probe;
        Start(probe, steps);
        EXPECT_EQ(testsupport::ExitCodeAtEnd(probe, "probe ui"), 0);
        std::vector<QJsonObject> lines;
        for (const QByteArray& line : probe.readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) lines.push_back(QJsonDocument::fromJson(line).object());
        return lines;
    }

    static size_t ScreensIn(const std::string& file) {
        core::ProjectDocument read;
        return core::LoadProjectFile(read, file).ok() ? read.ScreenCount() : 0;
    }

    // Each case starts with a data folder of its own.
    std::unique_ptr<QTemporaryDir> dir_ = std::make_unique<QTemporaryDir>();
};

TEST_F(ProbeEndSignals, TheAddedScreenIsKeptAndTheNextStartNamesWhere) {
    struct Case {
        const char* what;
        int signal;
        bool working;  // a project read at start-up, else a first start
    };
    const Case cases[] = {
        {"SIGTERM, a project read at start-up", SIGTERM, true},
        {"SIGHUP, a project read at start-up", SIGHUP, true},
        {"SIGINT, a first start", SIGINT, false},
        {"SIGTERM, a first start", SIGTERM, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir_ = std::make_unique<QTemporaryDir>();
        if (c.working) ProjectReadAtStartUp();

        QProcess probe;
        Start(probe, kAddAndWait);
        ASSERT_TRUE(AwaitStep(probe, 0));
        ASSERT_EQ(::kill(static_cast<pid_t>(probe.processId()), c.signal), 0);
        ASSERT_TRUE(testsupport::WaitForEnd(probe, "probe ui"));
        EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit) << "ended by the signal";
        EXPECT_EQ(probe.exitCode(), c.signal);
        const QByteArray rest = probe.readAllStandardOutput();
        EXPECT_TRUE(rest.contains(R"({"closed":true})")) << rest.toStdString();

        const std::string kept = core::ReadLastProject(Config());
        if (c.working)
            EXPECT_EQ(kept, Working());
        else
            EXPECT_NE(kept.find("未保存的项目-"), std::string::npos) << kept;
        EXPECT_EQ(ScreensIn(kept), 2u) << "the added screen is kept";

        // The next start opens the project with the screen; a kept file is
        // named once.
        const std::vector<QJsonObject> next = Run(R"([{"dump": "project"}])");
        std::vector<QString> said;
        size_t screens = 0;
        for (const QJsonObject& line : next) {
            if (line["dialog"].toString() == "message") said.push_back(line["text"].toString());
            if (line.contains("screens")) screens = line["screens"].toArray().size();
        }
        EXPECT_EQ(screens, 2u);
        if (c.working) {
            EXPECT_TRUE(said.empty());
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0], QString::fromUtf8("程序上次结束时未保存的更改已保存在：\n") +
                                   QString::fromStdString(kept));
        }
    }
}

// Both signals arrive at once (the run stopped while they are sent): the
// first is taken, the second ends the run there, before anything is written.
TEST_F(ProbeEndSignals, ASecondSignalEndsTheRunAtOnce) {
    ProjectReadAtStartUp();
    QFile working(QString::fromStdString(Working()));
    ASSERT_TRUE(working.open(QIODevice::ReadOnly));
    const QByteArray before = working.readAll();
    working.close();
    QProcess probe;
    Start(probe, kAddAndWait);
    ASSERT_TRUE(AwaitStep(probe, 0));
    const auto pid = static_cast<pid_t>(probe.processId());
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_EQ(::kill(pid, SIGHUP), 0);
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    ASSERT_TRUE(testsupport::WaitForEnd(probe, "probe ui"));
    EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(probe.exitCode() == SIGTERM || probe.exitCode() == SIGHUP) << probe.exitCode();
    EXPECT_FALSE(probe.readAllStandardOutput().contains("closed")) << "no close ran";
    ASSERT_TRUE(working.open(QIODevice::ReadOnly));
    EXPECT_EQ(working.readAll(), before);
}

}  // namespace

#endif
