// The progress window of a real 发送, read with `probe ui` while the transfer
// waits: connecting to a card that does not answer, and waiting for the late
// replies an earlier run of the program left unanswered (its record in the
// runtime folder). The caption is read each time it changes, so what the
// test sees does not depend on how fast the computer is. The program holds
// UDP port 8453, so each run goes in a network namespace of its own (loopback
// only); without root the test skips.
#if defined(VORLENTA_PROBE) && defined(CARDSIM_PROGRAM)

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>

#include "../support/process_wait.h"
#include "../support/qmd_project.h"
#include "link/reply_record.h"
#include "link/request_kinds.h"

namespace {

using namespace std::chrono_literals;

// Reads of the progress window's caption, each once it changed. The caption
// counts a wait's seconds down, so this many reads span several seconds of
// the wait: several tries of the connect, which lasts eleven.
constexpr int kReads = 6;

class ProbeSendWait : public testing::Test {
  protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to make a network namespace";
        QProcess unshare;
        unshare.start("unshare", {"-n", "true"});
        const ::testing::AssertionResult ended =
            testsupport::WaitForEnd(unshare, "unshare -n true");
        if (!ended && unshare.error() != QProcess::FailedToStart) FAIL() << ended.message();
        if (!ended || unshare.exitStatus() != QProcess::NormalExit || unshare.exitCode() != 0)
            GTEST_SKIP() << "cannot make a network namespace with unshare -n";
        std::ofstream(Work() + "/vorlenta.ini") << "[settings_password]\nlevel1=Q7v\n";
    }

    std::string Work() const { return dir.path().toStdString(); }

    // One QM-D screen of one program, sent over UDP to 127.0.0.2.
    QString Project() const {
        core::Scrn screen = testsupport::QmdScreen();
        screen.TS = "IP";
        screen.IP = "127.0.0.2";
        screen.TSMM = "888888";
        screen.BD = "00:11:22:33:44:55";  // a bound card: 发送 goes to it
        const QString path = dir.filePath("p.xml");
        EXPECT_TRUE(testsupport::WriteQmdProject(path.toStdString(), std::move(screen), 1));
        return path;
    }

    // 打开 the project, unlock 发送, press it, read the progress window's
    // caption each time it changes, then 取消. `before`: shell commands run in
    // the namespace first (a card beside the program).
    std::vector<QString> Captions(const QString& before = {}) {
        QJsonArray steps{QJsonObject{{"answer", QJsonArray{Project(), "ok"}}},
                         QJsonObject{{"click", "N3"}},
                         QJsonObject{{"select", QJsonArray{0}}},
                         QJsonObject{{"set", "MaskEdit4"}, {"value", "Q7v"}},
                         QJsonObject{{"click", "BitBtn4"}},
                         QJsonObject{{"click", "ToolButton13"}}};
        for (int i = 0; i < kReads; ++i) steps.append(QJsonObject{{"await", "Form5"}});
        steps.append(QJsonObject{{"click", "Form5.Button1"}});
        QFile script(dir.filePath("script.json"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QJsonDocument(steps).toJson());
        script.close();

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        const QString run =
            "ip link set lo up && " + before + "exec \"$0\" ui --work \"$1\" \"$2\"";
        process.start("unshare",
                      {"-n", "sh", "-c", run, VORLENTA_PROBE, dir.path(), script.fileName()});
        EXPECT_TRUE(testsupport::WaitForEnd(process, "probe ui in a network namespace"));
        std::vector<QString> captions;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            if (object["read"].toString() == "Form5") captions.push_back(object["text"].toString());
            EXPECT_FALSE(object.contains("error")) << line.toStdString();
        }
        EXPECT_EQ(captions.size(), static_cast<size_t>(kReads));
        return captions;
    }

    QTemporaryDir dir;
};

// The try of the connect each caption names; 0 for a caption that names none.
int ConnectTry(const QString& caption) {
    static const QRegularExpression named("^正在连接控制卡：第(\\d+)次，共11次，最多还需(\\d+)秒$");
    const auto match = named.match(caption);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

TEST_F(ProbeSendWait, TheConnectToASilentCardIsNamedTryByTry) {
    const std::vector<QString> captions = Captions();
    const auto first = std::find_if(captions.begin(), captions.end(),
                                    [](const QString& c) { return ConnectTry(c) > 0; });
    ASSERT_NE(first, captions.end())
        << captions.front().toStdString() << " .. " << captions.back().toStdString();
    // From then on every read names the connect, its try going up.
    for (auto caption = first + 1; caption != captions.end(); ++caption) {
        EXPECT_GE(ConnectTry(*caption), ConnectTry(*(caption - 1))) << caption->toStdString();
        EXPECT_GT(ConnectTry(*caption), 0) << caption->toStdString();
    }
    EXPECT_GT(ConnectTry(captions.back()), ConnectTry(*first));
}

TEST_F(ProbeSendWait, ALateReplyWaitLeftByAnEarlierRunIsNamed) {
    // The earlier run left ten block sends to the card unanswered just now.
    cardlink::ReplyRecord record{"127.0.0.2:8453", 7, cardlink::BootClockNow(), {}};
    for (int i = 0; i < 10; ++i) record.open.push_back({cardlink::kBlockRequest, 0ms});
    // The runtime folder is the user's own.
    std::filesystem::create_directories(Work() + "/run");
    std::filesystem::permissions(Work() + "/run", std::filesystem::perms::owner_all);
    std::ofstream(cardlink::ReplyRecordFile(Work() + "/run", record.card))
        << cardlink::FormatReplyRecord(record);
    // The card beside the program answers everything at once. It reads the
    // pipe the program holds open (descriptor 3), so it ends with the program.
    const QString card = QString(
                             "mkfifo \"$1/card\" && { \"%1\" --udp 127.0.0.2:8453 "
                             "< \"$1/card\" > /dev/null 2>&1 & } && exec 3> \"$1/card\" && ")
                             .arg(CARDSIM_PROGRAM);
    const std::vector<QString> captions = Captions(card);
    static const QRegularExpression named("^等待控制卡对先前10次发送的迟到应答，最多还需(\\d+)秒$");
    const auto first = std::find_if(captions.begin(), captions.end(),
                                    [](const QString& c) { return named.match(c).hasMatch(); });
    ASSERT_NE(first, captions.end()) << captions.back().toStdString();
    EXPECT_LE(named.match(*first).captured(1).toInt(), 30);
    for (auto caption = first; caption != captions.end(); ++caption)
        EXPECT_TRUE(named.match(*caption).hasMatch()) << caption->toStdString();
}

}  // namespace

#endif
