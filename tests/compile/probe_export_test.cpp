// probe export udisk and probe export sd: the bytes of probe compile copied to
// the U-disk folder or placed at the card offset of an image file; a target
// that is no removable whole disk is refused with nothing written.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <sstream>

#include "../support/probe_run.h"
#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "compile_fixture.h"
#include "core/project_xml_file.h"

namespace compiletest {
namespace {

// Fixture whose project is always one screen with one static-text window; each test builds that
// project through an export path and checks the result against the bytes probe compile gives for
// the same project and the same stated time.
class ProbeExportTest : public CompileTest {
  protected:
    // Writes the tree to Work()/p.xml, overwriting an earlier save; EXPECT rather than ASSERT lets
    // the test go on, so a failed save shows up later as a failed probe run.
    QString SaveProject() {
        auto& screen = AddScreen();
        AddWindow(AddProgram(screen), core::WindowCommand::StaticText);
        const auto path = Work() / "p.xml";
        EXPECT_TRUE(core::WriteProjectXmlFile(tree_.Tree(), path.string()).ok());
        return QString::fromStdString(path.string());
    }
    QString Q(const std::filesystem::path& path) const {
        return QString::fromStdString(path.string());
    }
    static QJsonObject Json(const std::string& out) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    }
    // The reference: the file probe compile builds at the same time.
    std::vector<uint8_t> Compiled(const QString& project) {
        // The same kAt as the export runs, so the reference and the exported data are built for
        // one stated time and can be compared byte for byte.
        const auto run = testsupport::RunProbe(
            VORLENTA_PROBE, {"compile", project, Q(OutPath()), "--at", kAt, "--work", Q(Work())});
        EXPECT_EQ(run.status, 0) << run.out;
        // Reads back OutPath(), which each call overwrites.
        return ReadBytes(OutPath());
    }
    static constexpr const char* kAt = "2026-01-02 03:04:05";
};

TEST_F(ProbeExportTest, UdiskGetsTheCompiledBytesAsLedqmt) {
    const QString project = SaveProject();
    const auto expected = Compiled(project);
    ASSERT_FALSE(expected.empty());
    const auto drive = Work() / "usb";
    std::filesystem::create_directories(drive);
    const auto run = testsupport::RunProbe(
        VORLENTA_PROBE, {"export", "udisk", project, Q(drive), "--at", kAt, "--work", Q(Work())});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Json(run.out)["file"].toString(), Q(drive / "ledqmt.bin"));
    // The sector count is the file size in 512-byte sectors, for example a 1024-byte file gives 2.
    EXPECT_EQ(Json(run.out)["sectors"].toInt(), static_cast<int>(expected.size() / 512));
    EXPECT_EQ(ReadBytes(drive / "ledqmt.bin"), expected);
    // Exactly one entry in the folder: the export leaves no temporary or extra file beside
    // ledqmt.bin.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive), {}), 1);
}

TEST_F(ProbeExportTest, SdImageHoldsTheFileAtTheCardOffset) {
    const QString project = SaveProject();
    const auto expected = Compiled(project);
    const auto image = Work() / "card.img";
    const auto run = testsupport::RunProbe(
        VORLENTA_PROBE,
        {"export", "sd", project, Q(image), "--at", kAt, "--image", "--work", Q(Work())});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Json(run.out)["target"].toString(), Q(image));
    EXPECT_EQ(Json(run.out)["sectors"].toInt(), static_cast<int>(expected.size() / 512));
    const auto bytes = ReadBytes(image);
    // 1966080 is 3840 × 512, so the data begins at sector 3840, the same sector the group-send
    // tests read from the simulated cards.
    ASSERT_EQ(bytes.size(), 1966080 + expected.size());
    EXPECT_TRUE(
        std::all_of(bytes.begin(), bytes.begin() + 1966080, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + 1966080));
}

TEST_F(ProbeExportTest, SdWithoutImageRefusesAnythingButAnOfferedDisk) {
    const QString project = SaveProject();
    const auto plain = Work() / "not-a-disk";
    std::ofstream(plain) << "keep";
    // A regular file, a character device and a partition are each refused with the same message.
    for (const QString& target : {Q(plain), QString("/dev/null"), QString("/dev/sda1")}) {
        const auto run = testsupport::RunProbe(
            VORLENTA_PROBE, {"export", "sd", project, target, "--work", Q(Work())});
        EXPECT_EQ(run.status, 1) << target.toStdString();
        EXPECT_EQ(Json(run.out)["error"].toString(), "只能写入没有挂载任何分区的可移动整个磁盘");
    }
    // Still the four bytes of "keep": the refusal wrote nothing to the target.
    EXPECT_EQ(std::filesystem::file_size(plain), 4u);
    // With no target the command line itself is wrong, and that exit is 64, not the refusal's 1.
    EXPECT_EQ(testsupport::RunProbe(VORLENTA_PROBE, {"export", "sd", project}).status, 64);
}

