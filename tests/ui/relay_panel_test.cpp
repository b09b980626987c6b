// The main window's relay side driven offscreen: 登陆 against a fake relay
// server on loopback, 查找 over fixture tables, and the unattended mode's
// entry at start-up and through 连接, its window and 编辑.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QUdpSocket>
#include <fstream>

#include "../support/event_loop_wait.h"
#include "app_support.h"
#include "core/globals.h"
#include "link/send_data.h"
#include "settings_code.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/main_menu.h"

namespace {

namespace fs = std::filesystem;

// HOME is redirected so the tests' led folder and led.ini switch never touch the real home. Each
// test calls Start() itself, after writing any files the start-up must see.
class RelayPanelTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    RelayPanelTest() {
        // The unattended folder is $HOME/led: a home of the test's own.
        previousHome_ = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(Dir().string()));
        fs::create_directories(Led());
    }
    // The forms go first. Then HOME is restored and core::InitGlobals runs, after tests here have
    // set UnattendedMode and GroupSendActive to 1.
    ~RelayPanelTest() override {
        forms_.reset();
        qputenv("HOME", previousHome_);
        core::InitGlobals();
    }
    // Start builds the windows with no capture library and types the settings code into the
    // password page. It drops the messages start-up left, so each test sees only its own.
    void Start() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        testsupport::EnterSettingsCode(main().settingsPages->password);
        dialogs->messages.clear();
    }
    fs::path Led() const { return Dir() / "led"; }
    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    // An empty led.ini in the led folder is enough: its presence starts unattended mode, at
    // start-up and on 连接.
    void SwitchFile() { std::ofstream(Led() / "led.ini") << ""; }
    // Writes vorlenta.ini with a [link] relay_host of loopback and the given port; 登陆 sends its
    // datagram there.
    void RelaySetting(uint16_t port) {
        std::ofstream(Dir() / "vorlenta.ini") << "[link]\nrelay_host=127.0.0.1:" << port << "\n";
    }

    std::unique_ptr<ui::Forms> forms_;
    QByteArray previousHome_;
};

TEST_F(RelayPanelTest, LoginShowsTheAnswerAndKeepsThePasswordOut) {
    Start();
    main().show();
    ASSERT_EQ(doc().ScreenCount(), 1u);
    core::Scrn& screen = *doc().Screen(0).Screen();
    screen.USER = "u";
    screen.USER_MM = "pw-secret";
    screen.BD = "00:11:22:33:44:55";
    doc().SelectAndUpdate(doc().Screen(0));
    QWidget& panel = main().settingsPages->link.TS_DL;
    EXPECT_TRUE(panel.isHidden());
    // The program's relay socket binds to loopback with port 0, which lets the system pick a free
    // port.
    main().relay.bind = {"127.0.0.1", 0};

    // No relay configured: nothing sent, the setting named.
    QTest::mouseClick(&main().settingsPages->link.Button1, Qt::LeftButton);  // 登陆
    // Before vorlenta.ini exists, the click reports only the missing relay_host setting.
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{cardlink::kRelayHostMissing});

    // A real UDP socket on loopback answers as the relay server. Its system-chosen port goes into
    // vorlenta.ini through RelaySetting.
    QUdpSocket relay;
    ASSERT_TRUE(relay.bind(QHostAddress::LocalHost, 0));
    RelaySetting(relay.localPort());
    struct Case {
        QByteArray answer;
        bool shown;
        std::vector<std::string> messages;
    };
    // Every answer carries these seven bytes after a two-letter status. Only the "xk" answer is
    // taken: it fills the card's public address and port and shows TS_DL. "nx" and "zz" each give
    // one message.
    const QByteArray endpoint("\xC0\xA8\x01\x0A\x00\x90\x1F", 7);
    const Case cases[] = {
        {"xk" + endpoint, true, {}},
        {"nx" + endpoint, false, {"控制卡不在线,请确认控制卡网络参数是否正确!"}},
        {"zz" + endpoint, false, {"用户名或密码错误!"}},
    };
    for (const Case& c : cases) {
        dialogs->messages.clear();
        // The stale address must be cleared by the click before anything is sent. The wait below
        // then ends on either a new address or a message.
        screen.cardPublicAddress = "1.2.3.4";  // an earlier login's
        main().settingsPages->link.Button1Click();
        EXPECT_EQ(screen.cardPublicAddress, "");
        // Allows up to 60 seconds for the login datagram, sent from the program's relay socket
        // bound above.
        ASSERT_TRUE(relay.waitForReadyRead(60000));
        const QNetworkDatagram login = relay.receiveDatagram();
        EXPECT_EQ(login.data(), QByteArray("u:pw-secret:00:11:22:33:44:55"));
        // The reply goes back to the sender's address and port, where the program listens for it.
        relay.writeDatagram(c.answer, login.senderAddress(), login.senderPort());
        // WaitFor runs the event loop until the answer has been handled, since the reply arrives
        // asynchronously.
        EXPECT_TRUE(testsupport::WaitFor("the relay's answer taken", [&] {
            return !screen.cardPublicAddress.empty() || !dialogs->messages.empty();
        }));
        EXPECT_EQ(!panel.isHidden(), c.shown);
        EXPECT_EQ(dialogs->Texts(), c.messages);
        EXPECT_EQ(screen.cardPublicAddress, c.shown ? "192.168.1.10" : "");
        EXPECT_EQ(screen.cardPublicPort, c.shown ? "8080" : "");
    }
}

