// The main window's card commands against the simulated card over UDP on
// loopback: the search binds a card, the settings read fills the record, the
// write and the menu commands show their messages; the window keeps running
// while a command waits, and the outcome lands on the screen it started on.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app_support.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "core/mac_text.h"
#include "core/new_window.h"
#include "core/screen_records.h"
#include "encode/card_settings.h"
#include "link/card_time.h"
#include "link/globals.h"
#include "link/udp_link.h"
#include "ui/forms.h"
#include "ui/tform1.h"

namespace {

using cardlink::MacAddress;

constexpr MacAddress kAdapterA{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
constexpr MacAddress kAdapterB{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x10};
const QDateTime kThursday(QDate(2026, 12, 10), QTime(21, 4, 28));

// A UDP link whose replies carry the Ethernet addresses a raw link would
// see: this adapter as destination, the simulated card as source.
class AddressedUdpLink : public cardlink::FrameLink {
  public:
    AddressedUdpLink(std::unique_ptr<cardlink::UdpLink> udp, MacAddress local, MacAddress card)
        : udp_(std::move(udp)), local_(local), card_(card) {}
    bool Send(const cardlink::OutgoingFrame& frame) override { return udp_->Send(frame); }
    std::optional<cardlink::ReceivedFrame> Receive(const cardlink::PollPolicy& policy) override {
        auto frame = udp_->Receive(policy);
        if (frame && frame->bytes.size() >= 12) {
            std::copy(local_.begin(), local_.end(), frame->bytes.begin());
            std::copy(card_.begin(), card_.end(), frame->bytes.begin() + 6);
        }
        return frame;
    }
    int Drain() override { return udp_->Drain(); }
    MacAddress LocalMac() const override { return local_; }
    const cardlink::LinkCounters& Counters() const override { return udp_->Counters(); }

  private:
    std::unique_ptr<cardlink::UdpLink> udp_;
    MacAddress local_;
    MacAddress card_;
};

// One simulated card served on loopback.
struct ServedCard {
    explicit ServedCard(cardsim::CardConfig config = {})
        : sim(config), server(sim, "127.0.0.1", 0) {}
    cardsim::CardSimulator sim;
    cardsim::UdpCardServer server;
};

cardlink::CardCommandLink OpenTo(const ServedCard& card, MacAddress local, MacAddress address) {
    cardlink::CardCommandLink opened;
    auto udp = cardlink::UdpLink::Open({"127.0.0.1", 0}, &opened.error);
    if (!udp) return opened;
    udp->SetCard({"127.0.0.1", card.server.Port()});
    opened.card = address;
    opened.local = local;
    opened.link = std::make_unique<AddressedUdpLink>(std::move(udp), local, card.sim.Config().mac);
    return opened;
}

class CardCommandsWindowTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    CardCommandsWindowTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        // The controls the screen pages hold, as far as the commands use them.
        for (const char* name : {"Edit22", "Edit21", "Edit15"}) Add<QLineEdit>(name);
        Add<QLabel>("Label73");
        Add<QComboBox>("ComboBox52");
        Add<QProgressBar>("ProgressBar1")->hide();
        Add<QPushButton>("Button23");
        main().show();
        main().cardLinks.open = [this](const core::Scrn& screen, cardlink::RawExchange,
                                       bool broadcast) {
            openedFor_.push_back(screen.BD);
            return OpenTo(*cards_.front(), kAdapterA,
                          broadcast ? cardlink::kBroadcastMac
                                    : core::ParseMac(screen.BD).value_or(cardlink::MacAddress{}));
        };
        main().cardLinks.openForDiscovery = [this] {
            std::vector<cardlink::CardCommandLink> links;
            for (const auto& [card, adapter] : searched_)
                links.push_back(OpenTo(*card, adapter, cardlink::kBroadcastMac));
            return links;
        };
        main().cardLinks.now = [] { return kThursday; };
        main().cardLinks.sleep = [](std::chrono::milliseconds) {};
        doc().Clear();
        for (const char* name : {"一号屏", "二号屏"}) {
            core::Scrn screen = core::NewScreen();
            screen.Name = name;
            screen.BD = "00:11:22:33:44:55";
            screen.BDMAC = "0A:0B:0C:0D:0E:0F";
            doc().AddScreen(std::move(screen));
        }
        doc().Select(&doc().Screen(0));
        main().PanelUpdate();
        dialogs->messages.clear();
    }
    ~CardCommandsWindowTest() override {
        main().cardRunner.Wait();
        forms_.reset();
    }

