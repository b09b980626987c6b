// The send command driven offscreen: the U盘 file equals probe compile's, the
// progress form's count moves while a build runs, and 停止, a failed render
// or a refused screen leave no file and exactly one message at most.
#include "ui/send_command.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <fstream>
#include <iterator>

#include "../support/event_loop_wait.h"
#include "../support/probe_run.h"
#include "../support/scoped_message_handler.h"
#include "../support/special_files.h"
#include "app_support.h"
#include "compile/globals.h"
#include "compile/standard_hooks.h"
#include "core/new_window.h"
#include "core/project_xml_file.h"
#include "core/record_texts.h"
#include "encode/card_settings.h"
#include "encode/offline_check.h"
#include "link/messages.h"
#include "link/send_data.h"
#include "ui/tform5.h"

namespace {

std::vector<uint8_t> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Descriptors of this process open on the file at `path`, or on the file
// that had that name before another took it.
int OpenHandlesTo(const std::filesystem::path& path) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && (target == path.string() || target == path.string() + " (deleted)")) ++count;
    }
    return count;
}

// The main window as the send command and the progress dialog see it: its
// card search and its player, each doing what the case says, and whether it
// is shown.
struct FakeMainWindow : ui::MainWindowControl {
    void FindCard(core::DocumentNode& node) override {
        if (findCard) findCard(node);
    }
    void StartSendPlayback() override {
        if (startPlayback) startPlayback();
    }
    void ShowMain(bool shown) override { this->shown = shown; }
    void ShowStatusText(const std::string& text) override { statusLines.push_back(text); }
    std::function<void(core::DocumentNode&)> findCard;
    std::vector<std::string> statusLines;
    std::function<void()> startPlayback;
    bool shown = true;
};

class SendCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        compile::InitCompileGlobals();
        core::Scrn screen = core::NewScreen();
        screen.Type = "QM-D";
        screen.SM = "16扫";
        screen.ZL = "直行";
        screen.w = 64;
        screen.h = 32;
        screen.TS = "IP";
        screenNode_ = &tree_.AddScreen(std::move(screen));
        const auto picture = (fixture_.Dir() / "a.bmp").string();
        QImage image(20, 10, QImage::Format_RGB888);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QString::fromStdString(picture)));
        for (int p = 0; p < 3; ++p) {
            auto& program = tree_.AddProgram(*screenNode_, core::NewProgram());
            auto window = core::NewWindow(core::WindowCommand::PictureText, *screenNode_->Screen());
            window->Items<core::Tuw>()->Append(core::NewTuw(picture));
            tree_.AddWindow(program, std::move(window));
        }
        tree_.Select(screenNode_);
        hooks_.contentHooks = [this] {
            auto hooks = compile::StandardContentHooks([] { return QDateTime::currentDateTime(); });
            if (!clockFailure_.empty())
                hooks.compileScreenClockWindows = [this](const core::Scrn&,
                                                         const core::DocumentNode&,
                                                         core::ClockLayout&, encode::SectorSink&) {
                    return core::Result<void>(core::Failure{clockFailure_});
                };
            hooks.prepareTuw = [this](core::PictureStore& pictures, core::Neir& window,
                                      core::Tuw& item,
                                      compile::PictureReads&) -> core::Result<void> {
                ++renders_;
                if (onRender_) {
                    if (auto rendered = onRender_(); !rendered.ok()) return rendered;
                }
                pictures.Picture(item).SetSize(window.w, window.h * 3);
                item.lastPage = 2;
                return core::Done();
            };
            return hooks;
        };
        hooks_.startTransfer = [this] { ++transfers_; };
        mainWindow_.findCard = [this](core::DocumentNode&) { ++searches_; };
        form5_.SetMainWindow(&mainWindow_);
    }
    void TearDown() override {
        command_.reset();
        core::ProgramDocument().SetCurrentScreenFromNode(nullptr);
        tree_.Clear();
    }

    ui::SendCommand& Command() {
        if (!command_)
            command_ = std::make_unique<ui::SendCommand>(tree_, form5_, mainWindow_, hooks_);
        return *command_;
    }
    void WaitForBuild() {
        ASSERT_TRUE(
            testsupport::WaitFor("the build to end", [&] { return !Command().Building(); }));
    }
    std::filesystem::path DataFile() const { return encode::OfflineDataFilePath(0); }
    bool NoDataFile() const {
        return !std::filesystem::exists(DataFile()) &&
               testsupport::TemporariesOf(DataFile()).empty();
    }

    testsupport::StartUpFixture fixture_;
    core::ProjectDocument& tree_ = core::ProgramDocument();
    core::DocumentNode* screenNode_ = nullptr;
    ui::TForm5 form5_;
    ui::SendHooks hooks_;
    FakeMainWindow mainWindow_;
    std::unique_ptr<ui::SendCommand> command_;
    std::function<core::Result<void>()> onRender_;
    std::string clockFailure_;  // what the screen's clock windows fail with; none: they compile
    int renders_ = 0;
    int transfers_ = 0;
    int searches_ = 0;
    int playbacks_ = 0;
};

