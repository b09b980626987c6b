// Each worker thread of the program ends its work with a said failure when
// something in it throws: the transfer, a card command's worker, the pacing
// thread and the serial package layer. The failure is said with its reason,
// the work it did ends failed, and the program and the user's project go on
// as they were.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QImage>
#include <QStatusBar>
#include <QTest>
#include <stdexcept>

#include "../support/event_loop_wait.h"
#include "../support/qmd_project.h"
#include "../support/scoped_hook.h"
#include "app_support.h"
#include "compile/frame_encoder.h"
#include "compile/globals.h"
#include "core/globals.h"
#include "core/new_window.h"
#include "core/project_xml_writer.h"
#include "link/card_command_runner.h"
#include "link/comm_package.h"
#include "link/send_data.h"
#include "platform/worker_faults.h"
#include "render/globals.h"
#include "render/play_controls.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/tform1.h"
#include "ui/tform5.h"

namespace {

constexpr char kFault[] = "测试注入的故障";

using Seam = std::function<void()>;

// A seam that throws the test's fault.
Seam Throwing() {
    return [] { throw std::runtime_error(kFault); };
}

class WorkerFailureTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    WorkerFailureTest() {
        compile::InitCompileGlobals();
        compile::InstallFrameEncoder();  // as the program's start does
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        doc().Clear();
        main().show();
        AddScreen();
        doc().Select(&doc().Screen(0));
        doc().MarkUnmodified();
        dialogs->messages.clear();
        before_ = Project();
    }
    ~WorkerFailureTest() override {
        core::StopAndJoin(core::SendThread);
        forms_.reset();
    }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }

    // One offline screen bound to a card, of one program with a picture.
    void AddScreen() {
        core::Scrn screen = testsupport::QmdScreen("脱机+单色");
        screen.Name = "屏一";
        screen.TS = "IP";
        screen.IP = "127.0.0.1";
        screen.BD = "00:11:22:33:44:55";
        screen.BDMAC = "0A:0B:0C:0D:0E:0F";
        core::DocumentNode& node = doc().AddScreen(std::move(screen));
        const auto picture = (Dir() / "a.bmp").string();
        QImage image(64, 32, QImage::Format_RGB888);
        image.fill(Qt::red);
        image.save(QString::fromStdString(picture));
        auto& program = doc().AddProgram(node, core::NewProgram());
        auto window = core::NewWindow(core::WindowCommand::PictureText, *node.Screen());
        window->Items<core::Tuw>()->Append(core::NewTuw(picture));
        doc().AddWindow(program, std::move(window));
    }

    // What the project would save.
    QByteArray Project() {
        auto written = core::WriteProjectXml(doc().Tree());
        return written.ok() ? written.value() : QByteArray("(unwritable)");
    }

    // Whether a message said so far holds `words`.
    bool Said(const std::string& words) {
        for (const std::string& text : dialogs->Texts())
            if (text.find(words) != std::string::npos) return true;
        return false;
    }

    // The user's work as it was, and the program still answering: the main
    // window shown and a plain command (the tree's selection) still taken.
    void ExpectTheWorkGoesOn() {
        EXPECT_EQ(Project(), before_) << "the project is as it was";
        EXPECT_FALSE(doc().Modified());
        EXPECT_TRUE(main().isVisible());
        doc().Select(&doc().Screen(0).Child(0));
        EXPECT_EQ(doc().Selected(), &doc().Screen(0).Child(0));
    }

    template <class Condition>
    ::testing::AssertionResult WaitFor(Condition condition) {
        return testsupport::WaitFor("the condition", condition);
    }

    std::unique_ptr<ui::Forms> forms_;
    QByteArray before_;
};

TEST_F(WorkerFailureTest, ATransferThatThrowsEndsFailedSayingWhy) {
    const testsupport::ScopedHook seam(platform::WorkerFaultSeams().transfer, Throwing());
    main().N25Click();  // 发送
    ASSERT_TRUE(WaitFor(
        [] { return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running; }));
    const std::string words = std::string(cardlink::kTransferBroke) + kFault;
    EXPECT_EQ(cardlink::LastTransferResult().end, cardlink::TransferEnd::Failed);
    EXPECT_EQ(cardlink::LastTransferResult().message, words);
    ASSERT_TRUE(WaitFor([] { return !ui::Form5->isVisible(); }));
    EXPECT_TRUE(Said(words)) << testing::PrintToString(dialogs->Texts());
    EXPECT_TRUE(main().statusBar()->currentMessage().startsWith(
        QString::fromStdString("发送失败：" + words)))
        << main().statusBar()->currentMessage().toStdString();
    ExpectTheWorkGoesOn();
}

TEST_F(WorkerFailureTest, ACardCommandThatThrowsEndsFailedSayingWhy) {
    const testsupport::ScopedHook seam(platform::WorkerFaultSeams().cardCommand, Throwing());
    main().ToolButton1Click();  // 校时
    ASSERT_TRUE(WaitFor([this] { return !main().cardRunner.Running(); }));
    const std::string words = std::string(cardlink::kCommandBroke) + kFault;
    ASSERT_TRUE(WaitFor([&] { return Said(words); })) << testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(dialogs->messages.back().text, words);
    ExpectTheWorkGoesOn();
}

TEST_F(WorkerFailureTest, APacingThreadThatThrowsStopsThePlaySayingWhy) {
    const testsupport::ScopedHook seam(platform::WorkerFaultSeams().pacing, Throwing());
    main().menu.ToolButton12->click();  // 预览
    const std::string words = std::string(render::kPlayBroke) + kFault;
    ASSERT_TRUE(WaitFor([&] { return Said(words); })) << testing::PrintToString(dialogs->Texts());
    EXPECT_FALSE(main().PlayControls().Playing()) << "the play stopped";
    EXPECT_EQ(render::PaceThread, nullptr);
    EXPECT_TRUE(main().menu.ToolButton12->isEnabled()) << "预览 is offered again";
    ExpectTheWorkGoesOn();
}

TEST_F(WorkerFailureTest, ASerialLayerThatThrowsStopsSayingWhyOnce) {
    int master = -1;
    int slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    const testsupport::ScopedHook seam(platform::WorkerFaultSeams().serial, Throwing());
    main().RvCommDevice1.SetPortName(name);
    main().Button2.click();  // the serial monitor
    ASSERT_TRUE(main().RvCommDevice1.Active());
    const uint8_t byte = 0xAA;
    ASSERT_EQ(::write(master, &byte, 1), 1);  // the port's thread hears it
    const std::string words = std::string(cardlink::kSerialBroke) + kFault;
    ASSERT_TRUE(WaitFor([&] { return Said(words); })) << testing::PrintToString(dialogs->Texts());
    EXPECT_EQ(dialogs->messages.back().text,
              std::string(cardlink::kSerialDeviceName) + ": " + words);
    EXPECT_EQ(main().RvCommDevice1.Failure(), words);
    EXPECT_FALSE(main().RvCommDevice1.WritePackage(std::vector<uint8_t>(8, 0)))
        << "the stopped layer writes nothing";
    // Said once, however long the monitor runs on.
    const size_t said = dialogs->messages.size();
    main().Timer7Timer();
    main().Timer7Timer();
    EXPECT_EQ(dialogs->messages.size(), said);
    ExpectTheWorkGoesOn();
    main().RvCommDevice1.fSetActive(false);
    ::close(master);
    ::close(slave);
}

}  // namespace
