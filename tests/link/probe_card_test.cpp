// The probe's card commands, run as a separate program against a simulated
// card served over UDP on loopback.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "../support/process_wait.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "link/card_time.h"

namespace {

// In this project, screen 0 is bound to a card; screen 1 has no card and an address that is not a
// number.
const QString kProject = VORLENTA_FIXTURES "/cards/bound_screen.qm";

struct ProbeRun {
    int status = -1;
    QJsonObject json;
};

class ProbeCardTest : public testing::Test {
  protected:
    // Unless withLink is false, the probe is pointed at the simulated card's UDP port. Its whole
    // standard output is read as one JSON object, and status is the exit code once the probe has
    // ended.
    ProbeRun Run(QStringList args, bool withLink = true) {
        if (withLink) args << "--udp" << QString("127.0.0.1:%1").arg(server.Port());
        QProcess process;
        process.start(VORLENTA_PROBE, args);
        const int status =
            testsupport::ExitCodeAtEnd(process, testsupport::CommandText("probe", args));
        return {status, QJsonDocument::fromJson(process.readAllStandardOutput()).object()};
    }
    cardsim::CardSimulator card;
    // Port 0 lets the system pick a free port, which Run reads back through server.Port().
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
};

TEST_F(ProbeCardTest, CalibrateAndMaintenanceCommandsReportTheCardsAnswers) {
    ASSERT_TRUE(server.Running());
    // A fixed --at time makes the clock that the card stores comparable with the expected bytes.
    ProbeRun r = Run({"card", "calibrate", kProject, "0", "--at", "2026-12-10 21:04:28"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.json["message"].toString(), "校验成功");
    EXPECT_EQ(card.Clock(), (std::array<uint8_t, 7>{0x1C, 0x04, 0x15, 0x0A, 0x05, 0x0C, 0x1A}));

    r = Run({"card", "maint", "version", kProject, "0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.json["version"].toString(), "QM-SIM V1.00");

    r = Run({"card", "maint", "uart", kProject, "0"});
    EXPECT_EQ(r.json["message"].toString(), "设置成功!");
    EXPECT_TRUE(card.UartEnabled());

    // Silencing the replies to command 0x12 makes the memory query time out, which gives exit
    // status 1 and ok set to false.
    card.SetFaults({.silent = 100, .onlyCode = 0x12});
    r = Run({"card", "maint", "memory", kProject, "0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.json["ok"].toBool());
    EXPECT_EQ(r.json["message"].toString(), "通讯超时!");
}

TEST_F(ProbeCardTest, SettingsWrittenAreReadBack) {
    ASSERT_TRUE(server.Running());
    ProbeRun r = Run({"card", "settings-write", kProject, "0"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.json["message"].toString(), "加载成功!");
    r = Run({"card", "settings-read", kProject, "0"});
    EXPECT_EQ(r.status, 0);
    // 512 bytes of settings, each printed as two hex digits, give 1024 characters.
    EXPECT_EQ(r.json["hex"].toString().size(), 1024);
    const QJsonObject screen = r.json["screen"].toObject();
    EXPECT_EQ(screen["w"].toVariant().toString(), "256");
    EXPECT_EQ(screen["IP"].toString(), "192.168.1.253");
    EXPECT_EQ(screen["sd_size"].toString(), "2000");
}

TEST_F(ProbeCardTest, RefusalsAndBadArguments) {
    ASSERT_TRUE(server.Running());
    // The second screen has no card bound and an address that is no number.
    ProbeRun r = Run({"card", "calibrate", kProject, "1", "--at", "2026-12-10 21:04:28"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.json["message"].toString(), "显示屏没有绑定控制卡,请先绑定!");
    r = Run({"card", "settings-write", kProject, "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.json["message"].toString(), "显示屏“显示屏二”的内网IP地址：“x”不是有效的整数值");
    // Both refusals come before anything is sent, so the card has received no command at all.
    EXPECT_TRUE(card.ReceivedCommands().empty());
    // Exit status 64 marks arguments the probe rejects, here a maintenance command it refuses and
    // a calibration without --at.
    EXPECT_EQ(Run({"card", "maint", "reboot", kProject, "0"}).status, 64);
    EXPECT_EQ(Run({"card", "calibrate", kProject, "0"}).status, 64);  // no --at
}

TEST_F(ProbeCardTest, DiscoveryOverUdpNamesTheCardByItsAddress) {
    ASSERT_TRUE(server.Running());
    // Run adds --udp, so discovery only reaches the one simulated card, and the probe reports it
    // as found and bound.
    const ProbeRun r = Run({"card", "discover"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.json["outcome"].toString(), "只发现一个控制卡,已绑定");
    EXPECT_EQ(r.json["cards"].toArray().size(), 1);
}

}  // namespace

#endif  // VORLENTA_PROBE
