// The main window's delivery commands driven through its real widgets: 发送 to
// a simulated card on loopback, 停止 in the middle of the upload, U盘, group
// control opened from the menu, and the hidden serial monitor.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QImage>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "../support/event_loop_wait.h"
#include "../support/probe_run.h"
#include "../support/process_wait.h"
#include "../support/qmd_project.h"
#include "../support/tiny_gif.h"
#include "../support/veth_namespace.h"
#include "app_support.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "compile/frame_encoder.h"
#include "compile/globals.h"
#include "core/globals.h"
#include "core/new_window.h"
#include "core/record_texts.h"
#include "encode/card_settings.h"
#include "encode/offline_check.h"
#include "link/comm_package_framing.h"
#include "link/developer_tests.h"
#include "link/mac_address.h"
#include "link/send_data.h"
#include "link/udp_link.h"
#include "platform/desktop_capture.h"
#include "render/globals.h"
#include "render/window_renderers.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/tform5.h"
#include "ui/tform6.h"

namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DeliveryTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    DeliveryTest() {
        compile::InitCompileGlobals();
        compile::InstallFrameEncoder();  // as the program's start does
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        doc().Clear();  // the start-up's screen: each test makes its own
        dialogs->messages.clear();
        main().show();
        // The transfer reaches the simulated card over loopback.
        main().delivery.openTransferLink = [this](const cardlink::TransferPlan&,
                                                  cardlink::TransferLink) {
            cardlink::OpenedTransferLink opened;
            auto udp = cardlink::UdpLink::Open({"127.0.0.1", 0}, &opened.error);
            if (udp) udp->SetCard({"127.0.0.1", server_.Port()});
            opened.link = std::move(udp);
            return opened;
        };
    }
    ~DeliveryTest() override {
        core::StopAndJoin(core::SendThread);
        forms_.reset();
        render::EncodeScreenFrameHook = nullptr;
    }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }

    // A screen of `programs` programs, each with a picture-text window.
    core::DocumentNode& AddScreen(const std::string& name, const std::string& mode,
                                  int programs = 3) {
        core::Scrn screen = testsupport::QmdScreen(mode);
        screen.Name = name;
        screen.TS = "IP";
        screen.IP = "127.0.0.1";
        screen.TSMM = "888888";
        core::DocumentNode& node = doc().AddScreen(std::move(screen));
        const auto picture = (Dir() / "a.bmp").string();
        QImage image(64, 32, QImage::Format_RGB888);
        image.fill(Qt::red);
        image.save(QString::fromStdString(picture));
        for (int p = 0; p < programs; ++p) {
            auto& program = doc().AddProgram(node, core::NewProgram());
            auto window = core::NewWindow(core::WindowCommand::PictureText, *node.Screen());
            window->Items<core::Tuw>()->Append(core::NewTuw(picture));
            doc().AddWindow(program, std::move(window));
        }
        return node;
    }
    // An arbitrary-partition screen of one program whose pictures stay one
    // step each, so the player fills its file quickly.
    core::DocumentNode& AddPartitionScreen() {
        core::DocumentNode& node = AddScreen("分区", "脱机+单色(任意分区)", 1);
        for (auto& program : node.Children())
            for (auto& window : program->Children())
                for (const auto& item : window->Window()->Items<core::Tuw>()->Items())
                    item->tl = "1";
        return node;
    }

    // A screen of one program holding one 单行文本 window as large as the
    // screen, named 新闻; the window's node.
    core::DocumentNode& AddSingleLineWindow() {
        core::DocumentNode& node = AddScreen("屏一", "脱机+单色", 0);
        auto& program = doc().AddProgram(node, core::NewProgram());
        auto window = core::NewWindow(core::WindowCommand::SingleLineText, *node.Screen());
        window->x = 0;
        window->y = 0;
        window->w = 64;
        window->h = 32;
        window->Name = "新闻";
        return doc().AddWindow(program, std::move(window));
    }
    // A click on the node in the project tree.
    void Select(core::DocumentNode& node) {
        main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&node));
        ASSERT_EQ(doc().Selected(), &node);
    }

    // Waits until the condition holds, the event loop running, as long as
    // the test's bound allows.
    template <class Condition>
    ::testing::AssertionResult WaitFor(Condition condition) {
        return testsupport::WaitFor("the condition", condition);
    }

    // What the card holds from its first data sector on, as long as `size`.
    std::vector<uint8_t> CardStorage(size_t size) const {
        std::vector<uint8_t> bytes;
        for (uint32_t s = 0; bytes.size() < size; ++s) {
            const auto sector = card_.Sector(3840 + s);
            if (!sector) break;
            bytes.insert(bytes.end(), sector->begin(), sector->end());
        }
        bytes.resize(std::min(bytes.size(), size));
        return bytes;
    }

    ui::TForm5& progress() { return *ui::Form5; }

    // 发送 is used once the settings password unlocked it.
    void UnlockSettings() {
        std::ofstream(Dir() / "vorlenta.ini") << "[settings_password]\nlevel1=Q7v\n";
        main().PanelUpdate();
        main().settingsPages->password.MaskEdit4.setText("Q7v");
        main().settingsPages->password.BitBtn4.click();
        ASSERT_TRUE(main().menu.ToolButton13->isEnabled());
    }
    QString Status() { return main().statusBar()->currentMessage(); }

    cardsim::CardSimulator card_;
    cardsim::UdpCardServer server_{card_, "127.0.0.1", 0};
    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(DeliveryTest, SendAndPlaySendStayDisabledUntilUnlockedTheOthersAreInstalled) {
    ui::MainMenu& menu = main().menu;
    EXPECT_FALSE(menu.ToolButton13->isEnabled());
    EXPECT_FALSE(menu.N25->isEnabled());
    for (QAction* item : {menu.N32, menu.N35})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    for (QToolButton* button : {menu.ToolButton2, menu.ToolButton3})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    // The developer controls exist by name and are never shown.
    auto* button2 = main().findChild<QPushButton*>("Button2", Qt::FindDirectChildrenOnly);
    auto* memo3 = main().findChild<QPlainTextEdit*>("Memo3", Qt::FindDirectChildrenOnly);
    ASSERT_NE(button2, nullptr);
    ASSERT_NE(memo3, nullptr);
    EXPECT_FALSE(button2->isVisible());
    EXPECT_FALSE(memo3->isVisible());
    EXPECT_EQ(memo3->toPlainText(), "Memo3");
}

