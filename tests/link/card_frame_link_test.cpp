// The desktop and bitmap frame link against the simulated card: the order,
// addresses and sizes of what goes to the card on raw Ethernet (fake link)
// and over UDP (loopback), its status texts, the picture sources and the
// "KNW" link through a fake relay server.
#include "link/card_frame_link.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <algorithm>
#include <thread>

#include "../support/card_wait.h"
#include "../support/qt_app.h"
#include "../support/scoped_udp_bind.h"
#include "cardsim/card_simulator.h"
#include "cardsim/fake_card.h"
#include "cardsim/udp_card_server.h"
#include "compile/frame_encoder.h"
#include "core/globals.h"
#include "encode/globals.h"
#include "link/card_command_runner.h"
#include "link/fake_link.h"
#include "link/globals.h"

namespace cardlink {
namespace {

// Waits whose sleep does nothing, so retries and pauses inside the exchange cost no real time; the
// other wait settings keep their defaults.
CardLinkWaits NoSleep() {
    CardLinkWaits waits;
    waits.sleep = [](std::chrono::milliseconds) {};
    return waits;
}

// Builds a plan with a fixed MAC link type, bound card, password and fold; callers vary only
// model, mode, scan and size.
TransferPlan Plan(const std::string& model, const std::string& mode, const std::string& scan,
                  int width, int height) {
    TransferPlan plan;
    plan.model = model;
    plan.mode = mode;
    plan.linkType = "MAC";
    plan.boundCard = "00:11:22:33:44:55";
    plan.password = "888888";
    plan.scan = scan;
    plan.fold = "直行";
    plan.width = width;
    plan.height = height;
    return plan;
}

// A bank whose red plane counts up and whose green plane counts down.
std::vector<uint8_t> NumberedBank() {
    // The first 50 bytes stay zero ahead of the planes: red is 16000 bytes from offset 50 and
    // green the next 16000. Values wrap modulo 256, so red runs 1, 8, 15, ... and green runs 255,
    // 252, 249, ...
    std::vector<uint8_t> bank(50 + 70000);
    for (size_t i = 0; i < 16000; ++i) {
        bank[50 + i] = static_cast<uint8_t>(i * 7 + 1);
        bank[50 + 16000 + i] = static_cast<uint8_t>(255 - i * 3);
    }
    return bank;
}

// Attaches the simulated card to an in-memory link that expects frames for the card's own MAC.
// Each Run refills the bank, so a test can compare the frames and the card's picture with an
// untouched copy.
class RawFrameLink : public testing::Test {
  protected:
    RawFrameLink() {
        cardsim::AttachToFakeLink(card, fake);
        fake.ExpectCard(card.Config().mac);
    }
    CardLinkResult Run(const TransferPlan& plan) {
        bank = NumberedBank();
        // A copy is kept because block frames are built in place inside bank, so bank's bytes
        // cannot serve as the reference after the run.
        original = bank;
        return RunCardLinkExchange(fake, TransferLink::Raw, plan, bank, connected, NoSleep());
    }
    std::vector<uint8_t> Codes() const {
        std::vector<uint8_t> codes;
        // Byte 42 of each sent frame holds its command code.
        for (const auto& f : fake.Sent()) codes.push_back(f[42]);
        return codes;
    }
    // (A, length) of each block frame sent, in order.
    std::vector<std::pair<int, int>> Blocks() const {
        std::vector<std::pair<int, int>> blocks;
        for (const auto& f : fake.Sent())
            if (f[42] == 0x03) blocks.emplace_back(f[44] | f[45] << 8, f[48] << 8 | f[49]);
        return blocks;
    }

