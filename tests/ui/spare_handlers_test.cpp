// The main window's handlers that no control of its own reaches, run on the
// real windows made as start-up makes them: each does what it is for and no
// more (the play variants are in the play controls test, the player-driven
// send in the send command test).
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <QThread>
#include <QUdpSocket>
#include <filesystem>
#include <memory>

#include "../support/scoped_udp_bind.h"
#include "../support/tiny_gif.h"
#include "app_support.h"
#include "core/developer_readouts.h"
#include "core/document_tree.h"
#include "core/globals.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "encode/offline_red_plane_export.h"
#include "link/fake_link.h"
#include "link/group_control.h"
#include "link/udp_link.h"
#include "ui/forms.h"
#include "ui/globals.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    // The renderers without their own store draw into the program document's picture store. The
    // red-plane test sizes and fills the current screen's frame through this store.
    return core::ProgramDocument().Pictures();
}

namespace fs = std::filesystem;

// StartUpFixture provides the recorded dialogs and Dir(). The constructor builds every window
// through ui::Forms, in the same way start-up does.
class SpareHandlersTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    SpareHandlersTest() {
        ui::StartUpOptions options;
        // The only capture-library name given is a path that does not exist, so start-up cannot
        // load a library from it.
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        // Start-up's own messages are cleared, so Messages() holds only what the test's handlers
        // show.
        dialogs->messages.clear();
        main().show();
    }
    // The send thread is stopped and joined before the forms are destroyed, so no thread started
    // by a test outlives the windows.
    ~SpareHandlersTest() override {
        core::StopAndJoin(core::SendThread);
        forms_.reset();
    }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    std::vector<std::string> Messages() { return dialogs->Texts(); }

    std::unique_ptr<ui::Forms> forms_;
};

// The first click runs with no thread and must simply return. The second click must request
// interruption of a thread that spins until that request arrives; wait gives it up to 5000 ms to
// end.
TEST_F(SpareHandlersTest, Button21TellsTheTransferThreadToEnd) {
    main().Button21Click();  // no thread: nothing to tell
    core::SendThread.reset(QThread::create([] {
        while (!QThread::currentThread()->isInterruptionRequested()) QThread::msleep(1);
    }));
    core::SendThread->start();
    main().Button21Click();
    EXPECT_TRUE(core::SendThread->wait(5000)) << "the thread heard the request and ended";
}

// DHWenbUpdate must leave the selection as it was and show no message.
TEST_F(SpareHandlersTest, BitBtn2ShowsTheTableEditorAndDHWenbUpdateDoesNothing) {
    ASSERT_FALSE(ui::Form4->isVisible());
    main().BitBtn2Click();
    EXPECT_TRUE(ui::Form4->isVisible());
    core::DocumentNode* selected = doc().Selected();
    main().DHWenbUpdate();
    EXPECT_EQ(doc().Selected(), selected);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SpareHandlersTest, TheTwoReadOutsShowTheirFigures) {
    main().Button25Click();
    main().Button28Click();
    // The day count is taken after the clicks, so the figure shown can be one day more than days -
    // 1 but never more than days.
    const auto days = core::WholeDaysSince(core::kDayCountOrigin, QDateTime::currentDateTime());
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], core::CounterTicksText(core::HighResolutionCounterFrequency()));
    // Midnight may pass between the click and the check.
    EXPECT_TRUE(Messages()[1] == std::to_string(*days) ||
                Messages()[1] == std::to_string(*days - 1))
        << Messages()[1];
}

// Called directly, the handler shows "ok". After start-up the picker's activated signal is wired
// to the border editor instead, so emitting it shows nothing.
TEST_F(SpareHandlersTest, ThePresetPickersOwnClickSaysOkUntilTheBorderEditorTakesIt) {
    main().programPage.ComboBoxEx1Click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"ok"});
    dialogs->messages.clear();
    QComboBox& picker = main().programPage.ComboBoxEx1;
    ASSERT_GT(picker.count(), 0) << "the border editor filled the picker";
    emit picker.activated(0);
    EXPECT_TRUE(Messages().empty()) << "start-up gave the click to the border editor";
}

// A loopback socket on a port picked by the system acts as the card. The screen's IP and
// udpTestPort direct the handler's datagram to that socket.
TEST_F(SpareHandlersTest, Button14SendsItsTestDatagramToTheCurrentScreen) {
    QUdpSocket card;
    ASSERT_TRUE(card.bind(QHostAddress::LocalHost, 0));
    {
        // The bind setting applies only inside this block. The datagram is sent before the block
        // ends and read after it.
        const testsupport::ScopedUdpBindSetting bind({"127.0.0.1", 0});
        doc().Edit(doc().Screen(0), core::fields::kSettings,
                   [](core::DocumentNode& n) { n.Screen()->IP = "127.0.0.1"; });
        doc().SetCurrentScreenFromNode(&doc().Screen(0));
        main().udpTestPort = card.localPort();
        main().Button14Click();
    }
    ASSERT_TRUE(card.waitForReadyRead(5000));
    QByteArray datagram(static_cast<int>(card.pendingDatagramSize()), 0);
    card.readDatagram(datagram.data(), datagram.size());
    // The handler sends exactly the three bytes 00 01 02.
    EXPECT_EQ(datagram, QByteArray("\x00\x01\x02", 3));
    EXPECT_TRUE(Messages().empty());
}