    // The screen pages' control of that name, made here when they lack it.
    template <class Widget>
    Widget* Add(const char* name) {
        if (auto* existing = main().findChild<Widget*>(name)) return existing;
        auto* widget = new Widget(&main().XSP);  // owned by the screen panel
        widget->setObjectName(name);
        return widget;
    }
    // What the card list says after a search.
    QString Outcome() {
        const auto& cards = Find<QComboBox>("ComboBox52");
        return cards.isEditable() ? cards.currentText() : cards.placeholderText();
    }
    template <class Widget>
    Widget& Find(const char* name) {
        return *main().findChild<Widget*>(name);
    }

    ServedCard& Card(cardsim::CardConfig config = {}) {
        cards_.push_back(std::make_unique<ServedCard>(config));
        return *cards_.back();
    }
    // The command started is done and its outcome delivered.
    void WaitForCommand() {
        // The bound is against a hang only.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (main().cardRunner.Running() && std::chrono::steady_clock::now() < deadline)
            QTest::qWait(10);
        QTest::qWait(20);
    }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    core::Scrn& screen(size_t index = 0) { return *doc().Screen(index).Screen(); }

    std::unique_ptr<ui::Forms> forms_;
    std::vector<std::unique_ptr<ServedCard>> cards_;
    std::vector<std::pair<ServedCard*, MacAddress>> searched_;
    std::vector<std::string> openedFor_;  // the bound card of each link opened
};

TEST_F(CardCommandsWindowTest, SearchBindsTheOneCardThroughTheFirstAdapterThatHeardIt) {
    ServedCard& card = Card();
    // One card behind two adapters: two reply lines, one card.
    searched_ = {{&card, kAdapterA}, {&card, kAdapterB}};
    screen().BD.clear();
    screen().BDMAC.clear();
    auto* search = main().findChild<QPushButton*>("Button3");
    ASSERT_NE(search, nullptr);
    search->click();  // 寻找控制卡 on the screen page
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar1").isHidden()) << "shown meanwhile";
    WaitForCommand();
    EXPECT_TRUE(Find<QProgressBar>("ProgressBar1").isHidden());
    EXPECT_EQ(Find<QPlainTextEdit>("Memo3").toPlainText(), "0A:0B:0C:0D:0E:0F>00:11:22:33:44:55");
    EXPECT_EQ(screen().BD, "00:11:22:33:44:55");
    EXPECT_EQ(screen().MAC, "00:11:22:33:44:55");
    EXPECT_EQ(screen().BDMAC, "0A:0B:0C:0D:0E:0F");
    EXPECT_EQ(Find<QLineEdit>("Edit22").text(), "00:11:22:33:44:55");
    EXPECT_EQ(Find<QLineEdit>("Edit21").text(), "0A:0B:0C:0D:0E:0F");
    EXPECT_EQ(Find<QLineEdit>("Edit15").text(), "00:11:22:33:44:55");
    const auto& cards = Find<QComboBox>("ComboBox52");
    EXPECT_EQ(Outcome(), "只发现一个控制卡,已绑定");
    // The status line tells it whatever page is open.
    EXPECT_EQ(main().statusBar()->currentMessage().toStdString(),
              "只发现一个控制卡,已绑定 00:11:22:33:44:55");
    ASSERT_EQ(cards.count(), 1);
    EXPECT_EQ(cards.itemText(0), "00:11:22:33:44:55");
    EXPECT_EQ(card.sim.ReceivedCommands(), (std::vector<uint8_t>{0x07, 0x07}));
    EXPECT_TRUE(dialogs->Texts().empty());
}