TEST_F(SendCommandTest, UDiskWritesTheSameBytesAsProbeCompile) {
    const auto project = fixture_.Dir() / "p.xml";
    ASSERT_TRUE(core::WriteProjectXmlFile(tree_.Tree(), project.string()).ok());
    // The renderers the program wires, as the probe uses them.
    hooks_.contentHooks = [] {
        return compile::StandardContentHooks([] { return QDateTime::currentDateTime(); });
    };
    Command().ToolButton2Click();
    WaitForBuild();
    EXPECT_EQ(transfers_, 0);  // U盘: no transfer
    EXPECT_TRUE(fixture_.dialogs->messages.empty()) << fixture_.dialogs->Texts().front();
    const auto built = Bytes(DataFile());
    ASSERT_FALSE(built.empty());
    EXPECT_TRUE(encode::CheckOfflineData(built).sound);
    EXPECT_EQ(form5_.windowTitle().toStdString(), ui::TForm5::kSendingCaption);
    EXPECT_EQ(compile::OfflineDataOutcome, compile::OfflineOutcome::Ready);

    const auto out = fixture_.Dir() / "probe.bin";
    const auto run = testsupport::RunProbe(
        VORLENTA_PROBE,
        {"compile", QString::fromStdString(project.string()), QString::fromStdString(out.string()),
         "--work", QString::fromStdString((fixture_.Dir() / "w").string())});
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Bytes(out), built);
}

TEST_F(SendCommandTest, LabelTwoFollowsTheSectorsWrittenDuringTheBuild) {
    std::vector<int> seen;
    onRender_ = [&]() -> core::Result<void> {
        seen.push_back(form5_.Label2->text().toInt());
        return core::Done();
    };
    Command().ToolButton13Click();
    EXPECT_EQ(form5_.windowTitle().toStdString(), ui::TForm5::kBuildingCaption);
    WaitForBuild();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_LT(seen[0], seen[1]);
    EXPECT_LT(seen[1], seen[2]);
    EXPECT_EQ(form5_.Label2->text().toInt(), core::SectorsWritten.load());
    EXPECT_EQ(form5_.ProgressBar1->maximum(), core::SectorsWritten.load());
    EXPECT_EQ(transfers_, 1);
}

TEST_F(SendCommandTest, StopMidBuildLeavesNoFileAndNoMessage) {
    onRender_ = [&]() -> core::Result<void> {
        // 停止 is clicked while the second program compiles; the click
        // arrives through the event loop between pages.
        if (renders_ == 2) QTimer::singleShot(0, [this] { Command().Stop(); });
        return core::Done();
    };
    Command().ToolButton13Click();
    WaitForBuild();
    EXPECT_EQ(renders_, 2);
    EXPECT_TRUE(NoDataFile());
    EXPECT_TRUE(fixture_.dialogs->messages.empty());
    EXPECT_EQ(compile::OfflineDataOutcome, compile::OfflineOutcome::Stopped);
}

