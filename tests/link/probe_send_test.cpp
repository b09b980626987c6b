// `probe send` run as a separate program against a simulated card served on
// loopback: an upload to its end, a stop after K sectors, a silent card, a
// synchronous stream of N frames, and bad arguments.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>

#include "../support/delaying_relay.h"
#include "../support/fake_relay_server.h"
#include "../support/process_wait.h"
#include "../support/qmd_project.h"
#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "link/reply_ledger.h"

namespace {

struct SendRun {
    int status = -1;
    std::vector<QJsonObject> lines;
    QJsonObject Last() const { return lines.empty() ? QJsonObject() : lines.back(); }
    std::vector<QJsonObject> With(const char* key) const {
        std::vector<QJsonObject> out;
        for (const QJsonObject& line : lines)
            if (line.contains(key)) out.push_back(line);
        return out;
    }
};

class ProbeSend : public testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QCoreApplication>(); }

    // A project of one 64 x 32 QM-D screen in `mode` with `programs` programs,
    // whose windows play `picture` when one is given.
    QString Project(const std::string& mode, int programs = 4, const std::string& picture = {}) {
        core::Scrn screen = testsupport::QmdScreen(mode);
        screen.TS = "MAC";  // the probe makes the link UDP
        screen.TSMM = "888888";
        const QString path = dir.filePath("p.xml");
        EXPECT_TRUE(
            testsupport::WriteQmdProject(path.toStdString(), std::move(screen), programs, picture));
        return path;
    }

    // clockSpeed > 1: the probe's waits pass that many times faster (for a
    // card that never answers, whose waits all run out).
    SendRun Run(const QStringList& args, int clockSpeed = 1) {
        QProcess process;
        Start(process, args, clockSpeed);
        return Finish(process);
    }
    static void Start(QProcess& process, const QStringList& args, int clockSpeed = 1) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VORLENTA_PROBE_CLOCK_SPEED", QString::number(clockSpeed));
        process.setProcessEnvironment(environment);
        process.start(VORLENTA_PROBE, QStringList{"send"} + args);
    }
    static SendRun Finish(QProcess& process) {
        SendRun run{testsupport::ExitCodeAtEnd(process, "probe send"), {}};
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                run.lines.push_back(QJsonDocument::fromJson(line).object());
        return run;
    }
    QString Card() const { return QString("127.0.0.1:%1").arg(server.Port()); }
    std::vector<uint8_t> File() const {
        std::ifstream in(dir.filePath("work/data/显示屏0.bin").toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Whether `on` holds `file` from sector 3840 on.
    static bool Holds(const cardsim::CardSimulator& on, const std::vector<uint8_t>& file) {
        for (size_t s = 0; s < file.size() / 512; ++s) {
            const auto sector = on.Sector(3840 + static_cast<uint32_t>(s));
            if (!sector || !std::equal(sector->begin(), sector->end(),
                                       file.begin() + static_cast<long>(s * 512)))
                return false;
        }
        return !file.empty();
    }

    QTemporaryDir dir;
    cardsim::CardSimulator card;
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
};

TEST_F(ProbeSend, UploadsTheScreenToItsEndAndTheCardHoldsTheFile) {
    const SendRun run =
        Run({Project("脱机+单色"), "--udp", Card(), "--work", dir.filePath("work")});
    ASSERT_EQ(run.status, 0);
    const QJsonObject last = run.Last();
    EXPECT_EQ(last["result"].toString(), "done");
    EXPECT_EQ(last["message"].toString(), "");
    const auto file = File();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(last["sectors"].toInt(), static_cast<int>(file.size() / 512));
    EXPECT_EQ(last["sectors_sent"].toInt(), last["sectors"].toInt());
    EXPECT_EQ(last["blocks"].toInt(), static_cast<int>((file.size() + 1023) / 1024));
    EXPECT_GE(last["upload_ms"].toInt(), 0);
    EXPECT_EQ(last["frames_sent"].toInt(), 0);
    for (size_t s = 0; s < file.size() / 512; ++s) {
        const auto sector = card.Sector(3840 + static_cast<uint32_t>(s));
        ASSERT_TRUE(sector.has_value()) << s;
        EXPECT_TRUE(
            std::equal(sector->begin(), sector->end(), file.begin() + static_cast<long>(s * 512)));
    }
    // Progress lines of both stages, each with its keys, ending with the upload's.
    const auto progress = run.With("progress");
    ASSERT_FALSE(progress.empty());
    for (const QJsonObject& line : progress)
        for (const char* key : {"sectors", "sectors_sent", "frames_sent"})
            EXPECT_TRUE(line.contains(key)) << key;
    EXPECT_EQ(progress.back()["progress"].toString(), "upload");
    EXPECT_EQ(progress.back()["sectors_sent"].toInt(), last["sectors"].toInt());
}

// Two 发送 at once from one data folder to two cards (two copies of the
// program sharing it): each build keeps to its own file until it is whole,
// and both cards get the whole screen.
TEST_F(ProbeSend, TwoSendsFromOneDataFolderToTwoCardsAreBothDoneAndWhole) {
    cardsim::CardSimulator otherCard;
    // Another card is another address: two sends to one address are two
    // sends to one card, and the second is told the card is busy.
    cardsim::UdpCardServer otherServer{otherCard, "127.0.0.3", 0};
    ASSERT_TRUE(server.Running()) << server.Error();
    ASSERT_TRUE(otherServer.Running()) << otherServer.Error();
    const QString project = Project("脱机+单色", 12);
    const QString work = dir.filePath("work");
    QProcess first;
    QProcess second;
    Start(first, {project, "--udp", Card(), "--work", work});
    Start(second,
          {project, "--udp", QString("127.0.0.3:%1").arg(otherServer.Port()), "--work", work});
    const SendRun runs[] = {Finish(first), Finish(second)};
    for (const SendRun& run : runs) {
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.Last()["result"].toString(), "done")
            << run.Last()["message"].toString().toStdString();
        EXPECT_EQ(run.Last()["message"].toString(), "");
    }
    // Each build holds its card's address in its header sector; past it the
    // two builds are one, and the data folder keeps the one that ended last.
    const auto file = File();
    EXPECT_TRUE(Holds(card, file) || Holds(otherCard, file)) << "the file left is one of them";
    for (const cardsim::CardSimulator* on : {&card, &otherCard}) {
        const auto header = on->Sector(3840);
        ASSERT_TRUE(header.has_value());
        std::vector<uint8_t> own = file;
        std::copy(header->begin(), header->end(), own.begin());
        EXPECT_TRUE(Holds(*on, own)) << "every sector of the build";
    }
    // Neither left a temporary behind.
    const QStringList left = QDir(dir.filePath("work/data")).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{"显示屏0.bin"});
}