TEST_F(RelayPanelTest, FindFillsGatewayAndDnsOfTheSelectedScreen) {
    Start();
    main().show();
    ASSERT_EQ(doc().ScreenCount(), 1u);
    QTreeView& tree = main().tree.TreeView1;
    // Clearing the index first makes the next setCurrentIndex a real change, so the selection
    // signal fires even if row 0 was already current.
    tree.setCurrentIndex({});
    tree.setCurrentIndex(testsupport::TreeIndex(tree, {0}));  // the 通讯 page now shows screen 0
    QLineEdit& edit23 = main().settingsPages->link.Edit23;
    QLineEdit& edit24 = main().settingsPages->link.Edit24;
    edit24.setText("keep");
    const fs::path routes = Dir() / "route";
    const fs::path arp = Dir() / "arp";
    std::ofstream(routes)
        << "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
           "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    std::ofstream(arp) << "IP address       HW type     Flags       HW address            Mask     "
                          "Device\n192.0.2.1        0x1         0x2         02:11:22:33:44:5a     "
                          "*        eth0\n";
    // 查找 reads four probe files: the route and ARP tables written above, then two paths never
    // created. The last two give no resolver, which is why Edit24 keeps its text.
    main().settingsPages->link.networkProbeFiles = {routes, arp, Dir() / "none", Dir() / "none"};
    QTest::mouseClick(&main().settingsPages->link.BitBtn1, Qt::LeftButton);  // 查找
    // The MAC in the ARP table is lower case; 查找 writes it in upper case to Edit23 and to the
    // screen's WGMAC.
    EXPECT_EQ(edit23.text(), "02:11:22:33:44:5A");
    EXPECT_EQ(edit24.text(), "keep");  // no resolver: the edit keeps its text
    EXPECT_EQ(doc().Screen(0).Screen()->WGMAC, "02:11:22:33:44:5A");
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(RelayPanelTest, UnattendedModeAtStartUpAndBackToEditing) {
    // The switch exists before Start, so the windows come up in unattended mode: Form8 runs its 2
    // s timer and the main window stays hidden.
    SwitchFile();
    Start();
    ASSERT_NE(ui::Form8, nullptr);
    ui::TForm8& form8 = *ui::Form8;
    EXPECT_EQ(core::UnattendedMode, 1);
    EXPECT_EQ(core::GroupSendActive, 1);
    EXPECT_TRUE(form8.Timer1.isActive());
    EXPECT_EQ(form8.Timer1.interval(), 2000);
    EXPECT_FALSE(main().isVisible());
    EXPECT_EQ(form8.windowTitle(), "从bmp文件获得数据");

    // 编辑 ends the mode: the main window shows at its design size, the timer stops, Form8 hides and
    // both flags return to 0.
    QTest::mouseClick(&form8.Button1, Qt::LeftButton);  // 编辑
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().frameGeometry().height(), 436);  // the window's height, frame included
    EXPECT_EQ(main().width(), 548);                   // its client width
    EXPECT_FALSE(form8.Timer1.isActive());
    EXPECT_FALSE(form8.isVisible());
    EXPECT_EQ(core::UnattendedMode, 0);
    EXPECT_EQ(core::GroupSendActive, 0);
}

