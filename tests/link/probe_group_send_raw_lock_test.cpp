// `probe group send` and `probe send` to one card at once, from two processes,
// both by raw Ethernet across a veth pair into a network namespace the test
// makes (root only; skipped with its reason elsewhere). Raw Ethernet holds no
// port: the two meet only at the card's lock, which both take by the card's
// MAC. Whichever comes second says the card is busy and sends nothing; the
// card, which holds its answer to the first's connect until the first stands
// still and then goes on hearing what comes, sees the first's connect alone.
#if defined(VORLENTA_PROBE) && defined(CARDSIM_PROGRAM)

#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "../support/probe_send_lines.h"
#include "../support/process_wait.h"
#include "../support/qmd_project.h"
#include "../support/qt_app.h"
#include "../support/veth_namespace.h"
#include "link/reply_record_keeper.h"

namespace {

constexpr char kCardMac[] = "02:11:22:33:44:79";

enum class Probe { Send, GroupSend };

struct Order {
    const char* name;
    Probe first;
    Probe second;
};

class ProbeGroupSendRawLock : public testing::TestWithParam<Order> {
  protected:
    QStringList Args(Probe probe) const {
        if (probe == Probe::Send)
            return {"send", project, "--adapter", veth.hostEnd, "--work", work};
        return {"group", "send", project, "--work", work, "--adapter", "0=" + veth.hostEnd};
    }

    QTemporaryDir dir;
    const QString project = dir.filePath("p.xml");
    const QString work = dir.filePath("work");
    const QString dump = dir.filePath("card.json");
    testsupport::VethNamespace veth{"gr"};
};

TEST_P(ProbeGroupSendRawLock, TheSecondIsToldTheCardIsBusyAndSendsNothing) {
    testsupport::EnsureQtApp<QCoreApplication>();
    if (const std::string why = veth.Create(); !why.empty()) GTEST_SKIP() << why;
    core::Scrn screen = testsupport::QmdScreen();
    screen.TS = "MAC";
    screen.BD = kCardMac;
    screen.TSMM = "888888";
    ASSERT_TRUE(testsupport::WriteQmdProject(project.toStdString(), std::move(screen), 4));

    // The card holds its answer to the first request.
    QProcess card;
    ASSERT_TRUE(testsupport::StartCardInNamespace(
        card, veth, CARDSIM_PROGRAM, {"--mac", kCardMac, "--fault", "held=1", "--dump", dump}))
        << card.readAllStandardError().toStdString();

    QProcess first;
    first.start(VORLENTA_PROBE, Args(GetParam().first));
    ASSERT_TRUE(testsupport::AwaitCardLine(card, "holding 1"))
        << first.readAllStandardOutput().toStdString();
    // The first holds the card and stands still however long the second takes.
    ASSERT_TRUE(testsupport::StopAndAwaitStopped(first));
    card.write("release\n");
    ASSERT_TRUE(testsupport::WaitForWritten(card, "the card"));

    QProcess second;
    second.start(VORLENTA_PROBE, Args(GetParam().second));
    const QJsonObject said = testsupport::ProbeSendResult(second);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(said["result"].toString(), "failed");
    const QString text = said[GetParam().second == Probe::Send ? "message" : "status"].toString();
    EXPECT_NE(text.toStdString().find(cardlink::CardBusy(kCardMac)), std::string::npos)
        << text.toStdString();

    card.closeWriteChannel();
    ASSERT_TRUE(testsupport::WaitForEnd(card, "the card, its input closed"));
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
    EXPECT_TRUE(testsupport::WaitForEnd(first, "the first probe, killed"));
    QFile json(dump);
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    std::vector<int> commands;
    for (const auto& c : QJsonDocument::fromJson(json.readAll()).object()["commands"].toArray())
        commands.push_back(c.toInt());
    // The first may have tried its connect again before it stood still.
    ASSERT_FALSE(commands.empty());
    for (const int command : commands)
        EXPECT_EQ(command, 0x01) << "the card saw only the first's connect";
}

INSTANTIATE_TEST_SUITE_P(
    EitherOrder, ProbeGroupSendRawLock,
    testing::Values(Order{"GroupSendWhileASendHolds", Probe::Send, Probe::GroupSend},
                    Order{"SendWhileAGroupSendHolds", Probe::GroupSend, Probe::Send}),
    [](const testing::TestParamInfo<Order>& info) { return std::string(info.param.name); });

}  // namespace

#endif