TEST_F(DeliveryTest, SendDeliversTheFileToTheCardAndTheProgressDialogClosesOnTheResult) {
    AddScreen("屏一", "脱机+单色");
    doc().Select(&doc().Screen(0));
    UnlockSettings();
    QTest::mouseClick(main().menu.ToolButton13, Qt::LeftButton);

    EXPECT_FALSE(main().isVisible()) << "the main window makes way for the progress";
    EXPECT_TRUE(progress().isVisible());
    EXPECT_FALSE(main().menu.ToolButton13->isEnabled());
    ASSERT_TRUE(WaitFor(
        [] { return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running; }));
    EXPECT_EQ(cardlink::LastTransferResult().end, cardlink::TransferEnd::Done)
        << cardlink::LastTransferResult().message;
    // The dialog closes on the result and 停止 brings the main window back.
    ASSERT_TRUE(WaitFor([this] { return !progress().isVisible(); }));
    EXPECT_TRUE(main().isVisible());

    const auto file = Bytes(encode::OfflineDataFilePath(0));
    ASSERT_GE(file.size(), 2048u);
    EXPECT_TRUE(encode::CheckOfflineData(file).sound);
    EXPECT_EQ(CardStorage(file.size()), file);
    const auto commands = card_.ReceivedCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), 0x01);
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->Texts().front();
    // The status line tells a delivered send from one that did nothing.
    EXPECT_EQ(Status(), QString("发送完成：控制卡已收到 %1 个扇区").arg(file.size() / 512));
}

TEST_F(DeliveryTest, APartitionScreenIsPlayedIntoItsFileThenDelivered) {
    core::DocumentNode& node = AddPartitionScreen();
    doc().Select(&node);
    main().N25Click();
    EXPECT_TRUE(main().PlayControls().Playing()) << "the player makes the frames";
    ASSERT_TRUE(WaitFor(
        [] { return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running; }));
    EXPECT_EQ(cardlink::LastTransferResult().end, cardlink::TransferEnd::Done)
        << cardlink::LastTransferResult().message;
    const auto file = Bytes(encode::OfflineDataFilePath(0));
    EXPECT_TRUE(encode::CheckOfflineData(file).sound);
    EXPECT_EQ(CardStorage(file.size()), file);
    // The progress dialog's close ran 停止: the player stopped too.
    ASSERT_TRUE(WaitFor([this] { return !progress().isVisible(); }));
    EXPECT_FALSE(main().PlayControls().Playing());
}

TEST_F(DeliveryTest, ASynchronousScreenStreamsUntilStop) {
    doc().Select(&AddScreen("同步", "同步+单色", 1));
    main().N25Click();
    ASSERT_TRUE(WaitFor([] { return core::FramesSent.load() >= 3; }));
    QTest::mouseClick(main().menu.ToolButton15, Qt::LeftButton);  // 停止
    EXPECT_FALSE(core::SendThread);
    EXPECT_FALSE(main().PlayControls().Playing());
    EXPECT_GE(card_.Swaps(), 3);
    EXPECT_FALSE(std::filesystem::exists(encode::OfflineDataFilePath(0)));
    ASSERT_TRUE(WaitFor([this] {
        return !card_.ReceivedCommands().empty() && card_.ReceivedCommands().back() == 0x02;
    })) << "the stream ends with its end command";
}

TEST_F(DeliveryTest, CancelInTheMiddleOfTheUploadEndsStopped) {
    AddScreen("屏一", "脱机+单色");
    doc().Select(&doc().Screen(0));
    // The second block is never answered, so the upload hangs in its tries.
    cardsim::Faults faults;
    faults.silent = 100000;
    faults.onlyCode = 0x03;
    faults.fromRequest = 2;
    card_.SetFaults(faults);
    main().N25Click();  // 播放或发送: the same command
    ASSERT_TRUE(WaitFor([] { return core::SectorsSent.load() >= 2; }));
    QTest::mouseClick(progress().Button1, Qt::LeftButton);  // 取消

    EXPECT_FALSE(core::SendThread) << "停止 joins the transfer";
    EXPECT_EQ(cardlink::LastTransferResult().end, cardlink::TransferEnd::Stopped);
    EXPECT_FALSE(progress().isVisible());
    EXPECT_TRUE(main().isVisible());
    // The card kept the unanswered block; the rest of the file never went out.
    EXPECT_EQ(card_.WrittenSectors(), (std::vector<uint32_t>{3840, 3841, 3842, 3843}));
    EXPECT_GT(Bytes(encode::OfflineDataFilePath(0)).size(), 4u * 512);
    const auto commands = card_.ReceivedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x02), 0) << "never ended as done";
    // The unanswered block's sends are counted: the next 发送 waits for them.
    EXPECT_TRUE(Status().startsWith("发送已停止（")) << Status().toStdString();
    EXPECT_TRUE(Status().endsWith(" 次发送未获控制卡应答）")) << Status().toStdString();
}

