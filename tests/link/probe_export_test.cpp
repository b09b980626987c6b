// The probe's clock-file, serial-monitor and SRAM-test commands, run as a
// separate program: the clock file in a folder, the monitor on a
// pseudo-terminal with a fake card, the SRAM test against a developer card
// served over UDP on loopback.
#ifdef VORLENTA_PROBE

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "../support/process_wait.h"
#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "link/comm_package_framing.h"

namespace {

const QString kProject = VORLENTA_FIXTURES "/cards/bound_screen.qm";

struct ProbeResult {
    int status = -1;
    QJsonObject json;
};

// Runs the probe to its end and reads its whole standard output as one JSON object. The status is
// the exit code.
ProbeResult Probe(const QStringList& args) {
    QProcess process;
    process.start(VORLENTA_PROBE, args);
    const int status = testsupport::ExitCodeAtEnd(process, testsupport::CommandText("probe", args));
    return {status, QJsonDocument::fromJson(process.readAllStandardOutput()).object()};
}

// The time is written to time.txt in the given folder, taken either from seven texts or from an
// --at clock.
TEST(ProbeExportTime, FromTheTextsOrTheClock) {
    QTemporaryDir dir;
    ProbeResult r = Probe(
        {"export", "time", dir.path(), "--texts", "2011", "10", "19", "12", "28", "00", "三"});
    ASSERT_EQ(r.status, 0);
    // The last field is the weekday counted from Sunday as 1. 三 (Wednesday) gives 4, and
    // 2026-12-13, a Sunday, gives 1 below.
    EXPECT_EQ(r.json["text"].toString(), "2011-10-19-12-28-00-4");
    EXPECT_EQ(r.json["file"].toString(), dir.filePath("time.txt"));
    r = Probe({"export", "time", dir.path(), "--at", "2026-12-13 07:08:09"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.json["text"].toString(), "2026-12-13-07-08-09-1");
    QFile file(dir.filePath("time.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "2026-12-13-07-08-09-1");
    // With neither --texts nor --at the arguments are rejected with 64 before the folder is looked
    // at. With --at the missing folder is reached and creating the file fails with status 1.
    r = Probe({"export", "time", dir.filePath("missing")});
    EXPECT_EQ(r.status, 64);
    r = Probe({"export", "time", dir.filePath("missing"), "--at", "2026-12-13 07:08:09"});
    EXPECT_EQ(r.status, 1);
    // The error names the folder and adds the system's reason for the failure.
    EXPECT_EQ(r.json["error"].toString(), "创建文件失败,请选择盘符!\n文件夹“" +
                                              dir.filePath("missing") + "”：没有那个文件或目录");
}

// openpty gives a terminal pair. The probe opens the slave end by its name, and the test plays the
// card on the master end.
TEST(ProbeSerialMonitor, ListsTheCardsPackagesAndSendsOurs) {
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    QProcess process;
    process.start(VORLENTA_PROBE, {"serial", "monitor", "--port", name, "--send", "01AA", "--send",
                                   "", "--listen", "1500"});
    // The card's three packages are written only after the probe's own package has been read, so
    // the probe must already be running and sending.
    ASSERT_TRUE(testsupport::WaitForStart(process, "probe serial monitor"));
    // The card reads our package, then answers with two of its own and an empty one.
    std::vector<uint8_t> got;
    const std::vector<uint8_t> expected =
        cardlink::EncodePackage(std::vector<uint8_t>{0x01, 0xAA}, cardlink::kCardSerialMarks, 2048);
    // Reads whatever is waiting, polling 50 ms at a time. It stops once enough bytes for the
    // expected package have arrived, or once the probe has ended and cannot send more.
    EXPECT_TRUE(testsupport::WaitFor(
        "the probe's package on the port",
        [&] {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                uint8_t buffer[256];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0) got.insert(got.end(), buffer, buffer + n);
            }
            return got.size() >= expected.size() || process.state() == QProcess::NotRunning;
        },
        [&] { return std::to_string(got.size()) + " bytes"; }));
    // Only as many bytes as the expected package holds are compared, so further bytes on the port
    // do not fail the test.
    EXPECT_EQ(
        std::vector<uint8_t>(got.begin(), got.begin() + std::min(got.size(), expected.size())),
        expected);
    std::vector<uint8_t> wire;
    // Three packages go to the probe: three bytes, none, and one byte. Its "lines" list only the
    // two non-empty ones, as spaced uppercase hex.
    for (const std::vector<uint8_t>& p : {std::vector<uint8_t>{0x01, 0x0A, 0xFF}, {}, {0x02}}) {
        const auto encoded = cardlink::EncodePackage(p, cardlink::kCardSerialMarks, 2048);
        wire.insert(wire.end(), encoded.begin(), encoded.end());
    }
    ASSERT_EQ(::write(master, wire.data(), wire.size()), static_cast<ssize_t>(wire.size()));
    EXPECT_EQ(testsupport::ExitCodeAtEnd(process, "probe serial monitor"), 0);
    const QJsonObject json = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    EXPECT_EQ(json["lines"].toArray(), (QJsonArray{"01 0A FF", "02"}));
    ::close(master);
    ::close(slave);

    // Opening a port that does not exist fails with status 1. The error is prefixed with the
    // device's name.
    const ProbeResult r = Probe({"serial", "monitor", "--port", "/dev/no-such-port-vorlenta"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.json["error"].toString().startsWith("RvCommDevice1: "))
        << r.json["error"].toString().toStdString();
    EXPECT_EQ(Probe({"serial", "monitor"}).status, 64);
    // "0G" is not hex, so it is rejected as an argument error before the port is used.
    EXPECT_EQ(Probe({"serial", "monitor", "--port", name, "--send", "0G"}).status, 64);
}

TEST(ProbeSramTest, AgainstADeveloperCard) {
    testsupport::EnsureQtApp<QCoreApplication>();
    // The SRAM test needs a card built as a developer card.
    cardsim::CardSimulator card({.developer = true});
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
    ASSERT_TRUE(server.Running());
    QTemporaryDir dir;
    const QString picture = dir.filePath("64_32.bmp");
    // A black 64×32 picture is expected to go out as two blocks.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::black);
    ASSERT_TRUE(image.save(picture));
    const QString udp = QString("127.0.0.1:%1").arg(server.Port());
    // The test waits 100 ms for each reply, as the card is read: a machine
    // busy with other tests may miss one, so a timed-out run is tried again.
    ProbeResult r;
    for (int attempt = 0; attempt < 3; ++attempt) {
        r = Probe({"dev", "sram-test", kProject, "0", "--picture", picture, "--udp", udp});
        if (r.status == 0) break;
    }
    EXPECT_EQ(r.status, 0) << QJsonDocument(r.json).toJson().toStdString();
    EXPECT_TRUE(r.json["ok"].toBool());
    EXPECT_EQ(r.json["blocks"].toInt(), 2);
    EXPECT_TRUE(r.json["message"].toString().startsWith("所用时间"));
    EXPECT_TRUE(r.json["message"].toString().endsWith("秒。"));

    QImage wide(1001, 16, QImage::Format_RGB32);  // a plane of 16016 bytes
    wide.fill(Qt::white);
    ASSERT_TRUE(wide.save(picture));
    // The card's count before the run shows that the refused wide picture sends nothing at all.
    const size_t before = card.Received().size();
    r = Probe({"dev", "sram-test", kProject, "0", "--picture", picture, "--udp", udp});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.json["ok"].toBool());
    EXPECT_EQ(card.Received().size(), before);
    // Leaving out --picture is an argument error.
    EXPECT_EQ(Probe({"dev", "sram-test", kProject, "0", "--udp", udp}).status, 64);
}

}  // namespace

#endif
