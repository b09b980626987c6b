// The probe's relay login, run as a separate program against a fake relay
// server on loopback.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include "../support/process_wait.h"
#include "platform/gbk.h"

namespace {

// Plays a relay server on a loopback UDP socket and runs the probe's `relay login` as a child
// process against it. SetUp copies a fixture project with screen 0 given a user and password and
// screen 1 given a user name too long to send. Login waits for the probe's datagram or its exit,
// keeps what arrived, answers the sender from the same socket if there is an answer, then reads
// the exit code and parses standard output as JSON. The tests check the datagram's text, how each
// answer is reported, silence, the too-long refusal and bad arguments.
constexpr char kPassword[] = "s3cret-Pw";

class ProbeRelayTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Port 0 lets the system pick a free port; Relay() reads it back.
        ASSERT_TRUE(relay.bind(QHostAddress::LocalHost, 0));
        QFile in(VORLENTA_FIXTURES "/cards/bound_screen.qm");
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(in.readAll());
        // Screen 0 logs in as 操作员; screen 1's user name is too long to send.
        text.replace(text.indexOf("USER=\"\" USER_MM=\"\""), 18,
                     QString("USER=\"操作员\" USER_MM=\"%1\"").arg(kPassword));
        // This runs after the first replace, so the first empty `USER=""` (7 characters) left is
        // screen 1's.
        text.replace(text.indexOf("USER=\"\""), 7, "USER=\"" + QString(120, 'u') + "\"");
        project = dir.filePath("relay.qm");
        QFile out(project);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }

    struct Run {
        int status = -1;
        QJsonObject json;
        QByteArray login;  // what the relay received
        QByteArray all;    // standard output and error
    };

    // Runs the probe; the relay answers `answer` (nothing when empty).
    Run Login(QStringList args, const QByteArray& answer) {
        const QStringList command = QStringList{"relay", "login", project} + args;
        QProcess process;
        process.start(VORLENTA_PROBE, command);
        Run run;
        // Ending the wait on process exit keeps a probe that sends nothing, like the refused
        // screen 1, from running out the wait.
        EXPECT_TRUE(testsupport::WaitFor("the probe's login at the relay", [&] {
            return relay.hasPendingDatagrams() || process.state() == QProcess::NotRunning;
        }));
        if (relay.hasPendingDatagrams()) {
            const QNetworkDatagram d = relay.receiveDatagram();
            run.login = d.data();
            // With no answer the relay stays silent, so the probe runs into its own timeout.
            if (!answer.isEmpty()) relay.writeDatagram(answer, d.senderAddress(), d.senderPort());
        }
        run.status =
            testsupport::ExitCodeAtEnd(process, testsupport::CommandText("probe", command));
        const QByteArray out = process.readAllStandardOutput();
        run.all = out + process.readAllStandardError();
        // Only standard output is parsed; standard error would spoil the JSON.
        run.json = QJsonDocument::fromJson(out).object();
        return run;
    }

    QString Relay() const { return QString("127.0.0.1:%1").arg(relay.localPort()); }

    QTemporaryDir dir;
    QUdpSocket relay;
    QString project;
};

TEST_F(ProbeRelayTest, AnswersOfTheRelayServer) {
    // The same seven bytes follow each two-letter prefix; only the "xk" case expects an address
    // and port back, the others expect an empty address and port 0.
    const QByteArray endpoint("\xC0\xA8\x01\x0A\x00\x90\x1F", 7);
    struct Case {
        QByteArray answer;
        int status;
        const char* message;
        const char* address;
        int port;
    };
    const Case cases[] = {
        {"xk" + endpoint, 0, "登陆成功!", "192.168.1.10", 8080},
        {"nx" + endpoint, 1, "控制卡不在线,请确认控制卡网络参数是否正确!", "", 0},
        {"er" + endpoint, 1, "用户名或密码错误!", "", 0},
    };
    for (const Case& c : cases) {
        const Run r = Login({"0", "--relay", Relay()}, c.answer);
        // The datagram holds the GBK user name, the password and a MAC, joined by colons.
        EXPECT_EQ(r.login, QByteArray::fromStdString(platform::ToGbk("操作员")) +
                               ":s3cret-Pw:00:11:22:33:44:55");
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_EQ(r.json["ok"].toBool(), c.status == 0);
        EXPECT_EQ(r.json["message"].toString(), QString(c.message));
        EXPECT_EQ(r.json["card_address"].toString(), QString(c.address));
        EXPECT_EQ(r.json["card_port"].toInt(), c.port);
        // The password goes out in the datagram yet must never be printed on either stream.
        EXPECT_FALSE(r.all.contains(kPassword));
    }
}

TEST_F(ProbeRelayTest, SilenceRefusalAndBadArguments) {
    // An empty answer with `--wait 300` leaves the relay silent, yet the login datagram still went
    // out.
    Run r = Login({"0", "--relay", Relay(), "--wait", "300"}, {});
    EXPECT_FALSE(r.login.isEmpty());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.json["message"].toString(), "通讯超时!");
    EXPECT_EQ(r.json["card_address"].toString(), "");
    EXPECT_EQ(r.json["card_port"].toInt(), 0);

    QProcess process;
    // Screen 1's 120-character user name pushes the login past the 100-byte limit, so the probe
    // refuses before sending.
    process.start(VORLENTA_PROBE, {"relay", "login", project, "1", "--relay", Relay()});
    EXPECT_EQ(testsupport::ExitCodeAtEnd(process, "probe relay login"), 1);
    // What the probe sent over loopback is there by its end: nothing went out.
    EXPECT_FALSE(relay.hasPendingDatagrams());
    EXPECT_EQ(
        QJsonDocument::fromJson(process.readAllStandardOutput()).object()["message"].toString(),
        "用户名、密码和绑定的控制卡合计超过100字节!");

    // No relay, no port, a port above 65535, a non-numeric screen and a negative wait each must
    // end with 64, the usage-error code of sysexits.
    for (const QStringList& bad : {QStringList{"0"}, QStringList{"0", "--relay", "127.0.0.1"},
                                   QStringList{"0", "--relay", "127.0.0.1:70000"},
                                   QStringList{"x", "--relay", "127.0.0.1:9"},
                                   QStringList{"0", "--relay", "127.0.0.1:9", "--wait", "-1"}}) {
        QProcess p;
        p.start(VORLENTA_PROBE, QStringList{"relay", "login", project} + bad);
        EXPECT_EQ(testsupport::ExitCodeAtEnd(p, "probe relay login"), 64)
            << bad.join(' ').toStdString();
    }
}

}  // namespace

#endif