// With no card answering, 取消 while the transfer connects ends it at once:
// the dialog closes, the status line says it stopped, and no box follows.
TEST_F(DeliveryTest, CancelWhileConnectingToASilentCardStopsAtOnceWithoutABox) {
    AddScreen("屏一", "脱机+单色", 1);
    doc().Select(&doc().Screen(0));
    cardsim::Faults faults;
    faults.silent = 100000;
    card_.SetFaults(faults);
    main().N25Click();
    ASSERT_TRUE(WaitFor([this] {
        const auto commands = card_.ReceivedCommands();
        return std::count(commands.begin(), commands.end(), 0x01) >= 1;
    }));
    const auto pressed = std::chrono::steady_clock::now();
    QTest::mouseClick(progress().Button1, Qt::LeftButton);  // 取消
    const auto took = std::chrono::steady_clock::now() - pressed;
    RecordProperty(
        "cancel_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));

    EXPECT_FALSE(core::SendThread) << "the transfer ended and was joined";
    EXPECT_EQ(cardlink::LastTransferResult().end, cardlink::TransferEnd::Stopped);
    EXPECT_FALSE(progress().isVisible());
    EXPECT_TRUE(Status().startsWith("发送已停止（")) << Status().toStdString();
    // The transfer is over, so no box can come later.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->Texts().front();
    const auto commands = card_.ReceivedCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 0x14), 0)
        << "never went on to the password";
}

TEST_F(DeliveryTest, CancelDuringTheBuildLeavesNoFileAndNeverConnects) {
    AddScreen("屏一", "脱机+单色", 12);
    doc().Select(&doc().Screen(0));
    main().ToolButton13Click();
    ASSERT_TRUE(main().sendCommand->Building());
    QTest::mouseClick(progress().Button1, Qt::LeftButton);  // 取消 at once
    EXPECT_FALSE(main().sendCommand->Building());
    EXPECT_FALSE(std::filesystem::exists(encode::OfflineDataFilePath(0)));
    EXPECT_TRUE(card_.ReceivedCommands().empty());
}

TEST_F(DeliveryTest, UDiskBuildsTheFileAndOffersTheExportsWithoutATransfer) {
    AddScreen("屏一", "脱机+单色");
    doc().Select(&doc().Screen(0));
    QTest::mouseClick(main().menu.ToolButton2, Qt::LeftButton);
    EXPECT_TRUE(progress().ExportMode());
    ASSERT_TRUE(WaitFor([this] { return !progress().Timer2->isActive(); }));
    EXPECT_FALSE(progress().Panel1->isVisible());
    EXPECT_FALSE(core::SendThread);
    const auto file = Bytes(encode::OfflineDataFilePath(0));
    EXPECT_TRUE(encode::CheckOfflineData(file).sound);
    EXPECT_EQ(progress().Label2->text().toLong(), static_cast<long>(file.size() / 512));
    // QM-D takes the U-disk, not the card reader.
    EXPECT_TRUE(progress().Button3->isEnabled());
    EXPECT_FALSE(progress().ComboBox1->isEnabled());
    EXPECT_TRUE(card_.ReceivedCommands().empty());
}

TEST_F(DeliveryTest, UDiskThenCancelLeavesNothingBehindThatStopsTheNextSends) {
    AddScreen("屏一", "脱机+单色");
    doc().Select(&doc().Screen(0));
    UnlockSettings();
    QTest::mouseClick(main().menu.ToolButton2, Qt::LeftButton);  // U盘
    ASSERT_TRUE(WaitFor([this] { return !progress().Timer2->isActive(); }));
    QTest::mouseClick(progress().Button1, Qt::LeftButton);  // 取消
    ASSERT_TRUE(card_.ReceivedCommands().empty());

    for (int send = 0; send < 2; ++send) {
        const size_t heard = card_.ReceivedCommands().size();
        QTest::mouseClick(main().menu.ToolButton13, Qt::LeftButton);  // 发送
        ASSERT_TRUE(WaitFor(
            [] { return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running; }));
        EXPECT_EQ(cardlink::LastTransferResult().end, cardlink::TransferEnd::Done) << send;
        ASSERT_TRUE(WaitFor([this] { return !progress().isVisible(); }));
        const auto file = Bytes(encode::OfflineDataFilePath(0));
        ASSERT_GE(file.size(), 2048u);
        EXPECT_EQ(CardStorage(file.size()), file) << send;
        EXPECT_GT(card_.ReceivedCommands().size(), heard) << send;
    }
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->Texts().front();
}

TEST_F(DeliveryTest, UDiskOnASynchronousScreenSaysThereIsNoDataAndLeavesTheWindowUsable) {
    AddScreen("同步", "同步+单色", 1);
    doc().Select(&doc().Screen(0));
    UnlockSettings();
    const int height = main().height();
    QTest::mouseClick(main().menu.ToolButton2, Qt::LeftButton);  // U盘
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"没有产生过脱机数据，请点播放按钮！"});
    EXPECT_TRUE(progress().isVisible());
    EXPECT_TRUE(progress().ExportMode());
    EXPECT_FALSE(progress().Panel1->isVisible());
    EXPECT_FALSE(progress().Timer2->isActive());
    EXPECT_TRUE(progress().Button4->isEnabled()) << "the clock file can still be written";
    // The main window is as 停止 leaves it.
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().height(), height);
    EXPECT_TRUE(main().menu.ToolButton13->isEnabled());
    EXPECT_TRUE(main().menu.ToolButton12->isEnabled());
    EXPECT_FALSE(main().PlayControls().Playing());
    EXPECT_FALSE(core::SendThread);
    EXPECT_FALSE(std::filesystem::exists(encode::OfflineDataFilePath(0)));
    QTest::mouseClick(progress().Button1, Qt::LeftButton);  // 取消
    EXPECT_FALSE(progress().isVisible());
    EXPECT_TRUE(main().menu.ToolButton13->isEnabled());
}

