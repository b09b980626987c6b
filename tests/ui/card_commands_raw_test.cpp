// The window's own raw Ethernet links: 寻找控制卡 and 读取设置 from the main
// window to the simulated card behind a veth pair whose far end lies in a
// network namespace the test creates and removes (root only; skipped with
// its reason elsewhere).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QProcess>
#include <QTest>

#include "../support/process_wait.h"
#include "app_support.h"
#include "link/mac_address.h"
#include "platform/adapters.h"
#include "platform/globals.h"
#include "ui/forms.h"
#include "ui/tform1.h"

namespace {

using namespace std::chrono_literals;

// Runs a command with its output and errors merged, and returns true only when it ended normally
// with exit code 0. A program that could not start adds no failure, so callers can skip instead;
// any other wait that did not end adds one. When asked, the output is the process text followed by
// the wait's message.
bool RunCommand(const QStringList& command, std::string* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.front(), command.mid(1));
    const ::testing::AssertionResult finished =
        testsupport::WaitForEnd(process, testsupport::CommandText(command.front(), command.mid(1)));
    if (!finished && process.error() != QProcess::FailedToStart)
        ADD_FAILURE() << finished.message();
    if (output) *output = process.readAll().toStdString() + finished.message();
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// SetUp builds a namespace, a veth pair with its far end moved into that namespace, and the card
// simulator on that far end; only then does it build the forms. TearDown undoes this in reverse
// order.
class RawCardCommandsTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to create a network namespace";
        platform::Pcap = platform::PcapApi::Bind();
        if (!platform::Pcap.Loaded()) GTEST_SKIP() << "libpcap not available";
        // The process id keeps names apart between concurrent runs: pid 4242 gives vuns4242,
        // vuh4242 and vuc4242.
        const QString id = QString::number(getpid());
        ns_ = "vuns" + id;
        host_ = "vuh" + id;
        far_ = "vuc" + id;
        std::string why;
        if (!RunCommand({"ip", "netns", "add", ns_}, &why)) GTEST_SKIP() << "no namespace: " << why;
        // Set as soon as the namespace exists, so TearDown removes it even when the veth step
        // below skips.
        created_ = true;
        if (!RunCommand({"ip", "link", "add", host_, "type", "veth", "peer", "name", far_}, &why))
            GTEST_SKIP() << "no veth pair: " << why;
        ASSERT_TRUE(RunCommand({"ip", "link", "set", far_, "netns", ns_}));
        ASSERT_TRUE(RunCommand({"ip", "link", "set", host_, "up"}));
        // Once moved, the far end is only visible inside the namespace, so it is brought up there
        // with -n.
        ASSERT_TRUE(RunCommand({"ip", "-n", ns_, "link", "set", far_, "up"}));
        card_.setProgram("ip");
        card_.setArguments({"netns", "exec", ns_, CARDSIM_PROGRAM, "--raw", far_, "--mac",
                            "00:11:22:33:44:55", "--storage-kb", "2000"});
        card_.start();
        // No command may go out before the simulator's first line says it is ready.
        ASSERT_TRUE(testsupport::WaitForLine(card_, "the card to say \"ready\""));
        ASSERT_TRUE(card_.readLine().startsWith("ready"));

        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        // The start-up found no capture library; the test binds it, and only
        // its own veth end is an adapter of the program.
        platform::Pcap = platform::PcapApi::Bind();
        // The host end is the only adapter, so searches and reads go out over the veth pair alone.
        platform::AdapterList = {{host_.toStdString(), "", {}}};
        doc().Clear();
        doc().AddScreen(core::NewScreen());
        doc().Select(&doc().Screen(0));
        main().PanelUpdate();
        // When the pages lack the card list, one is made so the search has a place to show its
        // outcome.
        cards_ = main().findChild<QComboBox*>("ComboBox52");
        if (cards_ == nullptr) {
            cards_ = new QComboBox(&main().XSP);  // owned by the screen panel
            cards_->setObjectName("ComboBox52");
        }
        dialogs->messages.clear();
    }
    void TearDown() override {
        // A running card command is waited for before the forms and the capture library binding
        // are released.
        if (forms_) main().cardRunner.Wait();
        forms_.reset();
        platform::AdapterList.clear();
        platform::Pcap = platform::PcapApi();
        if (card_.state() != QProcess::NotRunning) {
            card_.closeWriteChannel();  // the simulator stops when its input closes
            if (!card_.waitForFinished(2000)) card_.kill();
            card_.waitForFinished(2000);
        }
        if (created_) {
            // Deleting one end of a veth pair deletes its peer as well; the namespace goes after.
            RunCommand({"ip", "link", "del", host_});
            RunCommand({"ip", "netns", "del", ns_});
        }
    }
    // Waits for the runner to stop, then gives the event loop 20 ms so the outcome reaches the
    // window.
    void WaitForCommand() {
        EXPECT_TRUE(testsupport::WaitFor("the card command to end",
                                         [&] { return !main().cardRunner.Running(); }));
        QTest::qWait(20);
    }
    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }

    QString ns_, host_, far_;
    bool created_ = false;
    QProcess card_;
    std::unique_ptr<ui::Forms> forms_;
    QComboBox* cards_ = nullptr;
};

TEST_F(RawCardCommandsTest, SearchBindsTheCardAndTheSettingsReadFollows) {
    const auto adapterMac = platform::AdapterMac(host_.toStdString());
    ASSERT_TRUE(adapterMac.has_value());
    main().settingsPages->Button3Click();
    WaitForCommand();
    const core::Scrn& screen = *doc().Screen(0).Screen();
    EXPECT_EQ(screen.BD, "00:11:22:33:44:55");
    // The bound adapter address is the host end's, the adapter that heard the card.
    EXPECT_EQ(screen.BDMAC, cardlink::MacToText(*adapterMac));
    // The outcome sits in the edit text when the list is editable, and in the placeholder
    // otherwise.
    EXPECT_EQ(cards_->isEditable() ? cards_->currentText() : cards_->placeholderText(),
              "只发现一个控制卡,已绑定");

    main().settingsPages->Button23Click();
    WaitForCommand();
    // A fresh card keeps no screen size: the width and height boxes refuse
    // the zeros and the record keeps its size.
    const std::string refused = "屏幕的宽度和高度必须大于0!";
    EXPECT_EQ(dialogs->Texts(), (std::vector<std::string>{refused, refused}));
    EXPECT_GT(screen.w, 0);
    EXPECT_GT(screen.h, 0);
    // This is the 2000 passed to the simulator as --storage-kb.
    EXPECT_EQ(screen.sd_size, "2000");
    EXPECT_EQ(screen.connected, 0);
}

}  // namespace