TEST_F(RelayPanelTest, ConnectStartsTheModeOnlyWithTheSwitchFile) {
    Start();
    main().show();
    // Form8 exists even with the mode off. 连接 without led.ini leaves both flags at 0 and the main
    // window shown.
    ui::TForm8& form8 = *ui::Form8;
    ASSERT_TRUE(main().menu.ToolButton18->isEnabled());
    QTest::mouseClick(main().menu.ToolButton18, Qt::LeftButton);  // 连接
    EXPECT_EQ(core::UnattendedMode, 0);
    EXPECT_EQ(core::GroupSendActive, 0);
    EXPECT_FALSE(form8.Timer1.isActive());
    EXPECT_TRUE(main().isVisible());

    SwitchFile();
    ASSERT_EQ(doc().ScreenCount(), 1u);  // the screen a new project starts with
    core::Scrn& screen = *doc().Screen(0).Screen();
    // A synchronous mode; the first tick below reports it as the wrong card mode.
    screen.MS = "同步+双色";
    {
        // An 8×8 bitmap named after the screen, in the led folder Form8 reads from.
        QImage image(8, 8, QImage::Format_RGB888);
        image.fill(Qt::red);
        image.save(QString::fromStdString((Led() / (screen.Name + ".bmp")).string()), "BMP");
    }
    QTest::mouseClick(main().menu.ToolButton18, Qt::LeftButton);
    EXPECT_EQ(core::UnattendedMode, 1);
    EXPECT_FALSE(main().isVisible());
    // The ticks are called directly rather than waiting 2 s. The first reports the card mode; the
    // second finds no new content.
    form8.Timer1Timer();
    EXPECT_EQ(form8.Label1.text(), "卡模式不正确!");
    form8.Timer1Timer();
    EXPECT_EQ(form8.Label1.text(), "没有新内容!");
    EXPECT_TRUE(dialogs->messages.empty());
    // Closing the window puts it away; the checks go on without the flags.
    form8.close();
    EXPECT_TRUE(form8.Timer1.isActive());
    EXPECT_EQ(core::UnattendedMode, 0);
}

TEST_F(RelayPanelTest, ProgramScreensGoThroughTheSendCommandAndEditStops) {
    Start();
    core::Scrn& screen = *doc().Screen(0).Screen();
    // Offline single colour with a bitmap ready, so the first tick sends.
    screen.MS = "脱机+单色";
    QImage image(8, 8, QImage::Format_RGB888);
    image.fill(Qt::red);
    ASSERT_TRUE(
        image.save(QString::fromStdString((Led() / (screen.Name + ".bmp")).string()), "BMP"));
    int sends = 0;
    int stops = 0;
    // The send (ToolButton13) and stop (ToolButton15) commands become counters. The send counter
    // also publishes an empty transfer result.
    ASSERT_TRUE(main().InstallCommand("ToolButton13", [&] {
        ++sends;
        cardlink::PublishTransferResult({});  // a transfer runs
    }));
    ASSERT_TRUE(main().InstallCommand("ToolButton15", [&] { ++stops; }));
    // Both buttons are disabled, yet the tick still reaches the send and 编辑 the stop. The mode
    // runs the commands whatever the buttons' state.
    main().menu.ToolButton13->setEnabled(false);  // the settings are still locked
    main().menu.ToolButton15->setEnabled(false);  // nothing plays

    SwitchFile();
    QTest::mouseClick(main().menu.ToolButton18, Qt::LeftButton);  // 连接
    ui::TForm8& form8 = *ui::Form8;
    form8.Timer1Timer();
    EXPECT_EQ(form8.Label1.text(), QString::fromStdString("正在发送" + screen.Name));
    EXPECT_EQ(sends, 1);
    // LastTick().sent records that this tick sent.
    EXPECT_TRUE(form8.LastTick().sent);
    QTest::mouseClick(&form8.Button1, Qt::LeftButton);  // 编辑
    EXPECT_EQ(stops, 1);
}

}  // namespace