// 发送 and U盘 ask the check every play and delivery asks: what a play cannot
// honour and what only the card needs are both refused before anything is
// built or sent, in the words `probe compile` gives.
TEST_F(DeliveryTest, SendAndUDiskRefuseAScreenInTheBuildsWordsBeforeAnythingIsBuilt) {
    const struct Case {
        const char* label;
        std::function<void(core::Scrn&, core::Tuw&)> spoil;
        const char* words;
    } cases[] = {
        {"a mode no build knows", [](core::Scrn& s, core::Tuw&) { s.MS = "乱码"; },
         "显示屏“屏”的模式：“乱码”不是可用的模式"},
        {"a model no encoder knows", [](core::Scrn& s, core::Tuw&) { s.Type = "QM-ZZ"; },
         "不支持的控制卡型号“QM-ZZ”!"},
        {"a scan the model cannot encode", [](core::Scrn& s, core::Tuw&) { s.SM = "99扫"; },
         "控制卡QM-D不支持“99扫”与“直行”的组合!"},
        {"a width of 0", [](core::Scrn& s, core::Tuw&) { s.w = 0; },
         "显示屏“屏”的尺寸 0 x 32：屏幕的宽度和高度必须大于0!"},
        {"a card address of three parts", [](core::Scrn& s, core::Tuw&) { s.IP = "1.2.3"; },
         "显示屏“屏”的内网IP地址：“3”不是有效的整数值"},
        {"a stay that is no number", [](core::Scrn&, core::Tuw& item) { item.tl = "abc"; },
         "的停留：“abc”不是有效的整数值"},
    };
    for (const Case& c : cases) {
        for (QToolButton* button : {main().menu.ToolButton13, main().menu.ToolButton2}) {
            SCOPED_TRACE(std::string(c.label) + ", " + button->text().toStdString());
            doc().Clear();
            core::DocumentNode& screen = AddScreen("屏", "脱机+单色", 1);
            core::DocumentNode& window = screen.Child(0).Child(0);
            c.spoil(*screen.Screen(), *window.Window()->Items<core::Tuw>()->Items().front());
            doc().Select(&screen);
            if (button == main().menu.ToolButton13) UnlockSettings();
            dialogs->messages.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            std::string words = c.words;
            if (words.rfind("的停留", 0) == 0)
                words = "窗口“" + window.Window()->Name + "”" + words;
            EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{words});
            EXPECT_FALSE(progress().isVisible());
            EXPECT_FALSE(std::filesystem::exists(encode::OfflineDataFilePath(0)));
            EXPECT_TRUE(card_.ReceivedCommands().empty());
            EXPECT_TRUE(main().menu.ToolButton12->isEnabled());
            EXPECT_FALSE(main().PlayControls().Playing());
        }
    }
}

TEST_F(DeliveryTest, ADesktopScreenWhoseDesktopCannotBeReadSaysSoAndSendsNothing) {
    ASSERT_FALSE(platform::DesktopCaptureAvailable()) << "the tests run offscreen";
    doc().Select(&AddScreen("桌面", "同步+单色(桌面)", 1));
    main().N25Click();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{platform::kNoDesktopCapture});
    EXPECT_FALSE(core::SendThread);
    EXPECT_FALSE(main().PlayControls().Playing());
    QTest::qWait(300);
    EXPECT_TRUE(card_.ReceivedCommands().empty());
    EXPECT_TRUE(main().menu.ToolButton12->isEnabled()) << "nothing was left disabled";
}

// 发送 right after typing, while the window's drawing still waits for the
// keys to pause: the card gets the file built from the text the record holds
// then, all of its pages. The text's pages need more than the screen's 存储卡
// of 2000 KB, which is only the settings' placeholder, so nothing refuses it.
TEST_F(DeliveryTest, ASendRightAfterTypingDeliversTheTextTheRecordHolds) {
    core::DocumentNode& window = AddSingleLineWindow();
    Select(doc().Screen(0));
    UnlockSettings();
    Select(window);
    QPlainTextEdit& memo = main().singleLinePanel->Memo1;
    memo.setPlainText("short");
    main().windowPictures.DrawDeferredNow();
    std::string text;
    while (text.size() < 1000) text += "LED news 0123456789 ";
    memo.setPlainText(QString::fromStdString(text));
    ASSERT_EQ(window.Window()->Content<core::DHWenb>()->stream, text);
    QTest::mouseClick(main().menu.ToolButton13, Qt::LeftButton);

    ASSERT_TRUE(WaitFor(
        [] { return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running; }));
    ASSERT_EQ(cardlink::LastTransferResult().end, cardlink::TransferEnd::Done)
        << cardlink::LastTransferResult().message;
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->Texts().front();

    const auto file = Bytes(encode::OfflineDataFilePath(0));
    ASSERT_GT(file.size(), 2000u * 1024 - 3840u * 512) << "more than the placeholder leaves";
    const auto check = encode::CheckOfflineData(file);
    ASSERT_TRUE(check.sound) << check.reason;
    const auto& line = *window.Window()->Content<core::DHWenb>();
    EXPECT_EQ(check.programs.at(0).windows.at(0).pages,
              core::ProgramDocument().Pictures().Picture(line).Width() / 64u)
        << "every page of the long text's strip";
    EXPECT_GT(check.programs.at(0).windows.at(0).pages, 100u);
    EXPECT_EQ(CardStorage(file.size()), file);
    ASSERT_TRUE(WaitFor([this] { return Status().startsWith("发送"); }));
    // (A count of sends left unanswered may follow.)
    EXPECT_TRUE(
        Status().startsWith(QString("发送完成：控制卡已收到 %1 个扇区").arg(file.size() / 512)))
        << Status().toStdString();
}

