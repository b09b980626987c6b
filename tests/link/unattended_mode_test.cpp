// The unattended mode's ticks against the simulated card over UDP on
// loopback: a bitmap written once goes out once, a touched one again, two
// screens each with their own time, the modes that take no bitmap, a missing
// file, the program screens' send and the start switch.
#include "link/unattended_mode.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <thread>

#include "../support/card_wait.h"
#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "core/globals.h"
#include "link/send_data.h"

namespace cardlink {
namespace {

namespace fs = std::filesystem;

// Each test runs unattended mode over a temporary folder against a simulated card on loopback.
// Frames go out over real UDP links, while program sends are only recorded.
class UnattendedModeTest : public testing::Test {
  protected:
    UnattendedModeTest() {
        testsupport::EnsureQtApp<QCoreApplication>();
        // Global state is reset here and again in the destructor, so the mode flags one test sets
        // never reach another.
        core::InitGlobals();
        folder = dir.path().toStdString();
        // The empty led.ini is the start switch; without it, Start fails.
        std::ofstream(folder / "led.ini") << "";
        AddScreen("显示屏", "同步+单色(桌面)");
        setup.ledFolder = folder;
        // Sleeps return at once, so the retry waits cost no time.
        setup.waits.sleep = [](std::chrono::milliseconds) {};
        // Each transfer opens a fresh UDP link on a system-picked port and aims it at the server.
        // The plan and link kind are ignored. On failure, link.error carries the reason and no
        // link is set.
        setup.open = [this](const TransferPlan&, TransferLink) {
            OpenedTransferLink link;
            auto udp = UdpLink::Open({"127.0.0.1", 0}, &link.error);
            if (udp) udp->SetCard({"127.0.0.1", server.Port()});
            link.link = std::move(udp);
            return link;
        };
        hooks.screens = [this] {
            std::vector<UnattendedScreen> list;
            for (const core::Scrn& s : screens) list.push_back({s.Name, s.MS, s.w, s.h});
            return list;
        };
        hooks.sendFrame = [this](size_t i) { return OpenCardLink(screens[i], "bmp", setup); };
        // Records which screen's program was sent and reports success; nothing reaches the card.
        hooks.sendProgram = [this](size_t i) {
            programSends.push_back(i);
            return true;
        };
        // Returns whatever a test has put in `transfer`, so a test can report a program send as
        // running or failed.
        hooks.lastTransfer = [this] { return transfer; };
    }
    ~UnattendedModeTest() override { core::InitGlobals(); }

    // Every screen has the same address, card MAC and password "888888", at 64×16.
    void AddScreen(const std::string& name, const std::string& mode) {
        core::Scrn s;
        s.Name = name;
        s.Type = "QM-E";
        s.MS = mode;
        s.TS = "IP";
        s.IP = "127.0.0.1";
        s.BD = "00:11:22:33:44:55";
        s.TSMM = "888888";
        s.SM = "16扫";
        s.ZL = "直行";
        s.w = 64;
        s.h = 16;
        screens.push_back(s);
    }
    // Writes the screen's bitmap with the given last-write time (seconds
    // after an arbitrary start).
    void Write(const std::string& name, int seconds, const QColor& colour = Qt::red) {
        const fs::path path = folder / (name + ".bmp");
        QImage image(64, 16, QImage::Format_RGB888);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
        // Times count from a fixed base, so a file written with more seconds is always the newer
        // one.
        fs::last_write_time(path, fs::file_time_type() + std::chrono::hours(500000) +
                                      std::chrono::seconds(seconds));
    }
    // Built on first use, after a test has added its screens and set its hooks.
    UnattendedMode& Mode() {
        if (!mode) mode = std::make_unique<UnattendedMode>(folder, hooks);
        return *mode;
    }

