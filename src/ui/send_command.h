#pragma once
// The send command of the main window: 发送 (ToolButton13, menu N25), 群发
// (N32) and U盘 (ToolButton2). It finds the screen of the tree's selection,
// refuses a screen that cannot be encoded, checks for a bound card, and then
// checks what the transfer would refuse before it connects and that every
// window can be drawn, so a refused send builds nothing and a send whose
// window cannot be drawn sends nothing. Only then it creates the offline data
// file with its header and starts the data production by mode: the offline build one program per
// Timer6 tick, or the playback whose frames the encoder appends or streams. Then the transfer
// starts through a hook. TForm1's handlers call one method each.
//
// The GUI returns to its event loop between pages, so Form5's count moves
// and 停止 is heard; 停止 removes a partial file and tells the waiting
// transfer that the build stopped.

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "compile/offline_build.h"
#include "compile/unattended_override.h"
#include "compile/whole_build.h"
#include "core/project_document.h"
#include "ui/main_window_control.h"
#include "ui/send_dialog_state.h"
#include "ui/tform5.h"

namespace ui {

inline constexpr const char* kNoCardMessage = "没有绑定控制卡，无法通讯，只能使用读卡器写入！";
// The player-driven send cannot go on without a card to stream to.
inline constexpr const char* kNoCardToConnectMessage =
    "没有绑定控制卡，无法建立连接，请点击节目列表中的显示屏，并绑定控制卡！";

// What the send command takes from outside itself besides the main window;
// each may stay empty.
struct SendHooks {
    // Starts the transfer thread SendData for the current screen in
    // core::SendThread; it waits for OfflineDataReadyEvent in the offline modes.
    // Empty: StartSendData (start_transfer.h).
    std::function<void()> startTransfer;
    // Why that transfer would end before it connects (the binding, the
    // link), asked before anything is built; empty when it would go on.
    // Empty: SendDataRefusal (start_transfer.h).
    std::function<std::string()> transferRefusal;
    // The renderers and clock compilers the build uses, and the player that
    // plays an arbitrary-partition screen once for the U盘 command.
    std::function<compile::ContentHooks()> contentHooks;
    compile::PlayScreenOnce playScreenOnce;
};

class SendCommand : public QObject {
  public:
    enum class Sender { Plain, Broadcast, UDisk };

    SendCommand(core::ProjectDocument& document, TForm5& progress, MainWindowControl& mainWindow,
                SendHooks hooks, QObject* parent = nullptr);
    ~SendCommand() override;

    // TForm1::ToolButton13Click, TForm1::N32Click, TForm1::ToolButton2Click.
    void ToolButton13Click() { Send(Sender::Plain); }
    void N32Click() { Send(Sender::Broadcast); }
    void ToolButton2Click() { Send(Sender::UDisk); }
    void Send(Sender sender);

    // TForm1::SpeedButton17Click: a send that always runs the player, even in
    // the program modes. A screen without a bound card gets the card search
    // and, still without one, a message and nothing else; an arbitrary-
    // partition screen also builds its offline data file while it plays.
    void SpeedButton17Click();

    // TForm1::Timer6Timer: one program, or the file's finish.
    void Timer6Timer();
    // The player's end of an arbitrary-partition screen (its endOfScreen hook).
    void EndOfScreen();
    // 停止 / 取消: a running build ends and its partial file is removed.
    void Stop();
    // Once the transfer this command started has ended, the status line says
    // how; the command's own watch calls it too.
    void ReportEnd();
    // The player of a send has stopped: an arbitrary-partition build still
    // waiting for its frames ends as stopped (after 停止 has run, which ends
    // it itself), and nothing is left open.
    void SendPlaybackEnded();

    // 停止 ends the send or export that ran: once for each, after which
    // nothing is running that this command started, the document tells its
    // views (a send changed nothing they show, but showed other things).
    void CloseSend();

    bool Building() const { return build_ != nullptr; }
    const SendHooks& InstalledHooks() const { return hooks_; }
    const MainWindowControl& MainWindow() const { return main_; }
    QTimer* Timer6;

  private:
    // What can be checked before the work: the transfer's binding and link
    // (not for U盘), then every window drawable and every number of its
    // records. false, with the reason said, when the send is refused.
    bool ChecksBeforeTheWork(core::DocumentNode& screenNode, bool udisk, bool noCardSaid);
    // The screen and its windows as every path checks them (CheckScreen for a
    // delivery); a refusal is said, and a 发送's ends its transfer.
    bool ScreenChecked(core::DocumentNode& screenNode, bool udisk);
    std::string TransferRefusal() const;
    // A send refused before anything started: the reason said (unless it
    // already was), and the transfer's end and the status line say it.
    void Refuse(const std::string& reason, bool said);
    // Starts the offline data file's build and shows its progress; false,
    // with the message shown, when the build cannot start.
    bool BeginSend();
    bool StartFileBuild(core::DocumentNode& screenNode, bool udisk);
    // U盘 of an arbitrary-partition screen: the screen played once into the
    // file, then the build's end.
    void PlayIntoFile();
    void BetweenPages();
    void ShowProgress();
    // `playFailure`: why the play that filled a partition file failed.
    void Finished(const std::string& playFailure = {});
    void CloseProgress();
    void EndBuild();
    void Watch();
    // The only way this command changes its state_; a move that cannot
    // happen is a fault of this command's own order of steps: it is said on
    // the debug output and the state stays as it was.
    void Move(SendDialogState::Event event);

    core::ProjectDocument& document_;
    TForm5& progress_;
    MainWindowControl& main_;
    SendHooks hooks_;
    std::unique_ptr<compile::OfflineBuild> build_;
    // Follows an arbitrary-partition build's sectors into Form5 and waits for
    // the started transfer's end.
    QTimer* watch_;
    // The sectors of the file this send's build made; 0 without one.
    uint32_t builtSectors_ = 0;
    // Whether a send or export is open, where its build is and whether the
    // started transfer still owes its report.
    SendDialogState state_;
};

}  // namespace ui