// What a person does: types a long text of Chinese and Latin letters into
// the single-line memo, sends it at once, saves. The card holds exactly what
// `probe compile` builds from the saved project: both draw the text with the
// faces the program puts behind its Windows font names.
TEST_F(DeliveryTest, TheCardHoldsWhatProbeCompileBuildsFromTheSavedProject) {
    core::DocumentNode& window = AddSingleLineWindow();
    window.Window()->Content<core::DHWenb>()->tj = "左移";
    Select(doc().Screen(0));
    UnlockSettings();
    Select(window);
    QPlainTextEdit& memo = main().singleLinePanel->Memo1;
    std::string text;
    while (text.size() < 1500) text += "欢迎光临 LED news 0123456789 显示屏 ";
    memo.setPlainText(QString::fromStdString(text));
    QTest::mouseClick(main().menu.ToolButton13, Qt::LeftButton);
    ASSERT_TRUE(WaitFor(
        [] { return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running; }));
    ASSERT_EQ(cardlink::LastTransferResult().end, cardlink::TransferEnd::Done)
        << cardlink::LastTransferResult().message;
    ASSERT_TRUE(WaitFor([this] { return main().isVisible(); }));
    const auto project = Dir() / "项目.qm";
    dialogs->fileAnswers = {{project.string()}};
    main().N4Click();  // 保存
    ASSERT_TRUE(std::filesystem::exists(project));
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->Texts().front();

    const auto out = Dir() / "probe.bin";
    const auto run =
        testsupport::RunProbe(VORLENTA_PROBE, {"compile", QString::fromStdString(project.string()),
                                               QString::fromStdString(out.string()), "--work",
                                               QString::fromStdString(Dir().string())});
    ASSERT_EQ(run.status, 0) << run.out;
    const auto built = Bytes(out);
    ASSERT_TRUE(encode::CheckOfflineData(built).sound);
    const auto held = CardStorage(built.size());
    EXPECT_EQ(held.size() / 512, built.size() / 512) << "sectors on the card and from the probe";
    EXPECT_TRUE(held == built) << "the card's bytes differ from the probe's";
}

// A window whose record its renderer refuses (a font size that is no number,
// as a project file can hold) was drawn before with another text. 发送 stops
// with the window's name and the reason; the card gets nothing and nobody is
// told it is done.
TEST_F(DeliveryTest, AWindowThatCannotBeDrawnMakesTheSendFailWithItsName) {
    core::DocumentNode& window = AddSingleLineWindow();
    Select(doc().Screen(0));
    UnlockSettings();
    Select(window);
    main().singleLinePanel->Memo1.setPlainText("short");
    main().windowPictures.DrawDeferredNow();
    doc().Edit(window, core::fields::kContent, [](core::DocumentNode& node) {
        core::DHWenb& text = *node.Window()->Content<core::DHWenb>();
        text.stream = "a later text that is never drawn";
        text.dax = "大";
    });
    main().windowPictures.DrawDeferredNow();
    const auto refused = render::RenderSingleLineWindow(*window.Window());
    ASSERT_FALSE(refused.ok());
    const std::string reason = refused.failure().message;
    dialogs->messages.clear();  // what the editor said of it

    QTest::mouseClick(main().menu.ToolButton13, Qt::LeftButton);
    ASSERT_TRUE(WaitFor(
        [] { return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running; }));
    EXPECT_NE(cardlink::LastTransferResult().end, cardlink::TransferEnd::Done);
    const std::string named = "窗口“新闻”无法绘制：" + reason;
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->Texts().front(), named);
    ASSERT_TRUE(WaitFor([this] { return Status().startsWith("发送"); }));
    EXPECT_EQ(Status().toStdString(), "发送失败：" + named);
    EXPECT_TRUE(card_.WrittenSectors().empty());
}

// A 发送 with a window that cannot be drawn, alone and in a group send, is
// refused before its first sector is built, so nothing reaches the card
// however busy the machine: the reason is said once, the send ends failed
// with it, no progress dialog stays open, and the main window is back.
TEST_F(DeliveryTest, AFailedBuildLeavesNoDialogOpenAndTheReasonSaidOnce) {
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "脱机群发" : "发送");
        doc().Clear();
        core::DocumentNode& window = AddSingleLineWindow();
        Select(doc().Screen(0));
        Select(window);
        main().singleLinePanel->Memo1.setPlainText("short");
        main().windowPictures.DrawDeferredNow();
        doc().Edit(window, core::fields::kContent, [](core::DocumentNode& node) {
            node.Window()->Content<core::DHWenb>()->dax = "大";
        });
        main().windowPictures.DrawDeferredNow();
        const auto refused = render::RenderSingleLineWindow(*window.Window());
        ASSERT_FALSE(refused.ok());
        const std::string named = "窗口“新闻”无法绘制：" + refused.failure().message;
        dialogs->messages.clear();  // what the editor said of it

        if (group) {
            main().menu.N35->trigger();
            QTest::mouseClick(&ui::Form6->Button2, Qt::LeftButton);  // 脱机群发
            ASSERT_TRUE(testsupport::WaitFor("the group send to end",
                                             [] { return !ui::Form6->Group().SendRunning(); }));
        } else {
            main().ToolButton13Click();
        }
        ASSERT_TRUE(testsupport::WaitFor(
            "the progress dialog to close", [this] { return !progress().isVisible(); },
            [this] { return progress().windowTitle().toStdString(); }));
        EXPECT_EQ(cardlink::LastTransferResult().end, cardlink::TransferEnd::Failed);
        EXPECT_EQ(cardlink::LastTransferResult().message, named);
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{named});
        EXPECT_TRUE(card_.WrittenSectors().empty());
        if (group) {
            ASSERT_EQ(ui::Form6->Group().SendRecords().size(), 1u);
            EXPECT_NE(ui::Form6->Group().SendRecords()[0].status.find(named), std::string::npos)
                << ui::Form6->Group().SendRecords()[0].status;
            ui::Form6->close();
        } else {
            EXPECT_EQ(Status().toStdString(), "发送失败：" + named);
        }
        EXPECT_TRUE(main().isVisible());
        EXPECT_TRUE(main().menu.ToolButton12->isEnabled()) << "预览 is usable again";
        EXPECT_FALSE(main().PlayControls().Playing());
    }
}