// Screens by their bound card: "answers", "silent", or "none" (no adapter).
TEST_F(SpareHandlersTest, TheOnlinePollMarksScreensFromTheCurrentOneOnUntilALinkFails) {
    // The document is cleared and five screens are added, each keyed by its BD value and starting
    // at image index 0.
    doc().Clear();
    const char* cards[] = {"answers", "answers", "silent", "none", "answers"};
    for (const char* card : cards) {
        core::Scrn screen = core::NewScreen();
        screen.BD = card;
        doc().AddScreen(std::move(screen)).SetImageIndex(0);
    }
    int opened = 0;
    // The stub records every open. "none" returns only an error, "answers" gets a fake link that
    // replies with a 60-byte zero frame, and "silent" gets a fake link that never replies.
    main().cardLinks.open = [&opened](const core::Scrn& screen, cardlink::RawExchange exchange,
                                      bool broadcast) {
        EXPECT_EQ(exchange, cardlink::RawExchange::PolledMaintenance);
        EXPECT_FALSE(broadcast);
        ++opened;
        cardlink::CardCommandLink link;
        if (screen.BD == "none") {
            link.error = "没有找到匹配的网络适配器";
            return link;
        }
        auto fake = std::make_unique<cardlink::FakeLink>();
        if (screen.BD == "answers")
            fake->SetResponder([](std::span<const uint8_t>, cardlink::FakeLink& l) {
                l.Deliver(std::vector<uint8_t>(60, 0), {0x02, 0, 0, 0, 0, 0x09});
            });
        link.link = std::move(fake);
        return link;
    };
    main().Timer8Timer();  // no current screen: nothing is polled
    EXPECT_EQ(opened, 0);

    doc().SetCurrentScreenFromNode(&doc().Screen(1));
    main().Timer8Timer();
    // Polling starts at screen 1. Screen 1 answers and gets kScreenImage. Screen 2 is silent and
    // screen 3's link fails, so both get kScreenNoAnswerImage. Polling stops at screen 3, which
    // makes three opens, and screens 0 and 4 stay at 0.
    const int expected[] = {0, core::kScreenImage, core::kScreenNoAnswerImage,
                            core::kScreenNoAnswerImage, 0};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(doc().Screen(i).ImageIndex(), expected[i]) << "screen " << i;
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(core::CurrentScreenNode(), &doc().Screen(3)) << "the last screen polled";
    EXPECT_TRUE(Messages().empty());
    // The poll leaves Timer8 stopped, with its interval still set to 2000 ms.
    EXPECT_FALSE(main().Timer8.isActive());
    EXPECT_EQ(main().Timer8.interval(), 2000);
}

// A single tick must stop Timer9, show Form6 and hide the main window. Either the sync start
// succeeded, which shows as kSyncButtonStop on Button1, or it showed a message. A started sync is
// stopped again so it does not outlast the test.
TEST_F(SpareHandlersTest, Timer9ShowsGroupControlStartsItAndSwitchesItselfOff) {
    EXPECT_EQ(main().Timer9.interval(), 15000);
    main().Timer9.start();
    main().Timer9Timer();
    EXPECT_FALSE(main().Timer9.isActive());
    EXPECT_TRUE(ui::Form6->isVisible());
    EXPECT_FALSE(main().isVisible());
    const bool started = ui::Form6->Button1.text() == QString(cardlink::kSyncButtonStop);
    EXPECT_TRUE(started || !Messages().empty()) << "the start ran: started, or said why not";
    if (started) ui::Form6->Button1Click();  // stop it again
}

// With nothing selected, the handler selects the first node. With no card bound it shows
// kNoCardBoundMessage and still leaves an empty data/0.bin behind.
TEST_F(SpareHandlersTest, Button26WritesTheRedPlaneOfTheCurrentScreen) {
    core::Scrn& screen = *doc().Screen(0).Screen();
    const fs::path file = Dir() / "data" / "0.bin";
    doc().Select(nullptr);
    main().Button26Click();
    EXPECT_EQ(doc().Selected(), &doc().Screen(0)) << "the first node when none was selected";
    EXPECT_EQ(Messages(), std::vector<std::string>{encode::kNoCardBoundMessage});
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);

    dialogs->messages.clear();
    screen.BD = "00:11:22:33:44:55";
    Pictures().Frame(screen).SetSize(screen.w, screen.h);
    Pictures().Frame(screen).Fill(0x0000FF);  // red everywhere
    main().Button26Click();
    EXPECT_TRUE(Messages().empty());
    // With a card bound and the frame filled, the file holds 16 bytes per pixel column: a
    // 64-pixel-wide screen gives 1024 bytes.
    EXPECT_EQ(fs::file_size(file), static_cast<uintmax_t>(screen.w) * 16);
}