TEST_F(ProbeSend, StopAfterKSectorsEndsStopped) {
    // Each block is answered late, so the stop is heard before the upload ends.
    cardsim::Faults faults;
    faults.late = 1000;
    faults.lateDelay = std::chrono::milliseconds(100);
    faults.onlyCode = 0x03;
    card.SetFaults(faults);
    const SendRun run = Run({Project("脱机+单色", 12), "--udp", Card(), "--stop-after", "2",
                             "--work", dir.filePath("work")});
    EXPECT_EQ(run.status, 1);
    const QJsonObject last = run.Last();
    EXPECT_EQ(last["result"].toString(), "stopped");
    EXPECT_GE(last["sectors_sent"].toInt(), 2);
    EXPECT_LT(last["sectors_sent"].toInt(), last["sectors"].toInt());
}

TEST_F(ProbeSend, ASilentCardFailsByTheTriesWithItsMessage) {
    cardsim::Faults faults;
    faults.silent = 100000;
    faults.fromRequest = 4;  // connect, password and offline mode answered
    card.SetFaults(faults);
    const SendRun run = Run({Project("脱机+单色", 1), "--udp", Card()}, 10);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.Last()["result"].toString(), "failed");
    EXPECT_EQ(run.Last()["message"].toString(), "通讯超时!");
    // The message box came as a dialog line before the result.
    const auto shown = run.With("dialog");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["text"].toString(), "通讯超时!");
    // Every one of the block's tries went out.
    const auto commands = card.ReceivedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), uint8_t{0x03}), 11);
}

TEST_F(ProbeSend, ASynchronousScreenStreamsNFramesThenEnds) {
    const SendRun run = Run({Project("同步+单色", 1), "--udp", Card(), "--frames", "3"});
    ASSERT_EQ(run.status, 0) << run.Last()["message"].toString().toStdString();
    EXPECT_EQ(run.Last()["result"].toString(), "done");
    EXPECT_GE(run.Last()["frames_sent"].toInt(), 3);
    EXPECT_EQ(run.With("progress").back()["progress"].toString(), "stream");
    EXPECT_GE(card.Swaps(), 3);
    const auto commands = card.ReceivedCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), 0x01);
    EXPECT_EQ(commands.back(), 0x02) << "the stream's end is sent";
}