TEST_F(SendCommandTest, FailedRenderShowsOneMessageAndFailsTheTransfer) {
    onRender_ = [&]() -> core::Result<void> {
        if (renders_ == 2) return core::Failure{"图片无法打开"};
        return core::Done();
    };
    Command().ToolButton13Click();
    WaitForBuild();
    EXPECT_TRUE(NoDataFile());
    EXPECT_EQ(fixture_.dialogs->Texts(), std::vector<std::string>{"图片无法打开"});
    EXPECT_EQ(compile::OfflineDataOutcome, compile::OfflineOutcome::Failed);
    EXPECT_EQ(compile::OfflineDataMessage, "图片无法打开");
}

TEST_F(SendCommandTest, RefusedScreenIsRefusedBeforeAnythingStarts) {
    screenNode_->Screen()->w = 60;
    Command().ToolButton13Click();
    EXPECT_FALSE(Command().Building());
    EXPECT_EQ(fixture_.dialogs->messages.size(), 1u);
    EXPECT_EQ(transfers_, 0);
    EXPECT_EQ(renders_, 0);
    EXPECT_TRUE(NoDataFile());
}

// What the transfer would refuse before it connects is refused before
// anything is built: a 发送 without a card (after the card search, in its
// words), or whose bound adapter is not there (a 群发 too), builds no file and
// starts no transfer; its end says why. A 群发 needs no card, and U盘 no link:
// they build.
TEST_F(SendCommandTest, ASendTheTransferWouldRefuseBuildsNothing) {
    struct Case {
        const char* what;
        const char* link;
        const char* card;
        const char* adapter;
        void (ui::SendCommand::*send)();
        std::string refusal;  // empty: the build runs
    };
    const Case cases[] = {
        {"no card", "MAC", "", "", &ui::SendCommand::ToolButton13Click, ui::kNoCardMessage},
        {"no such adapter", "MAC", "00:11:22:33:44:55", "02:00:00:00:00:01",
         &ui::SendCommand::ToolButton13Click, cardlink::kNoMatchingAdapter},
        {"群发 without an adapter", "MAC", "00:11:22:33:44:55", "", &ui::SendCommand::N32Click,
         cardlink::kNoMatchingAdapter},
        {"群发 over UDP without a card", "IP", "", "", &ui::SendCommand::N32Click, ""},
        {"U盘 without a card", "MAC", "", "", &ui::SendCommand::ToolButton2Click, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        command_.reset();
        fixture_.dialogs->messages.clear();
        searches_ = transfers_ = renders_ = 0;
        std::filesystem::remove(DataFile());
        core::Scrn& screen = *screenNode_->Screen();
        screen.TS = c.link;
        screen.BD = c.card;
        screen.BDMAC = c.adapter;
        (Command().*c.send)();
        if (c.refusal.empty()) {
            WaitForBuild();
            EXPECT_TRUE(std::filesystem::exists(DataFile()));
            Command().Stop();
            continue;
        }
        EXPECT_FALSE(Command().Building());
        EXPECT_EQ(fixture_.dialogs->Texts(), std::vector<std::string>{c.refusal});
        for (const platform::Message& said : fixture_.dialogs->messages)
            EXPECT_EQ(said.severity, platform::Severity::Refusal) << said.text;
        EXPECT_EQ(transfers_, 0);
        EXPECT_EQ(renders_, 0);
        EXPECT_TRUE(NoDataFile());
        EXPECT_FALSE(form5_.isVisible());
        const cardlink::TransferResult end = cardlink::LastTransferResult();
        EXPECT_EQ(end.end, cardlink::TransferEnd::Failed);
        EXPECT_EQ(end.message, c.refusal);
    }
}

TEST_F(SendCommandTest, BroadcastFlagFollowsTheLastSend) {
    Command().N32Click();
    WaitForBuild();
    EXPECT_EQ(screenNode_->Screen()->broadcastSend, 1);
    Command().ToolButton13Click();
    WaitForBuild();
    EXPECT_EQ(screenNode_->Screen()->broadcastSend, 0);
    EXPECT_EQ(transfers_, 2);
}

TEST_F(SendCommandTest, SelectedWindowFindsItsScreenThroughItsGrandparent) {
    tree_.Select(&screenNode_->Child(1).Child(0));
    Command().ToolButton2Click();
    WaitForBuild();
    EXPECT_EQ(core::CurrentScreenNode(), screenNode_);
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
}

}  // namespace