    cardsim::CardSimulator card;
    FakeLink fake;
    std::vector<uint8_t> bank;
    std::vector<uint8_t> original;
    // Starts at 9 rather than 0 or 1, so a test can see that the exchange set it to 1.
    uint8_t connected = 9;
};

TEST_F(RawFrameLink, OneShortBlockFramedInFrontOfThePlaneThenTheSwap) {
    const CardLinkResult r = Run(Plan("QM-B", "同步+单色", "4扫", 128, 16));
    EXPECT_TRUE(r.swapSent);
    EXPECT_EQ(r.status, "");
    // Four frames go out: 0x01 first, then 0x09, one block (0x03) and 0x04 last.
    EXPECT_EQ(r.framesSent, 4);
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(Codes(), (std::vector<uint8_t>{0x01, 0x09, 0x03, 0x04}));
    EXPECT_EQ(Blocks(), (std::vector<std::pair<int, int>>{{0, 0x200}}));
    const auto& block = fake.Sent()[2];
    // The frame is 1074 bytes in all. Only the 512 bytes from offset 50 are compared with the red
    // plane.
    ASSERT_EQ(block.size(), 1074u);
    // The frame was built in place: its payload is the plane itself.
    EXPECT_TRUE(std::equal(block.begin() + 50, block.begin() + 50 + 512, original.begin() + 50));
    // The 0x01 and 0x09 frames are 50 bytes each, and the last frame is 60 bytes.
    EXPECT_EQ(fake.Sent()[0].size(), 50u);
    EXPECT_EQ(fake.Sent()[1].size(), 50u);
    EXPECT_EQ(fake.Sent()[3].size(), 60u);
    EXPECT_EQ(card.Swaps(), 1);
    // The card shows the same 512 bytes that left the bank, so after the swap the sent block is
    // what is displayed.
    EXPECT_EQ(card.ShownFrame(0, 512),
              std::vector<uint8_t>(original.begin() + 50, original.begin() + 50 + 512));
}

TEST_F(RawFrameLink, BlockAddressesOfBothPlanesByModel) {
    using Blocks = std::vector<std::pair<int, int>>;
    // For 400 x 16, plane 1 is 6400 bytes: six 1024-byte blocks and a 256-byte tail, with A
    // stepping by 4 per block from 0.
    const Blocks plane1{{0, 1024},  {4, 1024},  {8, 1024}, {12, 1024},
                        {16, 1024}, {20, 1024}, {24, 256}};
    struct Case {
        const char* model;
        int plane2;
    };
    // Only plane 2's first A depends on the model. For QM-D it equals plane 1's last A, 24.
    for (const Case c :
         {Case{"QM-E", 0x32}, Case{"QM-D", 24}, Case{"QM-A", 0x39}, Case{"QM-2A-6432", 0x15}}) {
        FakeLink link;
        cardsim::CardSimulator sim;
        cardsim::AttachToFakeLink(sim, link);
        link.ExpectCard(sim.Config().mac);
        std::vector<uint8_t> b = NumberedBank();
        uint8_t flag = 0;
        const CardLinkResult r = RunCardLinkExchange(
            link, TransferLink::Raw, Plan(c.model, "同步+双色(桌面)", "16扫", 400, 16), b, flag,
            NoSleep());
        EXPECT_TRUE(r.swapSent) << c.model;
        Blocks expected = plane1;
        // For example, for QM-E plane 2's As run 0x32, 0x36, ... 0x4A, and the last block is 256
        // bytes.
        for (int k = 0; k < 7; ++k) expected.emplace_back(c.plane2 + 4 * k, k < 6 ? 1024 : 256);
        Blocks sent;
        for (const auto& f : link.Sent())
            if (f[42] == 0x03) sent.emplace_back(f[44] | f[45] << 8, f[48] << 8 | f[49]);
        EXPECT_EQ(sent, expected) << c.model;
        // Plane 2's first block carries the green plane.
        const auto& first2 = link.Sent()[2 + 7];
        EXPECT_EQ(first2[50], static_cast<uint8_t>(255)) << c.model;
    }
}

TEST_F(RawFrameLink, OfflineModeConnectsOnly) {
    // An offline mode stops after the 0x01 frame: no block or swap is sent, yet connected is still
    // set to 1.
    const CardLinkResult r = Run(Plan("QM-B", "脱机+单色", "16扫", 128, 16));
    EXPECT_FALSE(r.swapSent);
    EXPECT_EQ(r.status, "");
    EXPECT_EQ(Codes(), std::vector<uint8_t>{0x01});
    EXPECT_EQ(connected, 1);
}

TEST_F(RawFrameLink, RefusedConnectStillConnects) {
    // The card refuses the connect, yet the exchange is expected to go on to the swap and mark the
    // screen connected.
    cardsim::Faults faults;
    faults.refuseConnect = true;
    card.SetFaults(faults);
    EXPECT_TRUE(Run(Plan("QM-B", "同步+单色", "16扫", 128, 16)).swapSent);
    EXPECT_EQ(connected, 1);
}

TEST_F(RawFrameLink, BroadcastGoesToEveryCardAndDrainsAfterEachReply) {
    // No single MAC is expected, since every broadcast frame carries the all-0xFF destination
    // checked below.
    fake.ExpectCard(std::nullopt);
    cardsim::Faults faults;
    faults.duplicate = true;  // every answer twice: the copy must not answer the next request
    card.SetFaults(faults);
    TransferPlan plan = Plan("QM-B", "同步+单色", "16扫", 128, 16);
    plan.broadcast = true;
    const CardLinkResult r = Run(plan);
    EXPECT_TRUE(r.swapSent);
    for (const auto& f : fake.Sent())
        EXPECT_TRUE(std::all_of(f.begin(), f.begin() + 6, [](uint8_t b) { return b == 0xFF; }));
    // The duplicated answers must be drained, at least once per reply to the four frames, and
    // nothing may be left queued at the end.
    EXPECT_GE(fake.Counters().drained, 4);
    EXPECT_EQ(fake.Pending(), 0u);
}

TEST_F(RawFrameLink, SilenceAndWrongAnswersEndTheCall) {
    struct Case {
        uint8_t code;
        bool wrongText;
        const char* status;
        size_t framesSent;
    };
    // Each case makes one code's answer silent or wrong once. framesSent equals that code's
    // position in the order 0x01, 0x09, 0x03, 0x04, so the call stops right after the failing
    // frame. Every wrong answer, like a silent 0x01, ends with an empty status.
    const Case cases[] = {
        {0x01, false, "", 1},
        {0x01, true, "", 1},
        {0x09, false, "切换同步模式错误", 2},
        {0x09, true, "", 2},
        {0x03, false, "通讯超时", 3},
        {0x03, true, "", 3},
        {0x04, false, "通讯超时", 4},
        {0x04, true, "", 4},
    };
    for (const Case& c : cases) {
        FakeLink link;
        cardsim::CardSimulator sim;
        cardsim::AttachToFakeLink(sim, link);
        link.ExpectCard(sim.Config().mac);
        cardsim::Faults faults;
        (c.wrongText ? faults.wrongText : faults.silent) = 1;
        faults.onlyCode = c.code;
        sim.SetFaults(faults);
        std::vector<uint8_t> b = NumberedBank();
        uint8_t flag = 0;
        CardLinkWaits waits = NoSleep();
        // Replaces the default long wait with PollPolicy::Spin(50), so the silent cases do not
        // wait long.
        waits.longWait = PollPolicy::Spin(50);
        const CardLinkResult r = RunCardLinkExchange(
            link, TransferLink::Raw, Plan("QM-B", "同步+单色", "16扫", 64, 16), b, flag, waits);
        EXPECT_FALSE(r.swapSent) << int(c.code);
        EXPECT_EQ(r.status, c.status) << int(c.code);
        EXPECT_EQ(link.Sent().size(), c.framesSent) << int(c.code) << c.wrongText;
    }
}

TEST_F(RawFrameLink, SerialModelsSendNothing) {
    // A serial link returns the connect-failure status, and no frame goes out.
    std::vector<uint8_t> b = NumberedBank();
    const CardLinkResult r =
        RunCardLinkExchange(fake, TransferLink::Serial, Plan("QM-X", "同步+单色", "16扫", 64, 16),
                            b, connected, NoSleep());
    EXPECT_EQ(r.status, "建立连接失败");
    EXPECT_TRUE(fake.Sent().empty());
}

// The red plane the encoder makes of a 64 x 16 picture with `lit` columns of red.
std::vector<uint8_t> RedPlaneOf(int lit) {
    // Gives the expected card content: the encoder's red plane for the same model, mode, scan and
    // size as UdpFrameLink's screen.
    platform::Bitmap picture(64, 16);
    picture.Fill(0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < lit; ++x) picture.SetPixel(x, y, 0x0000FF);
    // At 64 x 16, each plane is 1024 bytes.
    std::vector<uint8_t> red(1024), green(1024);
    compile::EncodeFramePlanes(picture, {"QM-E", "同步+单色(桌面)", "16扫", "直行", 64, 16}, red,
                               green);
    return red;
}

// OpenCardLink itself over UDP to a card on loopback.
class UdpFrameLink : public testing::Test {
  protected:
    // Describes a 64 x 16 QM-E screen reached over IP at loopback, with its bitmap folder in a
    // temporary directory. The open hook replaces the program's opener, so each open is counted
    // and aimed at the simulated card's UDP server.
    UdpFrameLink() {
        testsupport::EnsureQtApp<QCoreApplication>();
        core::InitGlobals();
        screen.Name = "显示屏";
        screen.Type = "QM-E";
        screen.MS = "同步+单色(桌面)";
        screen.TS = "IP";
        screen.IP = "127.0.0.1";
        screen.BD = "00:11:22:33:44:55";
        screen.TSMM = "888888";
        screen.SM = "16扫";
        screen.ZL = "直行";
        screen.w = 64;
        screen.h = 16;
        screen.tb_sd = 0;
        setup.ledFolder = dir.path().toStdString();
        setup.waits = NoSleep();
        // Only the UDP answer wait is real, 300 ms, so a silent card ends the call on a timeout.
        setup.waits.udpAnswer = PollPolicy::Timed(std::chrono::milliseconds(300));
        setup.open = [this](const TransferPlan& plan, TransferLink) {
            ++opened;
            OpenedTransferLink link;
            // Port 0 lets the system choose a free local port. The card address comes from the
            // plan, and the port from the server.
            auto udp = UdpLink::Open({"127.0.0.1", 0}, &link.error);
            // If opening fails, link.error carries the text and link.link stays empty.
            if (udp) udp->SetCard({plan.cardAddress, server.Port()});
            link.link = std::move(udp);
            return link;
        };
    }
    void WriteBitmap(const QColor& colour, int w = 64, int h = 16) {
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(colour);
        // The file is named after screen.Name, which is where the "bmp" source looks for it in
        // ledFolder.
        ASSERT_TRUE(image.save(dir.filePath("显示屏.bmp"), "BMP"));
    }
    std::vector<size_t> DatagramSizes() const {
        std::vector<size_t> sizes;
        // Each frame the card records has 42 header bytes ahead of the datagram, so subtracting 42
        // gives the payload size.
        for (const auto& f : card.Received()) sizes.push_back(f.size() - 42);
        return sizes;
    }

