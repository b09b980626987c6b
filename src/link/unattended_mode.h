#pragma once
// The unattended mode: another program writes "<screen name>.bmp" files into
// the mode's folder and this mode, once its "led.ini" is there, looks at one
// screen's file per tick and pushes a changed one to its card: a desktop
// sync screen gets the bitmap as one frame (OpenCardLink "bmp"), an offline
// program screen is sent again through the send command. Form8's timer runs
// the ticks; the program's commands come in as hooks, so tests and the probe
// drive it without the window.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "link/card_frame_link.h"
#include "link/transfer_result.h"
#include "link/unattended_check.h"

namespace cardlink {

inline constexpr char kUnattendedSwitchFile[] = "led.ini";

struct UnattendedHooks {
    // The project's screens, in tree order.
    std::function<std::vector<UnattendedScreen>()> screens;
    // Makes the screen current and puts its bitmap on its card.
    std::function<CardLinkResult(size_t screen)> sendFrame;
    // Makes the screen current, selects it and runs the send command; true
    // when a transfer started.
    std::function<bool(size_t screen)> sendProgram;
    // The result of the transfer last started; LastTransferResult when empty.
    std::function<TransferResult()> lastTransfer;
};

// What one tick did, as the probe prints it.
struct UnattendedReport {
    bool skipped = false;  // another exchange was waiting: nothing looked at
    int screen = -1;       // the screen examined; -1 for none
    std::string label;     // Label1 after the tick
    bool sent = false;     // a frame went out or a send started
};

class UnattendedMode {
  public:
    UnattendedMode(std::filesystem::path folder, UnattendedHooks hooks,
                   LastWriteTime lastWrite = FileLastWriteTime);

    // Whether the folder holds "led.ini", which switches the mode on.
    bool CanStart() const;
    // Sets UnattendedMode and GroupSendActive and starts from the first
    // screen (the times seen are kept); false, changing nothing, without "led.ini".
    bool Start();
    // Leaves the mode: both flags cleared.
    void Stop();
    bool Running() const { return running_; }

    // One check; skipped while a sender waits for the relay or a tick runs.
    UnattendedReport Tick();

    const std::string& Label() const { return label_; }
    const std::filesystem::path& Folder() const { return folder_; }

  private:
    bool TransferFailureShown();

    std::filesystem::path folder_;
    UnattendedHooks hooks_;
    UnattendedCheck check_;
    std::string label_;
    bool running_ = false;
    bool ticking_ = false;
    bool watchingTransfer_ = false;  // a send of ours may still end with a message
};

}  // namespace cardlink