namespace {

TEST_F(SendCommandTest, FailedBuildEndsTheRealTransferBeforeItConnects) {
    hooks_.startTransfer = {};  // the transfer thread the program starts
    screenNode_->Screen()->TS = "IP";
    onRender_ = [] { return core::Result<void>(core::Failure{"图片无法打开"}); };
    Command().ToolButton13Click();
    WaitForBuild();
    ASSERT_TRUE(core::SendThread);
    ASSERT_TRUE(core::SendThread->wait(5000));
    const auto result = static_cast<cardlink::SendData&>(*core::SendThread).Result();
    EXPECT_EQ(result.end, cardlink::TransferEnd::Failed);
    EXPECT_EQ(result.message, "图片无法打开");
    core::SendThread.reset();
    // The build showed its message; the transfer does not show it again.
    EXPECT_EQ(fixture_.dialogs->Texts(), std::vector<std::string>{"图片无法打开"});
}

}  // namespace

// The send variant that always plays: a screen left without a card stops with
// its message; otherwise the player and the transfer start, and only an
// arbitrary-partition screen builds its file while it plays.
TEST_F(SendCommandTest, PlayerSendNeedsABoundCardAndBuildsOnlyPartitionFiles) {
    struct Case {
        const char* what;
        std::string_view mode;
        bool bound;
        bool searchBinds;
        int searches, playbacks, transfers;
        bool builds;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"no card found",
         core::texts::kModeOfflineSingle,
         false,
         false,
         1,
         0,
         0,
         false,
         {ui::kNoCardToConnectMessage}},
        {"search binds one", core::texts::kModeOfflineSingle, false, true, 1, 1, 1, false, {}},
        {"bound, program mode", core::texts::kModeOfflineSingle, true, false, 0, 1, 1, false, {}},
        {"bound, partition mode",
         core::texts::kModeOfflineSinglePartitioned,
         true,
         false,
         0,
         1,
         1,
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        command_.reset();
        fixture_.dialogs->messages.clear();
        searches_ = playbacks_ = transfers_ = 0;
        core::Scrn& screen = *screenNode_->Screen();
        screen.MS = std::string(c.mode);
        screen.BD = c.bound ? "00:11:22:33:44:55" : "";
        mainWindow_.startPlayback = [this] { ++playbacks_; };
        mainWindow_.findCard = [this, binds = c.searchBinds](core::DocumentNode& node) {
            ++searches_;
            if (binds) node.Screen()->BD = "00:11:22:33:44:66";
        };
        Command().SpeedButton17Click();
        EXPECT_EQ(searches_, c.searches);
        EXPECT_EQ(playbacks_, c.playbacks);
        EXPECT_EQ(transfers_, c.transfers);
        EXPECT_EQ(Command().Building(), c.builds);
        EXPECT_EQ(fixture_.dialogs->Texts(), c.messages);
        Command().Stop();
    }
}

