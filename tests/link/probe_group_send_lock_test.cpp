// `probe group send` and `probe send` to one card on loopback at once, from
// two processes: the group send takes the card's lock as the program's 群控
// does, so whichever comes second says the card is busy and sends nothing.
// The first holds the card: stopped once the card holds its connect's answer,
// which the card then lets go, going on to hear whatever comes. The second
// reaches the card through a relay of its own port, so the only thing the two
// share is the card's name, and with it its lock.
#if defined(VORLENTA_PROBE) && defined(CARDSIM_PROGRAM)

#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <span>

#include "../support/delaying_relay.h"
#include "../support/probe_send_lines.h"
#include "../support/process_wait.h"
#include "../support/qmd_project.h"
#include "../support/qt_app.h"
#include "link/reply_record_keeper.h"

namespace {

// The screen's own address and port: the name both probes know the card by,
// whatever port they reach it at.
constexpr char kCardName[] = "127.0.0.1:8453";

// The last line a probe printed once it ended.
QJsonObject LastLine(QProcess& process) {
    EXPECT_TRUE(testsupport::WaitForEnd(process, "the probe"));
    QJsonObject last;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty()) last = QJsonDocument::fromJson(line).object();
    return last;
}

// The card's lock: another transfer holds the card.
bool TellsBusy(const std::string& text) {
    return text.find(cardlink::CardBusy(kCardName)) != std::string::npos;
}

class ProbeGroupSendLock : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QCoreApplication>();
        core::Scrn screen = testsupport::QmdScreen();
        screen.TSMM = "888888";
        ASSERT_TRUE(testsupport::WriteQmdProject(project.toStdString(), std::move(screen), 4));
        card.start(CARDSIM_PROGRAM, {"--udp", "127.0.0.1:0", "--fault", "held=1", "--dump", dump});
        ASSERT_TRUE(testsupport::WaitForLine(card, "the card to say \"ready\""));
        const QByteArray ready = card.readLine().trimmed();
        ASSERT_TRUE(ready.startsWith("ready ")) << ready.toStdString();
        port = ready.mid(6);
        StartRelay();
    }

    // The card straight at its port, or through the relay.
    QByteArray Port(bool throughRelay) const {
        return throughRelay ? QByteArray::number(relay->Port()) : port;
    }
    QStringList Send(bool throughRelay = false) const {
        return {"send", project, "--udp", "127.0.0.1:" + Port(throughRelay), "--work", work};
    }
    QStringList GroupSend(bool throughRelay = false) const {
        return {"group",
                "send",
                project,
                "--work",
                work,
                "--card",
                "0=127.0.0.1:" + Port(throughRelay)};
    }

    // Starts `first` and stops it once the card holds its connect's answer,
    // which the card then sends on; then runs `second` to its end and gives
    // its last line.
    QJsonObject SecondWhileFirstHolds(QProcess& first, const QStringList& firstArgs,
                                      const QStringList& secondArgs, int& secondExit) {
        first.start(VORLENTA_PROBE, firstArgs);
        EXPECT_TRUE(testsupport::AwaitCardLine(card, "holding 1"));
        EXPECT_TRUE(testsupport::StopAndAwaitStopped(first));
        card.write("release\n");
        EXPECT_TRUE(testsupport::WaitForWritten(card, "the card"));
        QProcess second;
        second.start(VORLENTA_PROBE, secondArgs);
        const QJsonObject last = LastLine(second);
        secondExit = second.exitCode();
        return last;
    }

    // The commands the card received, once it ended (the first still stopped,
    // so all came before): the first's connect (once more, should the first
    // have tried again before it stood still) and, were the lock not taken,
    // what the second sent on after its answered connect.
    std::vector<int> EndCardAndReadCommands(QProcess& first) {
        card.closeWriteChannel();
        EXPECT_TRUE(testsupport::WaitForEnd(card, "the card, its input closed"));
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
        EXPECT_TRUE(testsupport::WaitForEnd(first, "the first probe, killed"));
        QFile json(dump);
        EXPECT_TRUE(json.open(QIODevice::ReadOnly));
        std::vector<int> commands;
        for (const auto& c : QJsonDocument::fromJson(json.readAll()).object()["commands"].toArray())
            commands.push_back(c.toInt());
        return commands;
    }

    QTemporaryDir dir;
    const QString project = dir.filePath("p.xml");
    const QString work = dir.filePath("work");
    const QString dump = dir.filePath("card.json");
    QProcess card;
    QByteArray port;
    // Counts what the second sends the card.
    std::shared_ptr<std::atomic<int>> relayed = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<testsupport::DelayingRelay> relay;

    void StartRelay() {
        testsupport::DelayingRelay::Rules rules;
        rules.drop = [relayed = relayed](std::span<const uint8_t>) {
            ++*relayed;
            return false;
        };
        relay = std::make_unique<testsupport::DelayingRelay>(static_cast<uint16_t>(port.toUInt()),
                                                             rules);
    }
};

TEST_F(ProbeGroupSendLock, AGroupSendWhileASendHoldsTheCardIsToldBusy) {
    QProcess first;
    int exit = -1;
    const QJsonObject said = SecondWhileFirstHolds(first, Send(), GroupSend(true), exit);
    EXPECT_EQ(exit, 1);
    EXPECT_EQ(said["result"].toString(), "failed");
    EXPECT_TRUE(TellsBusy(said["status"].toString().toStdString()))
        << said["status"].toString().toStdString();
    for (const int command : EndCardAndReadCommands(first))
        EXPECT_EQ(command, 0x01) << "the card saw only the first's connect";
    EXPECT_EQ(*relayed, 0) << "the second sent to the card";
}

TEST_F(ProbeGroupSendLock, ASendWhileAGroupSendHoldsTheCardIsToldBusy) {
    QProcess first;
    int exit = -1;
    const QJsonObject said = SecondWhileFirstHolds(first, GroupSend(), Send(true), exit);
    EXPECT_EQ(exit, 1);
    EXPECT_EQ(said["result"].toString(), "failed");
    EXPECT_TRUE(TellsBusy(said["message"].toString().toStdString()))
        << said["message"].toString().toStdString();
    EXPECT_EQ(said["sectors_sent"].toInt(), 0);
    for (const int command : EndCardAndReadCommands(first))
        EXPECT_EQ(command, 0x01) << "the card saw only the first's connect";
    EXPECT_EQ(*relayed, 0) << "the second sent to the card";
}

}  // namespace

#endif