    QTemporaryDir dir;
    fs::path folder;
    cardsim::CardSimulator card;
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
    std::vector<core::Scrn> screens;
    CardLinkSetup setup;
    UnattendedHooks hooks;
    std::vector<size_t> programSends;
    TransferResult transfer;
    std::unique_ptr<UnattendedMode> mode;
};

TEST_F(UnattendedModeTest, SentOnceThenNothingNewUntilTouched) {
    Write("显示屏", 1);
    ASSERT_TRUE(Mode().Start());
    // Start raises both global flags; Stop at the end lowers them again.
    EXPECT_EQ(core::UnattendedMode, 1);
    EXPECT_EQ(core::GroupSendActive, 1);
    UnattendedReport r = Mode().Tick();
    EXPECT_EQ(r.screen, 0);
    EXPECT_EQ(r.label, "正在发送显示屏");
    EXPECT_TRUE(r.sent);
    // Waits until the card has swapped once, that is, until the frame has reached it.
    EXPECT_TRUE(testsupport::SwapsReach(card, 1));
    for (int i = 0; i < 2; ++i) {
        r = Mode().Tick();
        EXPECT_EQ(r.label, "没有新内容!");
        EXPECT_FALSE(r.sent);
    }
    Write("显示屏", 2, Qt::green);
    r = Mode().Tick();
    EXPECT_TRUE(r.sent);
    EXPECT_TRUE(testsupport::SwapsReach(card, 2));
    Mode().Stop();
    EXPECT_EQ(core::UnattendedMode, 0);
    EXPECT_EQ(core::GroupSendActive, 0);
}

TEST_F(UnattendedModeTest, TwoScreensKeepTheirOwnTimes) {
    AddScreen("二号屏", "同步+单色(桌面)");
    Write("显示屏", 1);
    Write("二号屏", 7);
    ASSERT_TRUE(Mode().Start());
    // The first tick looks at the second screen.
    std::vector<std::pair<int, bool>> seen;
    for (int i = 0; i < 6; ++i) {
        const UnattendedReport r = Mode().Tick();
        seen.emplace_back(r.screen, r.sent);
    }
    // The ticks alternate starting with the second screen, and each file goes out once. That gives
    // two swaps in all.
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{
                        {1, true}, {0, true}, {1, false}, {0, false}, {1, false}, {0, false}}));
    EXPECT_TRUE(testsupport::SwapsReach(card, 2));
}

TEST_F(UnattendedModeTest, ModesMissingFilesAndProgramScreens) {
    screens[0].MS = "同步+双色";
    AddScreen("节目屏", "脱机+单色");
    AddScreen("无图屏", "同步+单色(桌面)");
    Write("显示屏", 1);
    Write("节目屏", 1);
    ASSERT_TRUE(Mode().Start());
    // With three screens, the ticks visit them in the order 1, 2, 0, 1.
    UnattendedReport r = Mode().Tick();  // 节目屏
    EXPECT_EQ(r.label, "正在发送节目屏");
    EXPECT_TRUE(r.sent);
    EXPECT_EQ(programSends, std::vector<size_t>{1});
    // A program send still running puts nothing in the label of the ticks that follow.
    transfer.end = TransferEnd::Running;
    r = Mode().Tick();  // 无图屏
    EXPECT_EQ(r.label, "指定的文件不存在!");
    EXPECT_FALSE(r.sent);
    r = Mode().Tick();  // 显示屏, 同步+双色 takes no bitmap
    EXPECT_EQ(r.label, "卡模式不正确!");
    EXPECT_FALSE(r.sent);
    r = Mode().Tick();  // 节目屏 again: nothing new
    EXPECT_EQ(r.label, "没有新内容!");
    // The program send failed meanwhile: its message shows in the label, no box.
    transfer.end = TransferEnd::Failed;
    transfer.message = "通讯超时!";
    r = Mode().Tick();
    EXPECT_EQ(r.label, "通讯超时!");
    // A failed program send takes over the tick: its message becomes the label, with no screen. No
    // frame reached the card in this whole test.
    EXPECT_EQ(r.screen, -1);
    EXPECT_EQ(card.Swaps(), 0);
}

TEST_F(UnattendedModeTest, FrameLinkFailureShowsInTheLabel) {
    screens[0].TSMM = "000000";
    Write("显示屏", 1);
    ASSERT_TRUE(Mode().Start());
    const UnattendedReport r = Mode().Tick();
    // The screen's password does not match the card's "888888", so the link's failure text becomes
    // the label.
    EXPECT_EQ(r.label, "通讯密码验证失败!");
    EXPECT_FALSE(r.sent);
}

TEST_F(UnattendedModeTest, NoStartWithoutTheSwitchFile) {
    fs::remove(folder / "led.ini");
    EXPECT_FALSE(Mode().Start());
    EXPECT_EQ(core::UnattendedMode, 0);
    EXPECT_EQ(core::GroupSendActive, 0);
}

TEST_F(UnattendedModeTest, ATickWhileAnotherWaitsIsSkipped) {
    Write("显示屏", 1);
    ASSERT_TRUE(Mode().Start());
    UnattendedReport inner;
    // The hook calls Tick again from inside a send, as a timer would during the exchange's event
    // loop.
    hooks.sendFrame = [&](size_t) {
        inner = mode->Tick();  // the timer firing inside the exchange's event loop
        return CardLinkResult{};
    };
    // A new mode is built so that it uses the replaced hook; Start runs again to raise its flags.
    mode = std::make_unique<UnattendedMode>(folder, hooks);
    ASSERT_TRUE(mode->Start());
    mode->Tick();
    // The nested tick is skipped and names no screen.
    EXPECT_TRUE(inner.skipped);
    EXPECT_EQ(inner.screen, -1);
}

}  // namespace
}  // namespace cardlink