TEST_F(CardCommandsWindowTest, TheSendsOwnSearchBindsTheCardBeforeItGoesOn) {
    ServedCard& card = Card();
    searched_ = {{&card, kAdapterA}};
    screen().BD.clear();
    screen().BDMAC.clear();
    main().FindCard(*doc().Selected());
    // No waiting here: the send reads the binding right after the call.
    EXPECT_EQ(screen().BD, "00:11:22:33:44:55");
    EXPECT_EQ(screen().BDMAC, "0A:0B:0C:0D:0E:0F");
}

TEST_F(CardCommandsWindowTest, SearchWithTwoCardsLetsTheUserChooseAndWithNoneKeepsTheBinding) {
    ServedCard& first = Card();
    ServedCard& second = Card({.mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x66}});
    searched_ = {{&first, kAdapterA}, {&second, kAdapterB}};
    main().settingsPages->Button3Click();
    WaitForCommand();
    auto& cards = Find<QComboBox>("ComboBox52");
    EXPECT_EQ(Outcome(), "请选择");
    EXPECT_EQ(main().statusBar()->currentMessage().toStdString(), "请选择");
    ASSERT_EQ(cards.count(), 2);
    EXPECT_EQ(screen().BDMAC, "0A:0B:0C:0D:0E:0F") << "bound only when chosen";
    cards.setCurrentIndex(1);
    main().screenPages.ComboBox52Change();
    EXPECT_EQ(screen().BD, "00:11:22:33:44:66");
    EXPECT_EQ(screen().BDMAC, "0A:0B:0C:0D:0E:10");
    EXPECT_EQ(Find<QLineEdit>("Edit22").text(), "00:11:22:33:44:66");
    EXPECT_EQ(Find<QLineEdit>("Edit21").text(), "0A:0B:0C:0D:0E:10");

    searched_.clear();  // no adapter, no card
    main().settingsPages->Button3Click();
    WaitForCommand();
    EXPECT_EQ(Outcome(), "没有发现任何控制卡");
    EXPECT_EQ(cards.count(), 0);
    EXPECT_EQ(screen().BD, "00:11:22:33:44:66");
    EXPECT_TRUE(Find<QPlainTextEdit>("Memo3").toPlainText().isEmpty());
}

// What a search says is shown, never offered: no key, no Enter and no pick in
// the card list makes it the bound card. The search's cards stay choosable
// with the keys that choose.
TEST_F(CardCommandsWindowTest, TheSearchOutcomeIsNoCardWhateverTheUserDoesInTheList) {
    screen().BD.clear();
    screen().BDMAC.clear();
    main().PanelUpdate();
    auto& cards = Find<QComboBox>("ComboBox52");
    auto& bound = Find<QLineEdit>("Edit22");
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    main().screenPages.TabbedNotebook2.setCurrentIndex(0);

    const auto searchFinding = [&](std::vector<std::pair<ServedCard*, MacAddress>> found) {
        searched_ = std::move(found);
        main().settingsPages->Button3Click();
        WaitForCommand();
        doc().MarkUnmodified();
        cards.setFocus();
    };
    // Every way the list takes keys: typed text, Enter, the arrows, and the
    // open list's Enter.
    const auto tryEverything = [&] {
        QTest::keyClicks(&cards, "0af");
        for (const Qt::Key key :
             {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_Space})
            QTest::keyClick(&cards, key);
        cards.showPopup();
        if (QWidget* list = cards.view()) QTest::keyClick(list, Qt::Key_Return);
        cards.hidePopup();
    };

    searchFinding({});
    EXPECT_EQ(cards.placeholderText(), "没有发现任何控制卡");
    EXPECT_FALSE(cards.isEditable()) << "the list has no text to enter";
    tryEverything();
    EXPECT_EQ(screen().BD, "") << "nothing bound";
    EXPECT_EQ(bound.text(), "");
    EXPECT_FALSE(doc().Modified()) << "nothing marked";
    EXPECT_EQ(cards.count(), 0);
    EXPECT_EQ(cards.currentText(), "");

    // A text that is no card never binds, even as an item of the list.
    cards.addItem(QString::fromUtf8("没有发现任何控制卡"));
    cards.setCurrentIndex(0);
    main().screenPages.ComboBox52Change();
    EXPECT_EQ(screen().BD, "");
    EXPECT_FALSE(doc().Modified());

    // Two cards found: nothing bound until one is chosen; the arrow chooses.
    ServedCard& first = Card();
    ServedCard& second = Card({.mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x66}});
    searchFinding({{&first, kAdapterA}, {&second, kAdapterB}});
    EXPECT_EQ(cards.placeholderText(), "请选择");
    EXPECT_EQ(screen().BD, "");
    QTest::keyClick(&cards, Qt::Key_Return);
    EXPECT_EQ(screen().BD, "") << "Enter chooses nothing";
    QTest::keyClick(&cards, Qt::Key_Down);
    EXPECT_EQ(screen().BD, "00:11:22:33:44:55");
    EXPECT_EQ(bound.text(), "00:11:22:33:44:55");
    EXPECT_TRUE(doc().Modified()) << "choosing a card is an edit";
}

