// The probe's frame link and unattended mode, run as separate programs
// against a card on loopback, as outside checks run them.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include "../support/card_wait.h"
#include "../support/process_wait.h"
#include "../support/qt_app.h"
#include "../support/screen_project.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"

namespace {

// Each test gets its own temporary folder holding the project file and a led folder for the
// bitmaps, plus a simulated card on a free loopback port.
class ProbeFrameLinkTest : public testing::Test {
  protected:
    ProbeFrameLinkTest() {
        testsupport::EnsureQtApp<QCoreApplication>();
        project = dir.filePath("screens.qm");
        led = dir.filePath("led");
        QDir().mkpath(led);
    }
    void Screens(const std::vector<testsupport::ProjectScreen>& screens) {
        ASSERT_TRUE(testsupport::WriteScreenProject(project, screens));
    }
    // The bitmap is stored as led/<name>.bmp, where the name is the screen's name; the default
    // size is 64×16.
    void Bitmap(const QString& name, const QColor& colour, int w = 64, int h = 16) {
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(colour);
        ASSERT_TRUE(image.save(led + "/" + name + ".bmp", "BMP"));
    }
    QString Card() const { return QString("127.0.0.1:%1").arg(server.Port()); }

    struct Run {
        int status = -1;
        std::vector<QJsonObject> lines;
        QByteArray all;
    };
    // Waits in 20 ms steps, so the test can go on answering the relay while the probe runs. If the
    // probe never ends the status stays -1. Stdout and stderr are kept together for failure
    // messages, and each non-empty stdout line is read as its own JSON object.
    Run Probe(const QStringList& args) {
        QProcess process;
        process.start(VORLENTA_PROBE, args);
        // The relay tests answer while the probe waits.
        const ::testing::AssertionResult ended = testsupport::WaitFor(
            testsupport::CommandText("probe", args) + " to end",
            [&] { return process.waitForFinished(20) || process.state() == QProcess::NotRunning; });
        EXPECT_TRUE(ended);
        Run run;
        run.status = ended ? process.exitCode() : -1;
        const QByteArray out = process.readAllStandardOutput();
        run.all = out + process.readAllStandardError();
        for (const QByteArray& line : out.split('\n'))
            if (!line.isEmpty()) run.lines.push_back(QJsonDocument::fromJson(line).object());
        return run;
    }