// The player of an arbitrary-partition 发送 stops on a frame that fails: the
// reason is said once, the build that waited for the frames ends without a
// file, and nothing is left open.
TEST_F(DeliveryTest, APartitionSendWhosePlayFailsLeavesNothingOpen) {
    core::DocumentNode& node = AddPartitionScreen();
    doc().Select(&node);
    const auto encodeFrame = render::EncodeScreenFrameHook;
    render::EncodeScreenFrameHook = [] { throw std::runtime_error("帧无法编码"); };
    main().N25Click();
    ASSERT_TRUE(main().sendCommand->Building());
    const bool closed = testsupport::WaitFor(
        "the progress dialog to close",
        [this] { return !progress().isVisible() && !main().sendCommand->Building(); },
        [this] { return progress().windowTitle().toStdString(); });
    render::EncodeScreenFrameHook = encodeFrame;
    ASSERT_TRUE(closed);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"帧无法编码"});
    EXPECT_TRUE(main().isVisible());
    EXPECT_FALSE(main().PlayControls().Playing());
    EXPECT_FALSE(std::filesystem::exists(encode::OfflineDataFilePath(0)));
    EXPECT_TRUE(card_.WrittenSectors().empty());
}

// What the preview shows before a send or an export it shows after it: the
// end of either (停止) leaves no window black, in a plain and in an
// arbitrary-partition screen, whose send plays the screen in the preview.
TEST_F(DeliveryTest, ThePreviewShowsAfterASendOrAnExportWhatItShowedBefore) {
    struct Case {
        const char* what;
        std::string_view mode;
        bool udisk;
    };
    const Case cases[] = {
        {"发送", core::texts::kModeOfflineSingle, false},
        {"U盘", core::texts::kModeOfflineSingle, true},
        {"发送 of a partition screen", core::texts::kModeOfflineSinglePartitioned, false},
        {"U盘 of a partition screen", core::texts::kModeOfflineSinglePartitioned, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc().Clear();
        core::DocumentNode& screen = AddScreen("屏一", std::string(c.mode), 1);
        for (auto& window : screen.Child(0).Children())
            for (const auto& item : window->Window()->Items<core::Tuw>()->Items()) item->tl = "1";
        Select(screen);
        Select(screen.Child(0).Child(0));
        const QImage before = ui::Form2->grab().toImage();
        ASSERT_EQ(before.pixelColor(before.width() / 2, before.height() / 2), QColor(Qt::red))
            << "the window's picture is shown";

        if (c.udisk) {
            main().ToolButton2Click();
            ASSERT_TRUE(testsupport::WaitFor("the export's build to end",
                                             [this] { return !progress().Timer2->isActive(); }));
            QTest::mouseClick(progress().Button1, Qt::LeftButton);  // 取消: the export ends
        } else {
            main().ToolButton13Click();
            ASSERT_TRUE(testsupport::WaitFor("the send to end", [this] {
                return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running &&
                       !progress().isVisible();
            }));
            ASSERT_EQ(cardlink::LastTransferResult().end, cardlink::TransferEnd::Done)
                << cardlink::LastTransferResult().message;
        }
        ASSERT_TRUE(main().isVisible());
        EXPECT_TRUE(ui::Form2->grab().toImage() == before) << "the preview changed";
        EXPECT_TRUE(dialogs->messages.empty()) << dialogs->Texts().front();
    }
}

// The document's views hear the end of a send or an export, as they hear any
// change: once for each that 停止 ends, of the screen it sent, and not at all
// for a 停止 with none running.
TEST_F(DeliveryTest, TheViewsHearTheEndOfEachSendOnce) {
    struct Ear : core::DocumentListener {
        std::vector<core::DocumentNode*> ended;
        void SendEnded(core::DocumentNode& screenNode) override { ended.push_back(&screenNode); }
    } ear;
    const auto subscription = doc().Subscribe(ear);
    core::DocumentNode& screen = AddScreen("屏一", std::string(core::texts::kModeOfflineSingle), 1);
    Select(screen);
    main().StopDelivery();
    EXPECT_TRUE(ear.ended.empty()) << "停止 with nothing sent";

    main().ToolButton13Click();
    ASSERT_TRUE(testsupport::WaitFor("the send to end", [this] {
        return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running &&
               !progress().isVisible();
    }));
    EXPECT_EQ(ear.ended, std::vector<core::DocumentNode*>{&screen});
    main().StopDelivery();
    EXPECT_EQ(ear.ended.size(), 1u) << "a second 停止 ends nothing";

    main().ToolButton2Click();
    ASSERT_TRUE(testsupport::WaitFor("the export's build to end",
                                     [this] { return !progress().Timer2->isActive(); }));
    EXPECT_EQ(ear.ended.size(), 1u) << "the export runs until 取消";
    QTest::mouseClick(progress().Button1, Qt::LeftButton);
    EXPECT_EQ(ear.ended, (std::vector<core::DocumentNode*>{&screen, &screen}));
}

// An animation sent from a red GIF, the GIF then replaced by a green and blue
// one, and one of the frame files given a second name (which the writer
// refuses to replace): the next 发送 stops with the window's name, the frame
// file and the reason, and the card keeps what it had, rather than receiving
// the red frames again as if they were the new GIF's.
TEST_F(DeliveryTest, AnAnimationFrameThatCannotBeWrittenMakesTheSendFailNamingTheFile) {
    core::DocumentNode& node = AddScreen("屏一", "脱机+单色", 0);
    auto& program = doc().AddProgram(node, core::NewProgram());
    auto window = core::NewWindow(core::WindowCommand::Animation, *node.Screen());
    window->x = 0;
    window->y = 0;
    window->w = 64;
    window->h = 32;
    window->Name = "动画";
    const auto gif = Dir() / "a.gif";
    const auto writeGif = [&gif](std::vector<uint8_t> colours) {
        std::vector<testsupport::GifFrame> frames;
        for (const uint8_t colour : colours)
            frames.push_back(testsupport::SolidFrame(8, 8, colour));
        const QByteArray bytes = testsupport::TinyGif(8, 8, frames);
        std::ofstream(gif, std::ios::binary | std::ios::trunc)
            .write(bytes.constData(), bytes.size());
    };
    writeGif({1, 1});
    window->Items<core::Dongh>()->Append(core::NewDongh(gif.string(), "S"));
    doc().AddWindow(program, std::move(window));
    doc().Select(&doc().Screen(0));
    UnlockSettings();
    const auto send = [this] {
        QTest::mouseClick(main().menu.ToolButton13, Qt::LeftButton);
        return WaitFor(
            [] { return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running; });
    };
    ASSERT_TRUE(send());
    ASSERT_EQ(cardlink::LastTransferResult().end, cardlink::TransferEnd::Done)
        << cardlink::LastTransferResult().message;
    ASSERT_TRUE(WaitFor([this] { return main().isVisible(); }));
    const std::vector<uint32_t> written = card_.WrittenSectors();
    const auto red = CardStorage(Bytes(encode::OfflineDataFilePath(0)).size());

    writeGif({2, 3});
    const auto frame = Dir() / "gif" / "S-1.bmp";
    std::filesystem::create_hard_link(frame, Dir() / "kept.bmp");
    dialogs->messages.clear();
    ASSERT_TRUE(send());
    EXPECT_NE(cardlink::LastTransferResult().end, cardlink::TransferEnd::Done);
    const std::string named =
        "窗口“动画”无法绘制：无法写入文件“" + frame.string() + "”：有多个硬链接";
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->Texts().front(), named);
    EXPECT_EQ(card_.WrittenSectors(), written) << "the card received nothing more";
    EXPECT_EQ(CardStorage(red.size()), red);
}