// The player a synchronous send drives stops on a picture it cannot draw, and
// the send with it, saying what the build says.
TEST_F(ProbeSend, ASynchronousStreamStopsOnAMissingPictureWithTheBuildsWords) {
    const std::string gone = dir.filePath("gone.jpg").toStdString();
    const SendRun run = Run({Project("同步+单色", 1, gone), "--udp", Card(), "--frames", "3"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.Last()["result"].toString(), "failed");
    const std::string message = run.Last()["message"].toString().toStdString();
    EXPECT_NE(message.find("无法绘制：无法打开文件“" + gone + "”：没有那个文件或目录"),
              std::string::npos)
        << message;
    EXPECT_EQ(message.rfind("窗口“", 0), 0u) << message;
}

TEST_F(ProbeSend, ThroughARelayTheScreenLogsInAndTheCardTheRelayNamesHoldsTheFile) {
    testsupport::FakeRelayServer relay(testsupport::FakeRelayServer::CardAt(server.Port()));
    const QString relayAt = QString("127.0.0.1:%1").arg(relay.Port());
    const SendRun run =
        Run({Project("脱机+单色"), "--relay", relayAt, "--work", dir.filePath("work")});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.Last()["result"].toString(), "done");
    EXPECT_EQ(relay.Logins().size(), 1u);
    const auto file = File();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(run.Last()["sectors_sent"].toInt(),
              static_cast<int>((file.size() + 1023) / 1024 * 2));
    for (size_t s = 0; s < file.size() / 512; ++s) {
        const auto sector = card.Sector(3840 + static_cast<uint32_t>(s));
        ASSERT_TRUE(sector.has_value()) << s;
        EXPECT_TRUE(
            std::equal(sector->begin(), sector->end(), file.begin() + static_cast<long>(s * 512)));
    }

    // A relay that refuses the login ends the send with its message.
    testsupport::FakeRelayServer refusing(testsupport::FakeRelayServer::Refused());
    const SendRun refused =
        Run({Project("脱机+单色"), "--relay", QString("127.0.0.1:%1").arg(refusing.Port()),
             "--work", dir.filePath("work2")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.Last()["result"].toString(), "failed");
    EXPECT_EQ(refused.Last()["message"].toString(), "用户名或密码错误!");
    // --udp and --relay name the card twice.
    EXPECT_EQ(Run({Project("脱机+单色"), "--relay", relayAt, "--udp", Card()}).status, 64);
}

// Two `probe send` processes through a relay: the first one's block replies
// come 12 s late (1.2 s on the probes' clock ten times as fast), so it fails;
// the second, at once, loses one block's first request. The first one's late
// replies reach the second, which knows of them only from the record the
// first left in the runtime folder: it must never end done unless the card
// holds the whole file.
//
// The relay holds in real time. A run shows nothing, and goes again on a card
// of its own and a slower clock (down to the program's own, the relay's holds
// as long on it), when the machine's load let the first's replies in within
// its tries (it then wrote the block the second loses itself) or stretched a
// hold past the probes' 30 s; on the program's own clock such a run fails:
// nothing was judged.
TEST_F(ProbeSend, AnEarlierProcesssLateRepliesNeverConfirmABlock) {
    constexpr uint32_t kLost = 3842;
    constexpr std::chrono::milliseconds kLate{12000};  // on the program's clock
    const QString project = Project("脱机+单色");
    for (const int speed : {10, 3, 1}) {
        cardsim::CardSimulator fresh;
        cardsim::UdpCardServer freshServer{fresh, "127.0.0.1", 0};
        auto second = std::make_shared<std::atomic<bool>>(false);
        const auto rules = testsupport::LateRepliesThenALostBlock(second, kLate / speed, kLost);
        testsupport::DelayingRelay relay(freshServer.Port(), rules);
        const QStringList args{project, "--udp", QString("127.0.0.1:%1").arg(relay.Port()),
                               "--work", dir.filePath("work")};

        const SendRun first = Run(args, speed);
        EXPECT_EQ(first.Last()["result"].toString(), "failed");
        EXPECT_EQ(first.Last()["message"].toString(), "通讯超时!");
        const bool firstWroteTheLostBlock = fresh.Sector(kLost).has_value();
        *second = true;
        const SendRun next = Run(args, speed);
        const auto file = File();
        ASSERT_FALSE(file.empty());
        if (firstWroteTheLostBlock ||
            !testsupport::WithinLateLimit(relay, speed, cardlink::kLateReplyLimit)) {
            std::printf("at %d times the speed the load made it show nothing; again\n", speed);
            continue;
        }
        EXPECT_EQ(relay.Dropped(), 1);
        size_t held = 0;
        for (; held < file.size() / 512; ++held) {
            const auto sector = fresh.Sector(3840 + static_cast<uint32_t>(held));
            if (!sector || !std::equal(sector->begin(), sector->end(),
                                       file.begin() + static_cast<long>(held * 512)))
                break;
        }
        EXPECT_EQ(next.Last()["result"].toString(), "done")
            << next.Last()["message"].toString().toStdString();
        if (next.Last()["result"].toString() == "done") {
            EXPECT_EQ(held, file.size() / 512) << "done, but the card lacks sector " << 3840 + held;
        }
        return;
    }
    ADD_FAILURE() << "the load made every run show nothing, the last on the program's own clock";
}

TEST_F(ProbeSend, BadArgumentsAndAMissingScreen) {
    EXPECT_EQ(Run({}).status, 64);
    EXPECT_EQ(Run({Project("脱机+单色")}).status, 64) << "--udp is required";
    EXPECT_EQ(Run({Project("脱机+单色"), "--udp", "nohost"}).status, 64);
    EXPECT_EQ(Run({Project("脱机+单色"), "--udp", Card(), "--frames", "x"}).status, 64);
    const SendRun missing = Run({Project("脱机+单色"), "--udp", Card(), "--screen", "3"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.Last()["result"].toString(), "failed");
}

}  // namespace

#endif
