#pragma once
// What the send command and the windows around the main window (send
// progress, group control, unattended mode, colour ramp) ask of the main
// window. The main window implements it and start-up hands it to each of
// them. Every call does nothing unless an implementation says otherwise, so
// a window given none, or a test's stand-in, answers only what it needs.

#include <string>

namespace core {
class DocumentNode;
}

namespace ui {

class MainWindowControl {
  public:
    virtual ~MainWindowControl() = default;

    // The card search of the screen panel (寻找控制卡): binds BD when a card
    // answers, before it returns.
    virtual void FindCard(core::DocumentNode& /*screenNode*/) {}
    // The player of a send, started and stopped.
    virtual void StartSendPlayback() {}
    virtual void StopSendPlayback() {}
    // HideHandles and LockEditing of the preview.
    virtual void HideHandles() {}
    virtual void LockEditing() {}
    // 发送 and 预览 enabled, the window's height, the window shown or hidden.
    virtual void SetSendButtonsEnabled(bool /*enabled*/) {}
    virtual void SetMainHeight(int /*height*/) {}
    virtual void ShowMain(bool /*shown*/) {}
    // The status line: how a send ended.
    virtual void ShowStatusText(const std::string& /*text*/) {}
    // 停止: the playback's stop, then the send's.
    virtual void Stop() {}
    // The window shown again at its editing size.
    virtual void BackToEditing() {}
    // The preview window shown or hidden.
    virtual void ShowPreview(bool /*shown*/) {}
    // 退出: the program ends.
    virtual void Quit() {}
    // A screen made current with its tree node selected.
    virtual void SelectScreen(int /*screen*/) {}
    // 发送 of the current screen.
    virtual void StartSend() {}
    // The program down to the tray.
    virtual void MinimiseToTray() {}
    // The group-control window's send tick started again.
    virtual void RestartGroupSend() {}
};

// A window's reach to the main window: until start-up sets it, every call
// does nothing.
class MainWindowLink {
  public:
    void Set(MainWindowControl* window) { window_ = window; }
    bool IsSet() const { return window_ != nullptr; }
    MainWindowControl* operator->() const { return window_ != nullptr ? window_ : &idle_; }

  private:
    mutable MainWindowControl idle_;
    MainWindowControl* window_ = nullptr;
};

}  // namespace ui