TEST_F(CardCommandsWindowTest, SettingsReadFillsTheRecordAndTheStoragePanel) {
    ServedCard& card = Card({.storageKb = 2000});
    core::Scrn onCard = core::NewScreen();
    onCard.Name = "门口屏";
    onCard.w = 128;
    onCard.h = 64;
    onCard.LD_SD = 1;
    onCard.LD_SD_Z = 9;
    card.sim.SetSettingsBlock(encode::EncodeCardSettings(onCard, std::nullopt).value());

    // The shown screen stores the block through the pages' rules; the pages,
    // the tree and the storage panel show it.
    auto& button = Find<QPushButton>("Button23");
    button.click();
    EXPECT_FALSE(button.isEnabled()) << "the starting control waits for the command";
    WaitForCommand();
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(screen().Name, "门口屏");
    EXPECT_EQ(screen().w, 128);
    EXPECT_EQ(screen().h, 64);
    EXPECT_EQ(screen().LD_SD, 1);
    EXPECT_EQ(screen().LD_SD_Z, 9);
    EXPECT_EQ(screen().sd_size, "2000");
    EXPECT_EQ(screen().connected, 0) << "the card answered the end command";
    EXPECT_EQ(Find<QLabel>("Label73").text(), "2000KB");
    EXPECT_EQ(testsupport::TreeCaption(main().tree.TreeView1, {0}), "门口屏");
    EXPECT_EQ(main().settingsPages->brightness.TrackBar4.value(), 9);
    EXPECT_TRUE(main().settingsPages->brightness.RadioButton12.isChecked());
    EXPECT_EQ(card.sim.ReceivedCommands(), (std::vector<uint8_t>{0x01, 0x0B, 0x02}));
    EXPECT_TRUE(dialogs->Texts().empty()) << "a read shows nothing when it succeeds";

    onCard.LD_SD = 0;
    onCard.LD_SD_Z = 4;
    card.sim.SetSettingsBlock(encode::EncodeCardSettings(onCard, std::nullopt).value());
    main().settingsPages->Button23Click();
    WaitForCommand();
    EXPECT_EQ(screen().LD_SD, 0);
    EXPECT_EQ(screen().LD_SD_Z, 4);
    EXPECT_EQ(screen().sd_size, "2000");
    EXPECT_EQ(main().settingsPages->brightness.TrackBar4.value(), 4);
    EXPECT_TRUE(dialogs->Texts().empty()) << dialogs->Texts().front();

    // A screen the pages do not show (its program is selected) takes the
    // block as decoded; on the shown one the width rule, as the width box
    // runs it, sets the refresh of a wide screen to 0.
    onCard.w = 640;
    onCard.sx_sd = 44;
    card.sim.SetSettingsBlock(encode::EncodeCardSettings(onCard, std::nullopt).value());
    doc().Select(&doc().AddProgram(doc().Screen(0), core::NewProgram()));
    main().settingsPages->Button23Click();
    WaitForCommand();
    EXPECT_EQ(screen().w, 640);
    EXPECT_EQ(screen().sx_sd, 44);
    doc().Select(&doc().Screen(0));
    main().PanelUpdate();
    main().settingsPages->Button23Click();
    WaitForCommand();
    EXPECT_EQ(screen().w, 640);
    EXPECT_EQ(screen().sx_sd, 0);
    EXPECT_EQ(main().settingsPages->frameRate.TrackBar3.value(), 0);
}