    QTemporaryDir dir;
    cardsim::CardSimulator card;
    // With port 0 the server binds a free port, which Port() reads back.
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
    core::Scrn screen;
    CardLinkSetup setup;
    int opened = 0;
};

TEST_F(UdpFrameLink, DatagramSizesAndTheRedPlaneOnTheCard) {
    WriteBitmap(Qt::red);
    const int before = core::FramesSent;
    const CardLinkResult r = OpenCardLink(screen, "bmp", setup);
    EXPECT_EQ(r.status, "");
    EXPECT_TRUE(r.swapSent);
    // FramesSent is a process-wide counter, so the test compares it with its value before the
    // call.
    EXPECT_EQ(core::FramesSent, before + 1);
    EXPECT_EQ(screen.connected, 1);
    ASSERT_TRUE(testsupport::SwapsReach(card, 1));
    // The datagrams are two of 50 bytes, one of 8, one of 1032 that carries the 1024-byte plane,
    // and one of 18 bytes last.
    EXPECT_EQ(DatagramSizes(), (std::vector<size_t>{50, 50, 8, 1032, 18}));
    EXPECT_EQ(card.ShownFrame(0, 1024), RedPlaneOf(64));
    // Guards the test itself: if a full and an empty red plane encoded alike, the comparison above
    // would prove nothing.
    EXPECT_NE(RedPlaneOf(64), RedPlaneOf(0));
}

TEST_F(UdpFrameLink, ABitmapOfAnotherSizeLiesAtTheTopLeftOnBlack) {
    // The picture is pasted at the top left and the rest stays black, so the result equals a
    // screen with eight lit columns.
    WriteBitmap(Qt::red, 8, 16);  // the left eighth of the screen only
    ASSERT_TRUE(OpenCardLink(screen, "bmp", setup).swapSent);
    ASSERT_TRUE(testsupport::SwapsReach(card, 1));
    EXPECT_EQ(card.ShownFrame(0, 1024), RedPlaneOf(8));
}

TEST_F(UdpFrameLink, MissingOrUnreadableBitmapSendsNothing) {
    // With no bitmap yet, nothing is sent and the status stays empty.
    EXPECT_EQ(OpenCardLink(screen, "bmp", setup).status, "");
    QFile half(dir.filePath("显示屏.bmp"));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    // The file holds only the first four bytes of a BMP header.
    half.write("BM\x10\x00");  // a writer that has not finished
    half.close();
    EXPECT_FALSE(OpenCardLink(screen, "bmp", setup).swapSent);
    // A name that leads out of the folder is not read either.
    screen.Name = "../显示屏";
    EXPECT_FALSE(OpenCardLink(screen, "bmp", setup).swapSent);
    // None of the three calls reached the opener or the card.
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(card.Received().empty());
}

TEST_F(UdpFrameLink, DesktopWithoutCaptureSaysSoAndSendsNothing) {
    // The failed capture's text becomes the status before any link is opened.
    setup.grabDesktop = [](int, int, int, int) {
        return platform::DesktopPicture{{}, platform::kNoDesktopCapture};
    };
    EXPECT_EQ(OpenCardLink(screen, "", setup).status, platform::kNoDesktopCapture);
    EXPECT_EQ(opened, 0);
    setup.grabDesktop = [](int x, int y, int w, int h) {
        // The capture rectangle comes from the screen's x, y, w and h.
        EXPECT_EQ(std::tie(x, y, w, h), std::make_tuple(30, 40, 64, 16));
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(Qt::red);
        return platform::DesktopPicture{image, ""};
    };
    screen.x = 30;
    screen.y = 40;
    EXPECT_TRUE(OpenCardLink(screen, "", setup).swapSent);
    ASSERT_TRUE(testsupport::SwapsReach(card, 1));
    EXPECT_EQ(card.ShownFrame(0, 1024), RedPlaneOf(64));
}

TEST_F(UdpFrameLink, WrongPasswordAndSilentCardStopAfterTheConnect) {
    WriteBitmap(Qt::red);
    screen.TSMM = "123456";
    CardLinkResult r = OpenCardLink(screen, "bmp", setup);
    EXPECT_EQ(r.status, "通讯密码验证失败!");
    // The refused password stops the call after the two 50-byte datagrams; no block or swap
    // follows.
    EXPECT_EQ(DatagramSizes(), (std::vector<size_t>{50, 50}));
    EXPECT_EQ(card.Swaps(), 0);

    cardsim::CardSimulator silent;
    cardsim::UdpCardServer quiet{silent, "127.0.0.1", 0};
    cardsim::Faults faults;
    faults.silent = 10;
    silent.SetFaults(faults);
    // Aims the link at a second server whose card drops its answers. That card gets only the first
    // datagram, and the status is the connect failure.
    setup.open = [&](const TransferPlan& plan, TransferLink) {
        OpenedTransferLink link;
        auto udp = UdpLink::Open({"127.0.0.1", 0}, &link.error);
        udp->SetCard({plan.cardAddress, quiet.Port()});
        link.link = std::move(udp);
        return link;
    };
    screen.TSMM = "888888";
    r = OpenCardLink(screen, "bmp", setup);
    EXPECT_EQ(r.status, "建立连接失败");
    EXPECT_EQ(silent.Received().size(), 1u);
}

// The password query's answer stops before its password, or never comes: no
// password was refused, and none is blamed.
TEST_F(UdpFrameLink, AQueryAnswerCutShortOrMissingIsNoWrongPassword) {
    WriteBitmap(Qt::red);
    screen.TSMM = "888888";
    // onlyCode 0x14 limits each fault to the query. An answer cut short gets its own status and a
    // missing answer gets the connect failure; neither gets the wrong-password text.
    const std::pair<cardsim::Faults, const char*> cases[] = {
        {{.shortFrame = 10, .onlyCode = 0x14}, "控制卡的应答不完整!"},
        {{.silent = 10, .onlyCode = 0x14}, "建立连接失败"},
    };
    for (const auto& [faults, status] : cases) {
        card.SetFaults(faults);
        EXPECT_EQ(OpenCardLink(screen, "bmp", setup).status, status);
        EXPECT_EQ(card.Swaps(), 0);
    }
}

TEST_F(UdpFrameLink, RefusalsBeforeAnyLinkStep) {
    WriteBitmap(Qt::red);
    screen.SM = "9扫";  // no band height
    // A scan with no band height is refused with some status.
    EXPECT_NE(OpenCardLink(screen, "bmp", setup).status, "");
    screen.SM = "16扫";
    screen.ZL = "直行";
    // A MAC link with no bound card is refused with the binding prompt.
    screen.TS = "MAC";
    screen.BD = "";
    EXPECT_EQ(OpenCardLink(screen, "bmp", setup).status, "显示屏没有绑定控制卡,请先绑定!");
    screen.TS = "IP";
    {
        // While the exchange lock is held, the call returns kLinkBusy; the lock is released when
        // the block ends.
        const ExchangeLock transfer = ExchangeLock::Acquire();
        EXPECT_EQ(OpenCardLink(screen, "bmp", setup).status, kLinkBusy);
    }
    // All three refusals came before the opener and before anything reached the card.
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(card.Received().empty());
}

TEST_F(UdpFrameLink, RelayLinkWaitsForTheRelayAndUsesTheCardItReports) {
    WriteBitmap(Qt::red);
    QUdpSocket relay;
    ASSERT_TRUE(relay.bind(QHostAddress::LocalHost, 0));
    QByteArray login;
    // The fake relay records each login and answers with 9 bytes: "0k", the loopback address, a
    // zero byte, then the card server's port low byte first.
    QObject::connect(&relay, &QUdpSocket::readyRead, [&] {
        const QNetworkDatagram d = relay.receiveDatagram();
        login = d.data();
        const uint16_t port = server.Port();
        QByteArray answer("0k\x7F\x00\x00\x01\x00", 7);
        answer.append(static_cast<char>(port & 0xFF)).append(static_cast<char>(port >> 8));
        relay.writeDatagram(answer, d.senderAddress(), d.senderPort());
    });
    std::string error;
    auto udp2 = RelayLogin::Open([this] { return &screen; }, {"127.0.0.1", 0}, &error);
    ASSERT_TRUE(udp2) << error;
    // Each KNW open logs in to the fake relay's port.
    setup.relayLogin = [&](core::Scrn&) { return udp2->Login({"127.0.0.1", relay.localPort()}); };
    setup.relayWait.step = std::chrono::milliseconds(20);
    // An empty open makes OpenCardLink use its own opener, and the scoped bind setting keeps that
    // opener on a free loopback port.
    setup.open = {};  // the program's own opener, from a free port
    const testsupport::ScopedUdpBindSetting bind({"127.0.0.1", 0});
    screen.TS = "KNW";
    screen.USER = "u";
    screen.USER_MM = "p";
    // This stale address proves that the relay's answer replaces it.
    screen.cardPublicAddress = "10.9.9.9";  // an earlier login's
    const CardLinkResult r = OpenCardLink(screen, "bmp", setup);
    EXPECT_EQ(r.status, "");
    EXPECT_TRUE(r.swapSent);
    // The login text is the user, the password and the bound MAC joined by colons.
    EXPECT_EQ(login, QByteArray("u:p:00:11:22:33:44:55"));
    EXPECT_EQ(screen.cardPublicAddress, "127.0.0.1");
    EXPECT_TRUE(testsupport::SwapsReach(card, 1));

    // The relay says the card is offline: the wait ends with its text.
    QObject::disconnect(&relay, nullptr, nullptr, nullptr);
    // From here on, every login gets a 9-byte answer that starts with 'n'.
    QObject::connect(&relay, &QUdpSocket::readyRead, [&] {
        const QNetworkDatagram d = relay.receiveDatagram();
        relay.writeDatagram(QByteArray("n\0\0\0\0\0\0\0\0", 9), d.senderAddress(), d.senderPort());
    });
    std::optional<RelayOutcome> answer;
    // The hook hands the relay's outcome to the wait through relayAnswer.
    udp2->SetOutcomeHook([&](const RelayOutcome& outcome) { answer = outcome; });
    setup.relayAnswer = [&] { return answer; };
    // With 500 attempts allowed, fewer than 500 pauses shows that the wait ended on the answer
    // rather than running out.
    setup.relayWait.attempts = 500;  // the answer must end it long before
    int pauses = 0;
    setup.relayWait.pause = [&pauses](std::chrono::milliseconds step) {
        ++pauses;
        PauseWithEvents(step);
    };
    EXPECT_EQ(OpenCardLink(screen, "bmp", setup).status,
              "控制卡不在线,请确认控制卡网络参数是否正确!");
    EXPECT_LT(pauses, 500) << "the wait ran out instead of ending on the answer";
    // Restores the default pause.
    setup.relayWait.pause = {};

    // No answer: the wait runs out.
    relay.close();
    answer.reset();
    setup.relayWait.attempts = 3;
    // With the relay closed and no outcome recorded, three attempts run out to the timeout status.
    // The card still has only the one swap from the first call.
    EXPECT_EQ(OpenCardLink(screen, "bmp", setup).status, "通讯超时!");
    EXPECT_EQ(card.Swaps(), 1);
}

}  // namespace
}  // namespace cardlink