namespace {

// Another copy of the program sharing the data folder puts its own build
// under the file's name after this export's build has ended and before the
// copy to the stick: the dialog's count and the stick hold this export's own
// build.
TEST_F(SendCommandTest, UDiskExportCopiesItsOwnBuildWhateverTakesTheFilesNameMeanwhile) {
    const auto stick = fixture_.Dir() / "stick";
    std::filesystem::create_directories(stick);
    const std::vector<uint8_t> theirs(5 * 512, 0x3C);
    std::vector<uint8_t> own;
    ui::TForm5::Hooks hooks;
    hooks.removableVolumes = [stick] { return std::vector<std::string>{stick.string()}; };
    hooks.exportBuildRunning = [&] {
        if (compile::OfflineDataOutcome == compile::OfflineOutcome::Building) return true;
        if (own.empty()) {
            own = Bytes(DataFile());
            // The other copy's save: its own file, then the name.
            const auto other = fixture_.Dir() / "other.bin";
            std::ofstream(other, std::ios::binary)
                .write(reinterpret_cast<const char*>(theirs.data()),
                       static_cast<std::streamsize>(theirs.size()));
            std::filesystem::rename(other, DataFile());
        }
        return false;
    };
    form5_.SetHooks(hooks);
    Command().ToolButton2Click();
    ASSERT_TRUE(testsupport::WaitFor("the export's build to end", [this] {
        return !Command().Building() && !form5_.Timer2->isActive();
    }));
    ASSERT_GT(own.size(), theirs.size());
    ASSERT_EQ(Bytes(DataFile()), theirs);
    EXPECT_EQ(form5_.Label2->text().toULongLong(), own.size() / 512);
    form5_.ComboBox2->setEditText(QString::fromStdString(stick.string()));
    form5_.Button3Click();  // 数据写入u盘
    EXPECT_TRUE(Bytes(stick / "ledqmt.bin") == own) << "the stick holds this export's build";
    EXPECT_EQ(fixture_.dialogs->Texts(), std::vector<std::string>{"写入成功!"});
}

// The export holds its build's file while its dialog is open, and lets it go
// when the export ends (取消), not at some later send.
TEST_F(SendCommandTest, UDiskExportLetsItsBuildGoWhenTheExportEnds) {
    Command().ToolButton2Click();
    ASSERT_TRUE(testsupport::WaitFor("the export's build to end", [this] {
        return !Command().Building() && !form5_.Timer2->isActive();
    }));
    EXPECT_EQ(OpenHandlesTo(DataFile()), 1) << "the export holds the file its build made";
    QTest::mouseClick(form5_.Button1, Qt::LeftButton);  // 取消
    EXPECT_FALSE(form5_.isVisible());
    EXPECT_EQ(OpenHandlesTo(DataFile()), 0) << "the ended export still holds its build";
    EXPECT_TRUE(fixture_.dialogs->messages.empty()) << fixture_.dialogs->Texts().front();
}

// Every path that builds a file, with its build failing or stopping by
// itself: the reason is said once, the progress dialog closes and the main
// window is back; nothing waits for a 取消.
TEST_F(SendCommandTest, ABuildThatFailsOrStopsByItselfLeavesNothingOpen) {
    struct Case {
        const char* what;
        std::string_view mode;
        std::function<void()> arrange;
        std::function<void(ui::SendCommand&)> run;
        std::string reason;
    };
    const auto failRender = [this] {
        onRender_ = [this]() -> core::Result<void> {
            if (renders_ == 2) return core::Failure{"窗口“图”无法绘制：图片无法打开"};
            return core::Done();
        };
    };
    const auto failClocks = [this] { clockFailure_ = "时钟无法编码"; };
    const auto sendThenEndScreen = [](ui::SendCommand& command) {
        command.ToolButton13Click();
        command.EndOfScreen();  // the player's pass over the last program
    };
    const Case cases[] = {
        {"发送, program mode, a window that cannot be drawn", core::texts::kModeOfflineSingle,
         failRender, [](ui::SendCommand& c) { c.ToolButton13Click(); },
         "窗口“图”无法绘制：图片无法打开"},
        {"U盘, program mode, a window that cannot be drawn", core::texts::kModeOfflineSingle,
         failRender, [](ui::SendCommand& c) { c.ToolButton2Click(); },
         "窗口“图”无法绘制：图片无法打开"},
        {"发送, partition mode, its clocks cannot be compiled",
         core::texts::kModeOfflineSinglePartitioned, failClocks, sendThenEndScreen, "时钟无法编码"},
        {"发送, partition mode, the card is too small", core::texts::kModeOfflineSinglePartitioned,
         [this] { screenNode_->Screen()->sd_size = "1"; }, sendThenEndScreen,
         compile::kCapacityMessage},
        {"播放或发送, partition mode, its clocks cannot be compiled",
         core::texts::kModeOfflineSinglePartitioned, failClocks,
         [](ui::SendCommand& c) {
             c.SpeedButton17Click();
             c.EndOfScreen();
         },
         "时钟无法编码"},
        {"U盘, partition mode, the play fails", core::texts::kModeOfflineSinglePartitioned,
         [this] {
             hooks_.playScreenOnce = [](core::DocumentNode&) {
                 return core::Result<void>(core::Failure{"帧文件无法读取"});
             };
         },
         [](ui::SendCommand& c) { c.ToolButton2Click(); }, "帧文件无法读取"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        command_.reset();
        fixture_.dialogs->messages.clear();
        renders_ = 0;
        onRender_ = {};
        clockFailure_.clear();
        hooks_.playScreenOnce = {};
        core::Scrn& screen = *screenNode_->Screen();
        screen.MS = std::string(c.mode);
        screen.BD = "00:11:22:33:44:55";
        screen.sd_size = "2000000";
        c.arrange();
        c.run(Command());
        ASSERT_TRUE(
            testsupport::WaitFor("the build to end", [this] { return !Command().Building(); }));
        EXPECT_EQ(fixture_.dialogs->Texts(), std::vector<std::string>{c.reason});
        // The 发送 was not done: said as a refusal, with the warning icon.
        for (const platform::Message& said : fixture_.dialogs->messages)
            EXPECT_EQ(said.severity, platform::Severity::Refusal) << said.text;
        EXPECT_FALSE(form5_.isVisible()) << form5_.windowTitle().toStdString();
        // No timer of the dialog is left to say more.
        EXPECT_FALSE(form5_.Timer1->isActive());
        EXPECT_FALSE(form5_.Timer2->isActive());
        EXPECT_TRUE(mainWindow_.shown);
        EXPECT_TRUE(NoDataFile());
    }
}

// The send dialog's state through the sequences the send command goes
// through, driven as the GUI drives it: 停止 inside a build's tick is left to
// the tick, which ends the build once it returns; 停止 between ticks ends the
// build at once; a build that fails by itself while the transfer owes its
// report closes the dialog only once the report is on the status line. No
// step asks the state for a move it cannot make.
TEST_F(SendCommandTest, TheSequencesOfASendMoveTheDialogOnlyAsTheyCan) {
    const QString refused = "the send dialog cannot take";
    {
        SCOPED_TRACE("停止 inside a tick");
        testsupport::ScopedMessageCollector said;
        onRender_ = [&]() -> core::Result<void> {
            if (renders_ == 2) Command().Stop();  // inside the second program's tick
            return core::Done();
        };
        Command().ToolButton13Click();
        WaitForBuild();
        EXPECT_EQ(renders_, 2) << "no program after the stop";
        EXPECT_TRUE(NoDataFile());
        EXPECT_TRUE(fixture_.dialogs->messages.empty());
        EXPECT_EQ(compile::OfflineDataOutcome, compile::OfflineOutcome::Stopped);
        EXPECT_EQ(said.Count(refused), 0);
    }
    {
        SCOPED_TRACE("停止 between ticks");
        testsupport::ScopedMessageCollector said;
        onRender_ = {};
        renders_ = 0;
        Command().ToolButton13Click();
        ASSERT_TRUE(Command().Building());
        Command().Stop();
        EXPECT_FALSE(Command().Building()) << "the build ends at once";
        EXPECT_TRUE(NoDataFile());
        EXPECT_EQ(compile::OfflineDataOutcome, compile::OfflineOutcome::Stopped);
        Command().CloseSend();
        EXPECT_EQ(said.Count(refused), 0);
    }
    {
        SCOPED_TRACE("a build that fails by itself while the transfer owes its report");
        testsupport::ScopedMessageCollector said;
        hooks_.startTransfer = {};  // the transfer thread the program starts
        command_.reset();
        onRender_ = [] { return core::Result<void>(core::Failure{"图片无法打开"}); };
        mainWindow_.statusLines.clear();
        Command().ToolButton13Click();
        WaitForBuild();
        ASSERT_TRUE(core::SendThread);
        ASSERT_TRUE(testsupport::WaitFor("the transfer's report on the status line",
                                         [&] { return !mainWindow_.statusLines.empty(); }));
        EXPECT_FALSE(form5_.isVisible()) << "the dialog closes with the report";
        EXPECT_TRUE(mainWindow_.shown);
        core::StopAndJoin(core::SendThread);
        EXPECT_EQ(said.Count(refused), 0);
    }
}

}  // namespace