TEST_F(DeliveryTest, AFailedSendSaysSoOnTheStatusLine) {
    AddScreen("屏一", "脱机+单色", 1).Screen()->TSMM = "000000";  // the card's is another
    doc().Select(&doc().Screen(0));
    main().N25Click();
    ASSERT_TRUE(WaitFor(
        [] { return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running; }));
    ASSERT_TRUE(WaitFor([this] { return !progress().isVisible(); }));
    EXPECT_TRUE(Status().startsWith("发送失败：通讯密码验证失败!")) << Status().toStdString();
    EXPECT_TRUE(card_.WrittenSectors().empty());
}

TEST_F(DeliveryTest, ProgressDialogCarriesItsCaptionAndItsTotalFollowsAPartitionBuild) {
    EXPECT_EQ(progress().windowTitle(), "发送进度");
    core::DocumentNode& node = AddPartitionScreen();
    doc().Select(&node);
    // Each played frame adds its sectors to the file; the total follows them.
    // Every total the build reaches is recorded as its frame is encoded, and
    // every total the label shows (a zero timer runs in each pass of the
    // event loop): the label starts below the frames' totals and ends at the
    // file's, however the machine's load spaces the frames.
    std::vector<long> reached;
    const auto encodeFrame = render::EncodeScreenFrameHook;
    ASSERT_TRUE(encodeFrame);
    render::EncodeScreenFrameHook = [&] {
        encodeFrame();
        reached.push_back(core::SectorsWritten.load());
    };
    std::set<long> shown;
    QTimer recorder;
    QObject::connect(&recorder, &QTimer::timeout,
                     [&] { shown.insert(progress().Label2->text().toLong()); });
    recorder.start(0);
    main().N25Click();
    ASSERT_TRUE(
        WaitFor([&] { return compile::OfflineDataOutcome != compile::OfflineOutcome::Building; }));
    recorder.stop();
    shown.insert(progress().Label2->text().toLong());  // as the build ended
    const auto file = Bytes(encode::OfflineDataFilePath(0));
    ASSERT_GE(reached.size(), 2u) << "a partition build grows frame by frame";
    EXPECT_TRUE(std::is_sorted(reached.begin(), reached.end()));
    EXPECT_LT(reached.front(), reached.back()) << "the total grows while the file does";
    EXPECT_EQ(*shown.rbegin(), static_cast<long>(file.size() / 512));
    EXPECT_LE(*shown.begin(), reached.front()) << "the label starts before the frames";
    ASSERT_TRUE(WaitFor(
        [] { return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running; }));
}

TEST_F(DeliveryTest, GroupControlOpensFromTheMenuAndTheToolBarAndClosingBringsTheMainBack) {
    for (auto open : {std::function<void()>([this] { main().menu.N35->trigger(); }),
                      std::function<void()>([this] {
                          QTest::mouseClick(main().menu.ToolButton3, Qt::LeftButton);
                      })}) {
        open();
        EXPECT_TRUE(ui::Form6->isVisible());
        EXPECT_FALSE(main().isVisible());
        EXPECT_FALSE(ui::Form2->isVisible());
        ui::Form6->close();
        EXPECT_TRUE(main().isVisible());
        EXPECT_TRUE(ui::Form2->isVisible());
    }
}