TEST_F(ProbeExportTest, GroupSendDeliversEachProgramScreenToItsCard) {
    testsupport::EnsureQtApp<QCoreApplication>();  // the cards' sockets
    // The middle screen is a synchronous desktop mode, which group send passes over; screens 0 and
    // 2 are the offline ones.
    for (const char* mode : {"脱机+单色", "同步+单色(桌面)", "脱机+单色"}) {
        auto& screen = AddScreen(mode);
        screen.Screen()->TSMM = "888888";  // the simulated card's password
        AddWindow(AddProgram(screen), core::WindowCommand::StaticText);
    }
    const auto path = Work() / "group.xml";
    ASSERT_TRUE(core::WriteProjectXmlFile(tree_.Tree(), path.string()).ok());
    cardsim::CardSimulator first, second;
    // Port 0 lets the system choose a free port; Port() then gives the one bound, which the --card
    // arguments pass on.
    cardsim::UdpCardServer a{first, "127.0.0.1", 0}, b{second, "127.0.0.1", 0};
    ASSERT_TRUE(a.Running() && b.Running());
    const auto run = testsupport::RunProbe(
        VORLENTA_PROBE, {"group", "send", Q(path), "--at", kAt, "--work", Q(Work()), "--card",
                         QString("0=127.0.0.1:%1").arg(a.Port()), "--card",
                         QString("2=127.0.0.1:%1").arg(b.Port())});
    EXPECT_EQ(run.status, 0) << run.out;
    std::vector<QJsonObject> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) lines.push_back(Json(line));
    // One JSON line per screen, in screen order.
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0]["result"].toString(), "done");
    EXPECT_EQ(lines[1]["result"].toString(), "skipped");
    EXPECT_EQ(lines[2]["result"].toString(), "done");
    EXPECT_EQ(lines[2]["status"].toString(), "正在发送屏");
    // Each card holds its own screen's file from sector 3840 on.
    for (const auto& [card, index] : {std::pair{&first, 0}, std::pair{&second, 2}}) {
        // The per-screen file the send leaves in the work folder's data folder, named by screen
        // index.
        const auto file = ReadBytes(Work() / "data" / ("显示屏" + std::to_string(index) + ".bin"));
        ASSERT_FALSE(file.empty());
        const auto sector = card->Sector(3840);
        ASSERT_TRUE(sector);
        // Compares the whole card sector with the start of the file, so the file must be at least
        // one sector long.
        EXPECT_TRUE(std::equal(sector->begin(), sector->end(), file.begin())) << index;
    }
}

TEST_F(ProbeExportTest, GroupSendPassesOverAScreenWhoseCardIsSilent) {
    testsupport::EnsureQtApp<QCoreApplication>();
    for (int i = 0; i < 2; ++i) {
        auto& screen = AddScreen();
        screen.Screen()->TSMM = "888888";
        AddWindow(AddProgram(screen), core::WindowCommand::StaticText);
    }
    const auto path = Work() / "group.xml";
    ASSERT_TRUE(core::WriteProjectXmlFile(tree_.Tree(), path.string()).ok());
    cardsim::CardSimulator silent, card;
    // The first card is set to stay silent, so every wait for it runs out.
    silent.SetFaults({.silent = 100000});
    cardsim::UdpCardServer a{silent, "127.0.0.1", 0}, b{card, "127.0.0.1", 0};
    // The silent card's waits all run out: they pass ten times faster.
    const auto run = testsupport::RunProbe(VORLENTA_PROBE,
                                           {"group", "send", Q(path), "--work", Q(Work()), "--card",
                                            QString("0=127.0.0.1:%1").arg(a.Port()), "--card",
                                            QString("1=127.0.0.1:%1").arg(b.Port())},
                                           10);
    // Exit 1 because one screen failed, yet the line check and the sector check below show the
    // other screen was still delivered.
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("\"result\":\"failed\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"result\":\"done\""), std::string::npos) << run.out;
    EXPECT_TRUE(card.Sector(3840).has_value());
}

TEST_F(ProbeExportTest, GroupSyncWalksTheScreens) {
    for (const char* mode : {"同步+单色(桌面)", "同步+双色(桌面)", "同步+单色(桌面)"})
        AddProgram(AddScreen(mode));
    const auto path = Work() / "sync.xml";
    ASSERT_TRUE(core::WriteProjectXmlFile(tree_.Tree(), path.string()).ok());
    const auto run =
        testsupport::RunProbe(VORLENTA_PROBE, {"group", "sync", Q(path), "--ticks", "5"});
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> walk;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        const auto json = Json(line);
        // A line without a "screen" key adds an empty string, which is why the stop entries read
        // as bare "stop".
        walk.push_back(json["action"].toString().toStdString() +
                       json["screen"].toString().toStdString());
    }
    // Screens are served one after another with a stop between them, and the walk goes back around
    // to screen 0 after screen 2.
    EXPECT_EQ(walk, (std::vector<std::string>{"serve1", "stop", "serve2", "stop", "serve0"}));
}

}  // namespace
}  // namespace compiletest
