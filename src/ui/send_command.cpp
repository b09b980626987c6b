#include "ui/send_command.h"

#include <QCoreApplication>
#include <filesystem>
#include <utility>

#include "compile/frame_encoder.h"
#include "compile/globals.h"
#include "compile/screen_check.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "encode/card_settings.h"
#include "encode/sector_sink.h"
#include "link/messages.h"
#include "link/send_data.h"
#include "platform/app_dir.h"
#include "platform/desktop_capture.h"
#include "platform/dialogs.h"
#include "render/player.h"
#include "ui/send_outcome.h"
#include "ui/start_transfer.h"

namespace ui {
namespace {

using Event = SendDialogState::Event;

// The player takes the windows' pictures: each is drawn from its record as it
// is now, or the send stops with the window that cannot be drawn. (The build
// of the program modes draws what it takes itself.)
bool PicturesCurrent(core::DocumentNode& screenNode) {
    const auto drawn = compile::CheckScreen(screenNode, compile::CheckFor::Delivery);
    if (!drawn.ok()) platform::ShowRefusal(drawn.failure().message);
    return drawn.ok();
}

}  // namespace

SendCommand::SendCommand(core::ProjectDocument& document, TForm5& progress,
                         MainWindowControl& mainWindow, SendHooks hooks, QObject* parent)
    : QObject(parent),
      Timer6(new QTimer(this)),
      document_(document),
      progress_(progress),
      main_(mainWindow),
      hooks_(std::move(hooks)),
      watch_(new QTimer(this)) {
    Timer6->setObjectName("Timer6");
    Timer6->setInterval(100);
    connect(Timer6, &QTimer::timeout, this, &SendCommand::Timer6Timer);
    watch_->setInterval(100);
    connect(watch_, &QTimer::timeout, this, &SendCommand::Watch);
}

SendCommand::~SendCommand() {
    Stop();
}

void SendCommand::Send(Sender sender) {
    const bool udisk = sender == Sender::UDisk;
    if (state_.Ticking()) return;  // reached from the event loop of a running build
    if (!BeginSend()) return;
    core::DocumentNode& screenNode = *core::CurrentScreenNode();
    core::Scrn& screen = *core::CurrentScreen();

    // The screen and its windows are checked as every path checks them,
    // before anything else is asked or opened: a synchronous screen's U盘
    // dialog, the card search and the transfer's own refusals come after.
    if (!ScreenChecked(screenNode, udisk)) return;
    const compile::ModeClass mode = compile::ModeClassOf(screen.MS);
    if (udisk && mode == compile::ModeClass::Synchronous) {
        // A synchronous screen has no offline data: the export dialog opens
        // and says so, and nothing is locked or started.
        core::OfflineFileName.clear();
        if (!core::UnattendedMode) progress_.OpenExportWithoutData();
        Move(Event::ExportOpened);  // its 取消 runs 停止
        return;
    }
    // A desktop mode sends what lies under the preview; where the desktop
    // cannot be read, the preview's own frame would go out instead.
    if (!udisk && render::IsDesktopMode(screen.MS) && !platform::DesktopCaptureAvailable()) {
        platform::ShowMessage(platform::kNoDesktopCapture);
        return;
    }
    bool noCardSaid = false;
    if (!udisk && screen.TS == "MAC" && screen.BD.empty()) {
        main_.FindCard(screenNode);
        if (core::CurrentScreen() == &screen && screen.BD.empty()) {
            platform::ShowMessage(kNoCardMessage);
            noCardSaid = true;
        }
    }
    screen.broadcastSend = sender == Sender::Broadcast ? 1 : 0;
    if (!ChecksBeforeTheWork(screenNode, udisk, noCardSaid)) return;
    compile::FrameBlockBytes = compile::FrameBlockSize(screen.w, screen.SM, screen.ZL).value_or(0);
    // What an earlier build signalled with nobody waiting (a U盘 export) is
    // not this build's end.
    compile::ResetOfflineData();

    if (mode == compile::ModeClass::Program || mode == compile::ModeClass::Partition) {
        if (!StartFileBuild(screenNode, udisk)) return;
    }
    Move(udisk ? Event::ExportOpened : Event::SendOpened);
    main_.LockEditing();
    if (mode == compile::ModeClass::Program) {
        Timer6->start();
    } else if (!udisk) {
        main_.StartSendPlayback();
    }
    main_.SetSendButtonsEnabled(false);
    main_.SetMainHeight(121);
    if (udisk) {
        // U盘 of a partition screen: it is played once here, so the file is
        // whole (and a play that fails ends the export) before this returns.
        if (mode == compile::ModeClass::Partition) PlayIntoFile();
        return;
    }
    if (build_ && mode == compile::ModeClass::Partition) watch_->start();
    if (hooks_.startTransfer)
        hooks_.startTransfer();
    else
        StartSendData();
    if (core::SendThread == nullptr) {
        if (state_.ReportPending()) Move(Event::ReportDropped);
        return;
    }
    Move(Event::TransferStarted);
    watch_->start();
}

bool SendCommand::ChecksBeforeTheWork(core::DocumentNode& screenNode, bool udisk, bool noCardSaid) {
    if (!udisk) {
        if (const std::string refused = TransferRefusal(); !refused.empty()) {
            // Without a card the search has said so in its own words.
            const bool said = noCardSaid && refused == cardlink::kNoCardBound;
            Refuse(said ? std::string(kNoCardMessage) : refused, said);
            return false;
        }
    }
    // The player takes the windows' pictures as they are drawn now (the card
    // search may have let the user change them), and the build of the program
    // modes draws the same records: a window that cannot be drawn stops the
    // send before its first sector.
    return ScreenChecked(screenNode, udisk);
}

bool SendCommand::ScreenChecked(core::DocumentNode& screenNode, bool udisk) {
    const auto checked = compile::CheckScreen(screenNode, compile::CheckFor::Delivery);
    if (checked.ok()) return true;
    // An export has no transfer to end.
    if (udisk)
        platform::ShowMessage(checked.failure().message);
    else
        Refuse(checked.failure().message, false);
    return false;
}

std::string SendCommand::TransferRefusal() const {
    return hooks_.transferRefusal ? hooks_.transferRefusal() : SendDataRefusal();
}

void SendCommand::Refuse(const std::string& reason, bool said) {
    if (!said) platform::ShowMessage(reason);
    cardlink::TransferResult refused;
    refused.end = cardlink::TransferEnd::Failed;
    refused.message = reason;
    cardlink::PublishTransferResult(refused);
    main_.ShowStatusText(SendOutcomeText(refused, 0));
}

void SendCommand::PlayIntoFile() {
    std::string error;
    const auto state = compile::PlayAndComplete(*build_, hooks_.playScreenOnce, error);
    Finished(state == compile::OfflineBuild::State::Failed ? error : std::string());
}

void SendCommand::Watch() {
    // The player appends a partition screen's frames: Label2 follows them.
    if (build_ && build_->Mode() == compile::ModeClass::Partition) ShowProgress();
    ReportEnd();
    if (!build_ && !state_.ReportPending()) watch_->stop();
}

void SendCommand::ReportEnd() {
    if (!state_.ReportPending()) return;
    const cardlink::TransferResult result = cardlink::LastTransferResult();
    if (result.end == cardlink::TransferEnd::Running) return;
    const bool close = state_.CloseAfterReport();
    Move(Event::ReportEnded);
    // The sectors of this send's own build: the file's name may hold another's.
    main_.ShowStatusText(SendOutcomeText(result, builtSectors_));
    if (close) progress_.CloseDialog();
}

// A new send ends the previous one first (its build and its transfer), then
// takes the selection's screen; false when there is none.
bool SendCommand::BeginSend() {
    Stop();
    core::StopAndJoin(core::SendThread);
    ReportEnd();
    core::SendFinished = 0;
    builtSectors_ = 0;
    Move(Event::SendReplaced);
    core::SectorsWritten = 0;
    core::SectorsSent = 0;
    main_.HideHandles();
    if (!document_.TakeCurrentScreenFromSelection()) return false;
    core::Scrn& screen = *core::CurrentScreen();
    document_.Pictures().Frame(screen).SetSize(screen.w, screen.h);
    return true;
}

bool SendCommand::StartFileBuild(core::DocumentNode& screenNode, bool udisk) {
    const auto path = encode::OfflineDataFilePath(static_cast<int>(screenNode.Index()));
    std::filesystem::create_directories(path.parent_path());
    compile::BuildOptions options;
    options.hooks = hooks_.contentHooks ? hooks_.contentHooks() : compile::BlankContentHooks();
    if (core::UnattendedMode) options.overrides = compile::UnattendedFolder();
    options.gifFolder = platform::DataDir() / "gif";
    options.betweenPages = [this] {
        BetweenPages();
        return true;  // a stop reaches the build through Stop()
    };
    std::string error;
    build_ = compile::OfflineBuild::Start(
        screenNode, [path] { return compile::FileTarget(path); }, std::move(options), error);
    if (!build_) {
        platform::ShowRefusal(error);
        return false;
    }
    core::OfflineFileName = path.string();
    if (!core::UnattendedMode) {
        progress_.Label4->setText("0");
        progress_.setWindowTitle(TForm5::kBuildingCaption);
        ShowProgress();
        main_.ShowMain(false);
        progress_.show();
        // U盘: the dialog waits for the file, then offers the exports.
        if (udisk) progress_.StartExportWait();
    }
    return true;
}

void SendCommand::SpeedButton17Click() {
    if (state_.Ticking()) return;
    if (!BeginSend()) return;
    core::DocumentNode& screenNode = *core::CurrentScreenNode();
    core::Scrn& screen = *core::CurrentScreen();
    if (screen.BD.empty()) {
        main_.FindCard(screenNode);
        if (core::CurrentScreen() != &screen || screen.BD.empty()) {
            platform::ShowMessage(kNoCardToConnectMessage);
            return;
        }
    }
    if (const std::string refused = TransferRefusal(); !refused.empty()) {
        Refuse(refused, false);
        return;
    }
    const compile::ModeClass mode = compile::ModeClassOf(screen.MS);
    if (!PicturesCurrent(screenNode)) return;
    compile::FrameBlockBytes = compile::FrameBlockSize(screen.w, screen.SM, screen.ZL).value_or(0);
    compile::ResetOfflineData();
    if (mode == compile::ModeClass::Partition && !StartFileBuild(screenNode, false)) return;
    Move(Event::SendOpened);
    main_.LockEditing();
    main_.StartSendPlayback();
    if (hooks_.startTransfer)
        hooks_.startTransfer();
    else
        StartSendData();
}

void SendCommand::BetweenPages() {
    ShowProgress();
    QCoreApplication::processEvents();
}

void SendCommand::ShowProgress() {
    progress_.Label2->setText(QString::number(core::SectorsWritten.load()));
}

void SendCommand::Timer6Timer() {
    if (!build_ || state_.Ticking()) return;
    Move(Event::TickBegan);
    const bool more = build_->Tick();
    Move(Event::TickEnded);
    ShowProgress();
    if (!more) Finished();
}

void SendCommand::EndOfScreen() {
    if (!build_ || build_->Mode() != compile::ModeClass::Partition) return;
    build_->CompletePartition();
    Finished();
}

// The build has ended one way or the other: tell the waiting transfer, or
// hand an export its file.
void SendCommand::Finished(const std::string& playFailure) {
    if (!build_) return;
    Timer6->stop();
    auto state = build_->GetState();
    std::string error = build_->Error();
    if (!playFailure.empty()) {
        state = compile::OfflineBuild::State::Failed;
        error = playFailure;
    }
    const std::string warning = build_->Warning();
    const uint32_t sectors = build_->Sectors();
    const bool partition = build_->Mode() == compile::ModeClass::Partition;
    // The transfer uploads this build's own file, and an export copies it:
    // another copy of the program sharing the data folder may build one of
    // the same name meanwhile.
    auto built = build_->BuiltFile();
    builtSectors_ = built ? sectors : 0;
    build_.reset();
    const bool asked = state_.StopWasAsked();
    Move(Event::BuildEnded);
    ShowProgress();
    switch (state) {
        case compile::OfflineBuild::State::Done:
            if (!core::UnattendedMode) {
                progress_.setWindowTitle(TForm5::kSendingCaption);
                progress_.ProgressBar1->setRange(0, static_cast<int>(sectors));
                progress_.Timer1->start();
            }
            if (state_.IsExport()) {
                // Nobody waits for an export's build: the dialog holds the
                // file until the export ends.
                if (!core::UnattendedMode)
                    progress_.TakeExportData({std::move(built), core::OfflineFileName});
                compile::SignalOfflineData(compile::OfflineOutcome::Ready);
            } else {
                compile::SignalOfflineData(compile::OfflineOutcome::Ready, {}, std::move(built));
            }
            if (partition) main_.StopSendPlayback();
            if (!warning.empty() && !core::UnattendedMode) platform::ShowMessage(warning);
            return;
        case compile::OfflineBuild::State::Failed:
            platform::ShowRefusal(error);
            compile::SignalOfflineData(compile::OfflineOutcome::Failed, error);
            break;
        default:  // stopped: 停止, or the card is too small
            if (!error.empty()) platform::ShowRefusal(error);
            compile::SignalOfflineData(compile::OfflineOutcome::Stopped, error);
            break;
    }
    if (partition) main_.StopSendPlayback();
    // 停止 and 取消 close what they stopped themselves.
    if (!asked && !core::UnattendedMode) CloseProgress();
}

// A build that failed or stopped by itself leaves nothing open: the dialog
// closes as 取消 closes it (停止 runs, the main window is back). A transfer
// waiting for the data ends by itself first, so it ends failed with the
// build's reason rather than stopped.
void SendCommand::CloseProgress() {
    if (state_.ReportPending()) {
        Move(Event::CloseAsked);
        return;
    }
    progress_.CloseDialog();
}

void SendCommand::CloseSend() {
    if (!state_.IsOpen()) return;
    Move(Event::SendClosed);
    document_.EndSend();
}

void SendCommand::SendPlaybackEnded() {
    if (!build_ || build_->Mode() != compile::ModeClass::Partition) return;
    // When 停止 or 取消 ended the play, they end the build too; otherwise the
    // play failed (its reason is said where it failed) and the file waiting
    // for its frames can never be whole.
    QTimer::singleShot(0, this, [this] {
        if (!build_ || build_->Mode() != compile::ModeClass::Partition) return;
        build_->Stop();
        build_->CompletePartition();
        Finished();
    });
}

void SendCommand::Stop() {
    if (!build_) return;
    Move(Event::StopAsked);
    build_->Stop();
    if (state_.Ticking()) return;  // the running tick ends the build
    if (build_->Mode() == compile::ModeClass::Program) {
        build_->Tick();
    } else {
        build_->CompletePartition();
    }
    Finished();
}

void SendCommand::Move(Event event) {
    const auto moved = state_.Move(event);
    if (!moved.ok()) qWarning("%s", moved.failure().message.c_str());
}

}  // namespace ui