TEST_F(DeliveryTest, GroupSendDeliversEachProgramScreenToItsCardAndPassesOverAFailure) {
    // Each screen's IP names its card; the third card has another password.
    cardsim::CardSimulator refusing({.password = "123456"});
    cardsim::UdpCardServer refusingServer(refusing, "127.0.0.1", 0);
    cardsim::CardSimulator other;
    cardsim::UdpCardServer otherServer(other, "127.0.0.1", 0);
    const std::map<std::string, uint16_t> ports = {{"127.0.0.1", server_.Port()},
                                                   {"127.0.0.2", refusingServer.Port()},
                                                   {"127.0.0.3", otherServer.Port()}};
    main().delivery.openTransferLink = [&ports](const cardlink::TransferPlan& plan,
                                                cardlink::TransferLink) {
        cardlink::OpenedTransferLink opened;
        auto udp = cardlink::UdpLink::Open({"127.0.0.1", 0}, &opened.error);
        if (udp) udp->SetCard({"127.0.0.1", ports.at(plan.cardAddress)});
        opened.link = std::move(udp);
        return opened;
    };
    AddScreen("屏一", "脱机+单色", 1);
    AddScreen("桌面", "同步+单色(桌面)", 1);
    AddScreen("坏屏", "脱机+单色", 1).Screen()->IP = "127.0.0.2";
    AddScreen("屏四", "脱机+双色", 1).Screen()->IP = "127.0.0.3";
    main().menu.N35->trigger();
    QTest::mouseClick(&ui::Form6->Button2, Qt::LeftButton);  // 脱机群发
    ASSERT_TRUE(WaitFor([] { return !ui::Form6->Group().SendRunning(); }));

    const auto& records = ui::Form6->Group().SendRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].outcome, cardlink::SendOutcome::Done) << records[0].status;
    EXPECT_EQ(records[1].outcome, cardlink::SendOutcome::Skipped);
    EXPECT_EQ(records[2].outcome, cardlink::SendOutcome::Failed) << records[2].status;
    EXPECT_EQ(records[3].outcome, cardlink::SendOutcome::Done) << records[3].status;
    // Each card holds its own screen's file.
    const auto first = Bytes(encode::OfflineDataFilePath(0));
    const auto fourth = Bytes(encode::OfflineDataFilePath(3));
    EXPECT_EQ(CardStorage(first.size()), first);
    std::vector<uint8_t> held;
    for (uint32_t s = 0; s < fourth.size() / 512; ++s) {
        const auto sector = other.Sector(3840 + s);
        ASSERT_TRUE(sector.has_value()) << s;
        held.insert(held.end(), sector->begin(), sector->end());
    }
    EXPECT_EQ(held, fourth);
    EXPECT_TRUE(refusing.WrittenSectors().empty());
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"通讯密码验证失败!"});
    EXPECT_EQ(ui::Form6->Label2.text(), "脱机群发结束：成功2个，失败1个");
}

TEST_F(DeliveryTest, SerialMonitorListsTheCardsPackagesInMemo3) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    main().RvCommDevice1.SetPortName(name);
    main().Button2.click();
    EXPECT_TRUE(main().RvCommDevice1.Active());
    EXPECT_TRUE(main().Timer7.isActive());
    std::vector<uint8_t> wire;
    for (const std::vector<uint8_t>& payload :
         {std::vector<uint8_t>{0x01, 0x0A, 0xFF}, std::vector<uint8_t>{},
          std::vector<uint8_t>{0xAA}}) {
        const auto encoded = cardlink::EncodePackage(payload, cardlink::kCardSerialMarks,
                                                     cardlink::kMonitorPackageSize);
        wire.insert(wire.end(), encoded.begin(), encoded.end());
    }
    ASSERT_EQ(::write(master, wire.data(), wire.size()), static_cast<ssize_t>(wire.size()));
    EXPECT_TRUE(WaitFor([this] { return main().Memo3.toPlainText().count('\n') >= 2; }));
    QTest::qWait(100);  // nothing more comes
    EXPECT_EQ(main().Memo3.toPlainText(), "Memo3\n01 0A FF\nAA");
    main().RvCommDevice1.fSetActive(false);
    ::close(master);
    ::close(slave);
}

TEST_F(DeliveryTest, SerialPortThatDoesNotOpenIsNamedAndCancellingLeavesItClosed) {
    main().RvCommDevice1.SetPortName((Dir() / "no-such-tty").string());
    main().Button2.click();
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages.front().text.rfind("RvCommDevice1: ", 0), 0u);
    ASSERT_EQ(dialogs->fileRequests.size(), 1u) << "the port settings follow";
    EXPECT_FALSE(main().RvCommDevice1.Active());
    EXPECT_TRUE(main().Timer7.isActive()) << "the monitor runs; it finds nothing";
    EXPECT_TRUE(main().isVisible()) << "the program goes on";
}

TEST_F(DeliveryTest, SramTestWritesThePictureToADeveloperCardOverVethAndShowsItsTime) {
    testsupport::VethCapture capture("ui");
    if (const std::string why = capture.SetUp(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(capture.hostMac.has_value());
    const testsupport::VethNamespace& veth = capture.veth;
    const platform::MacAddress hostMac = *capture.hostMac;
    QProcess card;
    ASSERT_TRUE(testsupport::StartCardInNamespace(card, veth, CARDSIM_PROGRAM,
                                                  {"--mac", "00:11:22:33:44:77", "--developer"}));

    core::DocumentNode& node = AddScreen("屏一", "同步+单色", 1);
    node.Screen()->TS = "MAC";
    node.Screen()->BD = "00:11:22:33:44:77";
    node.Screen()->BDMAC = cardlink::MacToText(hostMac);
    doc().SetCurrentScreenFromNode(&node);
    QImage picture(64, 32, QImage::Format_RGB888);
    picture.fill(Qt::black);
    ASSERT_TRUE(
        picture.save(QString::fromStdString((Dir() / cardlink::kTestPictureName).string())));
    // The card's 100 ms per reply is checked on the in-memory link; over the
    // wire, on a busy machine, each reply is given as long as it takes.
    main().cardLinks.sramReplyWait = cardlink::PollPolicy::Timed(std::chrono::seconds(30));
    main().Button20Click();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    const platform::Message& shown = dialogs->messages.front();
    EXPECT_EQ(shown.caption, cardlink::kTimingCaption) << shown.text;
    EXPECT_EQ(shown.text.rfind("所用时间", 0), 0u) << shown.text;
    EXPECT_TRUE(shown.text.ends_with("秒。")) << shown.text;
    card.closeWriteChannel();
    EXPECT_TRUE(testsupport::WaitForEnd(card, "the card, its input closed"));
}

}  // namespace