    QTemporaryDir dir;
    QString project;
    QString led;
    cardsim::CardSimulator card;
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
};

TEST_F(ProbeFrameLinkTest, BitmapToACardOverUdp) {
    Screens({{"显示屏", "同步+单色(桌面)"}});
    Bitmap("显示屏", Qt::red);
    const Run r = Probe({"frame-link", project, "0", "--led-dir", led, "--udp", Card()});
    EXPECT_EQ(r.status, 0) << r.all.toStdString();
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_TRUE(r.lines[0]["ok"].toBool());
    EXPECT_EQ(r.lines[0]["status"].toString(), "");
    EXPECT_EQ(r.lines[0]["frames_sent"].toInt(), 5);  // 01, 14, 09, one block, 04
    // Waits until the card has swapped in at least one frame; the frame must then be non-zero.
    EXPECT_TRUE(testsupport::SwapsReach(card, 1));
    EXPECT_NE(card.ShownFrame(0, 1024), std::vector<uint8_t>(1024, 0));
}

TEST_F(ProbeFrameLinkTest, FailuresAndBadArguments) {
    // The second screen adds a card model, a 16-scan setting, its size, an IP link and the
    // password 123456.
    Screens({{"显示屏", "同步+单色(桌面)"},
             {"密码屏", "同步+单色(桌面)", "QM-E", "16扫", 64, 16, "IP", "123456"}});
    // No bitmap: nothing sent, no status.
    Run r = Probe({"frame-link", project, "0", "--led-dir", led, "--udp", Card()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lines.at(0)["status"].toString(), "");
    EXPECT_EQ(r.lines.at(0)["frames_sent"].toInt(), 0);
    EXPECT_TRUE(card.Received().empty());
    // The desktop offscreen: says so and sends nothing.
    r = Probe({"frame-link", project, "0", "--led-dir", led, "--desktop", "--udp", Card()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.lines.at(0)["status"].toString(), "");
    EXPECT_TRUE(card.Received().empty());
    // A wrong password: connect and password query only.
    Bitmap("密码屏", Qt::red);
    r = Probe({"frame-link", project, "1", "--led-dir", led, "--udp", Card()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lines.at(0)["status"].toString(), "通讯密码验证失败!");
    EXPECT_EQ(r.lines.at(0)["frames_sent"].toInt(), 2);
    EXPECT_EQ(card.Swaps(), 0);

    // Each of these is rejected with status 64: a missing --led-dir, a missing screen index, both
    // --udp and --relay, a card address of "nowhere", unattended mode missing arguments the probe
    // requires, and negative ticks.
    for (const QStringList& bad :
         {QStringList{"frame-link", project, "0"},
          QStringList{"frame-link", project, "--led-dir", led},
          QStringList{"frame-link", project, "0", "--led-dir", led, "--udp", Card(), "--relay",
                      Card()},
          QStringList{"frame-link", project, "0", "--led-dir", led, "--udp", "nowhere"},
          QStringList{"unattended", project, "--led-dir", led},
          QStringList{"unattended", project, "--led-dir", led, "--ticks", "-1"}}) {
        EXPECT_EQ(Probe(bad).status, 64) << bad.join(' ').toStdString();
    }
}

TEST_F(ProbeFrameLinkTest, RelayLinkThroughAFakeRelayServer) {
    // With the KNW link type the probe asks a relay for the card's address instead of sending
    // straight to the card.
    Screens({{"显示屏", "同步+单色(桌面)", "QM-E", "16扫", 64, 16, "KNW"}});
    Bitmap("显示屏", Qt::red);
    QUdpSocket relay;
    ASSERT_TRUE(relay.bind(QHostAddress::LocalHost, 0));
    // The fake relay answers every datagram from its sender. The answer ends with the simulated
    // card's port, low byte first, so the probe goes on to the card through the address the relay
    // gave.
    QObject::connect(&relay, &QUdpSocket::readyRead, [&] {
        const QNetworkDatagram d = relay.receiveDatagram();
        QByteArray answer("0k\x7F\x00\x00\x01\x00", 7);
        answer.append(char(server.Port() & 0xFF)).append(char(server.Port() >> 8));
        relay.writeDatagram(answer, d.senderAddress(), d.senderPort());
    });
    const Run r = Probe({"frame-link", project, "0", "--led-dir", led, "--relay",
                         QString("127.0.0.1:%1").arg(relay.localPort())});
    EXPECT_EQ(r.status, 0) << r.all.toStdString();
    EXPECT_TRUE(r.lines.at(0)["ok"].toBool());
    EXPECT_TRUE(testsupport::SwapsReach(card, 1));
}

TEST_F(ProbeFrameLinkTest, UnattendedTicks) {
    Screens({{"显示屏", "同步+单色(桌面)"}});
    // Without led.ini in the led folder, unattended mode fails on its first tick and prints an
    // error line.
    Run r = Probe({"unattended", project, "--led-dir", led, "--ticks", "1"});
    EXPECT_EQ(r.status, 1);  // no led.ini
    EXPECT_TRUE(r.lines.at(0).contains("error"));

    // An empty led.ini is enough for unattended mode to run.
    QFile ini(led + "/led.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    Bitmap("显示屏", Qt::red);
    // Three ticks, 10 apart, print one line each. Only the first tick sends the bitmap; the later
    // two report no new content because nothing changed.
    r = Probe({"unattended", project, "--led-dir", led, "--ticks", "3", "--interval", "10", "--udp",
               Card()});
    EXPECT_EQ(r.status, 0) << r.all.toStdString();
    ASSERT_EQ(r.lines.size(), 3u);
    const char* labels[] = {"正在发送显示屏", "没有新内容!", "没有新内容!"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.lines[k]["tick"].toInt(), k);
        EXPECT_EQ(r.lines[k]["screen"].toInt(), 0);
        EXPECT_EQ(r.lines[k]["label"].toString(), QString(labels[k]));
        EXPECT_EQ(r.lines[k]["sent"].toBool(), k == 0);
    }
    EXPECT_TRUE(testsupport::SwapsReach(card, 1));
}

}  // namespace

#endif  // VORLENTA_PROBE