// The handler filters the character in place. Digits and the two control codes 0x08 and 0x16 pass
// through unchanged; any other character is set to 0.
TEST_F(SpareHandlersTest, Edit23KeyPressLetsDigitsAndEditingCodesThrough) {
    const std::pair<char16_t, char16_t> cases[] = {{u'0', u'0'}, {u'9', u'9'}, {0x08, 0x08},
                                                   {0x16, 0x16}, {u'a', 0},    {u':', 0},
                                                   {u'-', 0},    {u'中', 0}};
    for (auto [typed, kept] : cases) {
        char16_t key = typed;
        main().settingsPages->link.Edit23KeyPress(key);
        EXPECT_EQ(key, kept) << static_cast<int>(typed);
    }
}

// A 1x1 GIF with two frames is drawn into an 8x4 bitmap. Pixel (7,3) matching the expected colour
// shows that a frame was stretched to the far corner. The call also creates a gif folder under
// Dir(), and a missing file returns false.
TEST_F(SpareHandlersTest, GifDrawsTheFramesStretchedAndMakesTheFramesFolder) {
    const QString path = QString::fromStdString((Dir() / "a.gif").string());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testsupport::TinyGif(
        1, 1, {testsupport::SolidFrame(1, 1, 1), testsupport::SolidFrame(1, 1, 2)}));
    file.close();
    platform::Bitmap image(8, 4);
    EXPECT_TRUE(main().gif(path.toStdString(), image));
    EXPECT_EQ(image.Pixel(7, 3), platform::BgrFromColor(QColor(Qt::green)));
    EXPECT_TRUE(fs::is_directory(Dir() / "gif"));
    EXPECT_FALSE(main().gif((Dir() / "none.gif").string(), image));
}

// A single-line text window is added under a new program, so the single-line panel edits that
// window's stay.
TEST_F(SpareHandlersTest, AKeyInTheStayBoxStoresNothingUntilTheStayIsFinished) {
    core::DocumentNode& program = doc().AddProgram(doc().Screen(0), core::NewProgram());
    doc().Select(&program);
    main().PanelUpdate();
    main().AddWindowClick(core::WindowCommand::SingleLineText);
    core::DocumentNode* window = doc().Selected();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Level(), core::NodeLevel::Window);
    const std::string kept = window->Window()->Content<core::DHWenb>()->tl;
    QComboBox& stay = main().singleLinePanel->ComboBox20;
    {
        // The signal blocker keeps the preset text "25" from being stored, so only the key events
        // that follow are tested.
        const QSignalBlocker blocker(&stay);
        stay.setEditText("25");
    }
    QTest::keyClick(stay.lineEdit(), Qt::Key_7);
    EXPECT_EQ(stay.currentText(), "257");
    EXPECT_EQ(window->Window()->Content<core::DHWenb>()->tl, kept) << "no key stores the stay";
    QTest::keyClick(stay.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(window->Window()->Content<core::DHWenb>()->tl, "257");
}

TEST_F(SpareHandlersTest, Form10sSendTimerSendsGoesToTheTrayAndSwitchesOff) {
    ui::TForm10& form = *ui::Form10;
    EXPECT_EQ(form.Timer2.interval(), 30000);
    EXPECT_FALSE(form.Timer2.isActive());
    ASSERT_TRUE(form.MainWindow().IsSet()) << "start-up gives it the main window";
    form.MainWindow()->MinimiseToTray();
    EXPECT_FALSE(main().isVisible());

    // The recorder stands in for the main window so the order of the timer's calls can be seen.
    struct Recording : ui::MainWindowControl {
        void StartSend() override { calls.push_back("send"); }
        void MinimiseToTray() override { calls.push_back("tray"); }
        std::vector<std::string> calls;
    } recording;
    form.SetMainWindow(&recording);
    form.Timer2.start();
    form.Timer2Timer();
    // The real main window is put back before any expectation is checked, so the form never keeps
    // a pointer to the stack-local recorder. The tick must call StartSend and then MinimiseToTray,
    // and must leave Timer2 stopped.
    form.SetMainWindow(&main());
    EXPECT_EQ(recording.calls, (std::vector<std::string>{"send", "tray"}));
    EXPECT_FALSE(form.Timer2.isActive());
}

}  // namespace