TEST_F(CardCommandsWindowTest, SettingsWriteLoadsTheBlockOrSaysWhyNot) {
    ServedCard& card = Card();
    screen().w = 96;
    main().settingsPages->Button24Click();
    WaitForCommand();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"加载成功!"});
    const auto expected = encode::EncodeCardSettings(screen(), std::nullopt);
    EXPECT_EQ(card.sim.SettingsBlock(), expected.value());

    dialogs->messages.clear();
    card.sim.SetFaults({.writeFail = 3});
    main().settingsPages->Button24Click();
    WaitForCommand();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"加载失败!"});

    // An address that is no number: said before anything goes to the card.
    dialogs->messages.clear();
    const size_t before = card.sim.Received().size();
    screen().IP = "192.168.x.1";
    main().settingsPages->Button24Click();
    WaitForCommand();
    ASSERT_EQ(dialogs->Texts().size(), 1u);
    EXPECT_NE(dialogs->Texts()[0], "加载失败!");
    EXPECT_EQ(card.sim.Received().size(), before);
}

TEST_F(CardCommandsWindowTest, MenuCommandsShowTheirMessages) {
    ServedCard& card = Card();
    ui::MainMenu& menu = main().menu;
    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> messages;
        std::vector<uint8_t> commands;
    };
    const std::vector<Case> cases = {
        {"校时", [&] { menu.ToolButton1->click(); }, {"校验成功"}, {0x01, 0x05, 0x02}},
        {"校准时钟", [&] { menu.N39->trigger(); }, {"校验成功"}, {0x01, 0x05, 0x02}},
        {"群校时钟", [&] { menu.N36->trigger(); }, {}, std::vector<uint8_t>(15, 0)},
        {"MAC写入", [&] { menu.MAC1->trigger(); }, {"写入成功!"}, {0x01, 0x0F, 0x02}},
        {"UART使能", [&] { menu.UART1->trigger(); }, {"设置成功!"}, {0x01, 0x10, 0x02}},
        {"测试单元板", [&] { main().N37Click(); }, {}, {0x01, 0x0D, 0x02}},
        {"结束测试单元板", [&] { menu.N38->trigger(); }, {}, {0x01, 0x0E, 0x02}},
        {"测试16Mb存储器",
         [&] { menu.N16Mb1->trigger(); },
         {"16Mb存储器正常!"},
         {0x01, 0x12, 0x02}},
        {"固件版本检测", [&] { menu.N33->trigger(); }, {"QM-SIM V1.00"}, {0x01, 0x13, 0x02}},
    };
    for (const Case& c : cases) {
        dialogs->messages.clear();
        const size_t before = card.sim.ReceivedCommands().size();
        c.run();
        WaitForCommand();
        EXPECT_EQ(dialogs->Texts(), c.messages) << c.name;
        std::vector<uint8_t> commands = card.sim.ReceivedCommands();
        commands.erase(commands.begin(), commands.begin() + static_cast<long>(before));
        if (c.commands.size() == 15) {
            EXPECT_EQ(commands.size(), 15u) << c.name << ": five of each to every card";
        } else {
            EXPECT_EQ(commands, c.commands) << c.name;
        }
    }
    EXPECT_EQ(card.sim.Clock(), cardlink::ClockPayload(cardlink::LocalTimeOf(kThursday)));
    EXPECT_EQ(card.sim.MacWritePayload(),
              cardlink::MacWritePayload(cardlink::LocalTimeOf(kThursday)));
    EXPECT_FALSE(menu.N37->isEnabled()) << "left to the settings password";
    EXPECT_TRUE(menu.ToolButton1->isEnabled());
}

