#pragma once
// OpenCardLink puts one picture on one screen's card as a synchronous frame,
// without the transfer thread: the unattended mode's bitmap file ("bmp") or
// the desktop under the screen's preview position (any other text) is
// encoded into frame bank 0, then the link the screen's `TS` names connects
// (01, and over UDP the password query 14), switches the card to synchronous
// mode (09), writes the planes as 03 blocks framed in place and shows them
// with the swap 04. Each command goes once; the callers' timers bring the
// next try. It runs on the GUI thread and blocks it for one frame exchange;
// a "KNW" link first waits for the relay's answer with the event loop running.
//
// The result carries the status text the caller shows (group control's
// Label2), empty for none, and whether the swap went out.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/picture_store.h"
#include "core/screen_records.h"
#include "link/frame_link.h"
#include "link/messages.h"
#include "link/relay_login.h"
#include "link/send_data.h"
#include "link/transfer_plan.h"
#include "platform/desktop_capture.h"

namespace cardlink {

inline constexpr char kSyncSwitchFailed[] = "切换同步模式错误";
inline constexpr char kFrameLinkTimedOut[] = "通讯超时";

struct CardLinkResult {
    std::string status;     // for the status label; empty for none
    bool swapSent = false;  // the swap went out (and was answered on raw Ethernet)
    long framesSent = 0;    // frames and datagrams that went to the card
};

// How long the exchanges wait, as values so tests need not wait.
struct CardLinkWaits {
    PollPolicy shortWait = PollPolicy::Polled(1000);  // 01 and 09 on raw Ethernet
    PollPolicy longWait = PollPolicy::Spin(60000);    // 03 blocks and 04 on raw Ethernet
    PollPolicy udpAnswer = PollPolicy::Timed(std::chrono::milliseconds(1000));  // 01, 14 over UDP
    std::function<void(std::chrono::milliseconds)> sleep;  // the pacing; a real sleep when empty
};

// Steps from the connect on, over an open link: `bank` is frame bank 0 (50
// bytes of header room, the red plane, the green plane 16000 bytes further),
// already holding the frame. `connected` is the screen's card flag.
CardLinkResult RunCardLinkExchange(FrameLink& link, TransferLink kind, const TransferPlan& plan,
                                   std::span<uint8_t> bank, uint8_t& connected,
                                   const CardLinkWaits& waits = {});

// Where the picture and the link come from; every member has a default.
struct CardLinkSetup {
    // The unattended folder that holds "<screen name>.bmp"; LedFolder() when empty.
    std::filesystem::path ledFolder;
    // The desktop rectangle; platform::GrabDesktop when empty.
    std::function<platform::DesktopPicture(int x, int y, int w, int h)> grabDesktop;
    // Starts the relay login of a "KNW" screen and returns a refusal, if any;
    // the answer fills the screen's cardPublicAddress. When empty a login of
    // its own goes to the relay of vorlenta.ini.
    std::function<std::optional<RelayOutcome>(core::Scrn&)> relayLogin;
    // The relay's answer to that login once it came (none before); a failed
    // answer ends the wait with its text.
    std::function<std::optional<RelayOutcome>()> relayAnswer;
    RelayWait relayWait;
    // Opens the link; raw Ethernet through the adapter matching `BDMAC`, or
    // UDP to the card (or the relay-reported endpoint) when empty.
    TransferLinkOpener open;
    CardLinkWaits waits;
    // Where the screen's composed frame is kept; the program document's
    // pictures when null.
    core::PictureStore* pictures = nullptr;
};

// The picture of the call: the bitmap file, fitted at (0, 0) on black, or
// the desktop rectangle. None with an empty reason for a missing or
// undecodable file; none with a reason when the desktop cannot be read.
struct CardLinkPicture {
    std::optional<platform::Bitmap> bitmap;
    std::string reason;
};
CardLinkPicture ComposeCardLinkPicture(const core::Scrn& screen, const std::string& source,
                                       const CardLinkSetup& setup);

// One frame for `screen` (the current screen): "bmp" or "" (the desktop).
CardLinkResult OpenCardLink(core::Scrn& screen, const std::string& source,
                            const CardLinkSetup& setup = {});

// The links OpenCardLink opens by default.
OpenedTransferLink OpenFrameLinkLink(const TransferPlan& plan, TransferLink kind);

}  // namespace cardlink