TEST_F(CardCommandsWindowTest, CommandsRefuseWithoutACardOrWhileTheLinkIsBusy) {
    ServedCard& card = Card();
    {
        const cardlink::ExchangeLock transfer = cardlink::ExchangeLock::Acquire();
        main().ToolButton1Click();
        main().settingsPages->Button23Click();
        main().settingsPages->Button3Click();
        EXPECT_FALSE(main().cardRunner.Running());
    }
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>(3, cardlink::kLinkBusy));
    EXPECT_TRUE(Find<QPushButton>("Button23").isEnabled());
    EXPECT_TRUE(main().menu.ToolButton1->isEnabled());

    dialogs->messages.clear();
    screen().BD.clear();
    for (const auto& command : std::vector<std::function<void()>>{
             [&] { main().ToolButton1Click(); }, [&] { main().N36Click(); },
             [&] { main().settingsPages->Button23Click(); },
             [&] { main().settingsPages->Button24Click(); }, [&] { main().N33Click(); }})
        command();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>(5, cardlink::kNoCardBound));
    // Each was refused: said with the warning icon.
    for (const platform::Message& said : dialogs->messages)
        EXPECT_EQ(said.severity, platform::Severity::Refusal) << said.text;

    dialogs->messages.clear();
    doc().Clear();  // an empty tree: nothing happens
    main().ToolButton1Click();
    main().settingsPages->Button3Click();
    WaitForCommand();
    EXPECT_TRUE(dialogs->Texts().empty());
    EXPECT_TRUE(card.sim.Received().empty());
}

TEST_F(CardCommandsWindowTest, WindowRunsOnWhileTheCardIsLateAndTheResultKeepsItsScreen) {
    ServedCard& card = Card();
    core::Scrn onCard = core::NewScreen();
    onCard.w = 256;
    card.sim.SetSettingsBlock(encode::EncodeCardSettings(onCard, std::nullopt).value());
    // The card holds its answer until an event posted after the click ran:
    // the command cannot end before, so that event ran while it ran.
    card.sim.SetFaults({.held = 1, .onlyCode = uint8_t{0x0B}});

    main().settingsPages->Button23Click();
    // The user moves on to the second screen while the first one's card answers.
    doc().Select(&doc().Screen(1));
    main().PanelUpdate();
    bool ran = false;
    bool commandRan = false;
    QMetaObject::invokeMethod(
        &main(),
        [&] {
            ran = true;
            commandRan = main().cardRunner.Running();
            card.sim.Release();
        },
        Qt::QueuedConnection);
    WaitForCommand();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(commandRan) << "the event loop kept running";
    EXPECT_EQ(screen(0).w, 256);
    EXPECT_NE(screen(1).w, 256);
    EXPECT_EQ(doc().CurrentScreenNode(), &doc().Screen(1));
}

TEST_F(CardCommandsWindowTest, ClosingTheWindowWaitsForTheRunningCommand) {
    ServedCard& card = Card();
    card.sim.SetFaults(
        {.late = 1, .lateDelay = std::chrono::milliseconds(300), .onlyCode = uint8_t{0x0B}});
    main().settingsPages->Button23Click();
    ASSERT_TRUE(main().cardRunner.Running());
    dialogs->replies = {platform::Reply::Yes};                  // 保存
    dialogs->fileAnswers = {{(Dir() / "closed.qm").string()}};  // the save at close's name
    EXPECT_TRUE(main().FormClose());
    EXPECT_FALSE(main().cardRunner.Running()) << "the capture library may go now";
    EXPECT_EQ(card.sim.ReceivedCommands(), (std::vector<uint8_t>{0x01, 0x0B, 0x02}));
}

TEST_F(CardCommandsWindowTest, CommandsTakeTheScreenOfTheSelection) {
    Card();
    screen(1).BD = "00:11:22:33:44:66";
    core::DocumentNode& program = doc().AddProgram(doc().Screen(1), core::NewProgram());
    core::DocumentNode& window =
        doc().AddWindow(program, core::NewWindow(core::WindowCommand::PictureText, screen(1)));
    doc().Select(&window);
    main().ToolButton1Click();
    WaitForCommand();
    EXPECT_EQ(openedFor_, std::vector<std::string>{"00:11:22:33:44:66"});
    EXPECT_EQ(doc().CurrentScreenNode(), &doc().Screen(1));

    // Nothing selected: the first node is selected and its screen used.
    doc().Select(nullptr);
    main().ToolButton1Click();
    WaitForCommand();
    EXPECT_EQ(doc().Selected(), &doc().Screen(0));
    EXPECT_EQ(openedFor_.back(), "00:11:22:33:44:55");
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>(2, "校验成功"));
}

}  // namespace
