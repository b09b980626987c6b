/*
 * Puts one frame on a screen's card in a single pass over raw Ethernet or UDP. OpenCardLink takes
 * the exchange lock and checks the plan. In desktop modes it composes the picture and encodes it
 * into frame bank 0, logs in through the relay when needed, and opens the link.
 * RunCardLinkExchange then sends the connect, the sync switch, one or two planes of blocks and the
 * swap. The Exchange helper shares the link, plan, waits and result across these steps. A
 * non-empty result status marks a failure, and each step returns at once when the one before it
 * failed.
 */
#include "link/card_frame_link.h"

#include <QImage>
#include <array>

#include "compile/frame_encoder.h"
#include "core/file_io.h"
#include "core/globals.h"
#include "core/mac_text.h"
#include "core/project_document.h"
#include "core/record_texts.h"
#include "encode/globals.h"
#include "link/card_command_link.h"
#include "link/card_command_runner.h"
#include "link/card_names.h"
#include "link/card_session.h"
#include "link/frame_stream.h"
#include "link/globals.h"
#include "link/mac_address.h"
#include "link/messages.h"
#include "link/raw_ethernet_link.h"
#include "link/reply_table.h"
#include "link/udp_link.h"
#include "link/unattended_check.h"
#include "platform/adapters.h"
#include "platform/globals.h"
#include "platform/led_folder.h"

namespace cardlink {

namespace {

using namespace core::texts;

bool IsDesktopMode(const std::string& mode) {
    return mode == kModeSyncSingleDesktop || mode == kModeSyncDualDesktop;
}

// Dual modes also send the green plane after the red one.
bool IsDualMode(const std::string& mode) {
    return mode == kModeSyncDual || mode == kModeSyncDualDesktop;
}

// One call's exchanges: every command goes once; raw Ethernet waits for each
// reply, UDP paces each datagram by the frame delay.
class Exchange {
  public:
    // The pacing is one millisecond longer than the plan's frame delay: a delay of 0 still pauses
    // 1 ms after each datagram.
    Exchange(FrameLink& link, TransferLink kind, const TransferPlan& plan,
             const CardLinkWaits& waits, CardLinkResult& result)
        : link_(link),
          kind_(kind),
          plan_(plan),
          waits_(waits),
          result_(result),
          pace_(plan.frameDelayMs + 1) {}

    bool Udp() const { return kind_ == TransferLink::Udp; }

    // Drains, then sends; a failed send ends the call with its message.
    bool Send(const OutgoingFrame& frame) {
        // Pending frames are discarded before each send, so the Receive that follows reads only
        // what arrives after this frame.
        link_.Drain();
        if (!link_.Send(frame)) {
            result_.status = kSendFailed;
            return false;
        }
        // Counts only sends that succeeded.
        ++result_.framesSent;
        return true;
    }

    // An injected sleep lets tests skip the real wait; otherwise the link's clock sleeps.
    void Pace() const {
        if (waits_.sleep)
            waits_.sleep(pace_);
        else
            link_.Clock().Sleep(pace_);
    }

    // Raw Ethernet: the request once, then the reply. No frame ends the call
    // with `silence` (empty: no message); another text ends it silently.
    bool RawRequest(const OutgoingFrame& frame, std::span<const Reply> expected,
                    const PollPolicy& wait, const char* silence) {
        if (!Send(frame)) return false;
        const auto reply = link_.Receive(wait);
        if (!reply) {
            // With an empty `silence`, as for the raw connect, a timeout leaves the status empty,
            // so the caller shows nothing.
            result_.status = silence;
            return false;
        }
        if (!ReplyMatchesAny(reply->bytes, expected)) return false;
        // With a broadcast address, any further replies are dropped right after the match.
        if (plan_.broadcast) link_.Drain();
        return true;
    }

    // UDP: the datagram once, then the pacing pause.
    bool UdpSend(const OutgoingFrame& frame) {
        if (!Send(frame)) return false;
        Pace();
        return true;
    }

    // UDP: the request once and its answer, awaited; then the pacing pause.
    std::optional<ReceivedFrame> UdpAsk(const OutgoingFrame& frame) {
        if (!Send(frame)) return std::nullopt;
        // The pause follows even when no answer came; no answer returns nullopt with the status
        // still empty.
        auto reply = link_.Receive(waits_.udpAnswer);
        Pace();
        return reply;
    }

    FrameLink& Link() { return link_; }
    CardLinkResult& Result() { return result_; }

  private:
    FrameLink& link_;
    TransferLink kind_;
    const TransferPlan& plan_;
    const CardLinkWaits& waits_;
    CardLinkResult& result_;
    std::chrono::milliseconds pace_;
};

// UDP: 01 and 14, each sent once and its answer awaited. True when the card
// answered the connect and proved it knows the password; nothing more goes
// out otherwise.
bool ConnectOverUdp(Exchange& x, CommandFrame& frame, const TransferPlan& plan,
                    uint8_t& connected) {
    const std::array connect{Reply::Connected, Reply::ConnectRefused};
    frame.SetCommand(Command::Connect);
    auto reply = x.UdpAsk(frame.ForCommand());
    // A status set here can only be the send failure, which is kept rather than replaced by the
    // connect message.
    if (!x.Result().status.empty()) return false;
    if (!reply || !ReplyMatchesAny(reply->bytes, connect)) {
        x.Result().status = kConnectFailed;
        return false;
    }
    // Either answer, the refusal included, marks the card as reached.
    connected = 1;
    frame.SetCommand(Command::PasswordQuery);
    reply = x.UdpAsk(frame.ForCommand());
    if (!x.Result().status.empty()) return false;
    if (!reply || !PasswordReplyMatches(reply->bytes, plan.password)) {
        // A card that stayed silent is no card reached; an answer cut short
        // names no password, so it refuses none.
        x.Result().status = !reply                                ? kConnectFailed
                            : PasswordReplyCutShort(reply->bytes) ? kAnswerCutShort
                                                                  : kPasswordRefused;
        return false;
    }
    return true;
}

// One plane's blocks from `planeOffset` of the bank, from card address A;
// the last partial block does not advance A.
bool SendPlane(Exchange& x, const CommandFrame& frame, std::span<uint8_t> bank, size_t planeOffset,
               long planeSize, uint16_t address, const PollPolicy& wait) {
    // PlanBlocks splits the plane into full blocks and possibly one shorter last block.
    const BlockPlan blocks = PlanBlocks(static_cast<size_t>(planeSize));
    const std::array written{Reply::SramWritten};
    for (size_t k = 0; k < blocks.BlockCount(); ++k) {
        FrameHeader header = frame.Header();
        header.command = Command::WriteBlock;
        // Both card addresses of the header name the block's place.
        header.addressA = header.addressB = address;
        header.dataLength = blocks.LengthOf(k);
        // The header is written into the bank just before the block's bytes; an empty span means
        // it could not be framed.
        const auto framed =
            FrameBlockInPlace(bank, planeOffset, static_cast<size_t>(planeSize), k, header);
        if (framed.empty()) {
            x.Result().status = kSendFailed;
            return false;
        }
        const bool sent =
            x.Udp() ? x.UdpSend(BlockToSend(framed))
                    : x.RawRequest(BlockToSend(framed), written, wait, kFrameLinkTimedOut);
        if (!sent) return false;
        // Each full block advances the card address by 4: three full blocks and a short one go to
        // 0, 4, 8 and 12.
        if (k < blocks.fullBlocks) address = static_cast<uint16_t>(address + 4);
    }
    return true;
}

}  // namespace

CardLinkResult RunCardLinkExchange(FrameLink& link, TransferLink kind, const TransferPlan& plan,
                                   std::span<uint8_t> bank, uint8_t& connected,
                                   const CardLinkWaits& waits) {
    CardLinkResult result;
    // Reset first, so any early return leaves the flag at 0.
    connected = 0;
    if (kind == TransferLink::Serial) {  // nothing is sent on the serial link
        result.status = kConnectFailed;
        return result;
    }
    CommandFrame frame;
    // Broadcast plans address every card; otherwise the bound card's MAC, or a default-constructed
    // address when it does not parse.
    frame.SetAddresses(
        plan.broadcast ? kBroadcastMac : core::ParseMac(plan.boundCard).value_or(MacAddress{}),
        link.LocalMac());
    Exchange x(link, kind, plan, waits, result);
    // The raw connect waits the short way.
    if (kind == TransferLink::Raw) {
        const std::array connect{Reply::Connected, Reply::ConnectRefused};
        frame.SetCommand(Command::Connect);
        if (!x.RawRequest(frame.ForCommand(), connect, waits.shortWait, "")) return result;
        connected = 1;
    } else if (!ConnectOverUdp(x, frame, plan, connected)) {
        return result;
    }
    if (!IsSynchronousMode(plan.mode)) return result;  // offline modes: connect only

    frame.SetCommand(Command::SyncMode);
    const std::array syncMode{Reply::SyncMode};
    // UDP sends the header only and waits for nothing; raw Ethernet waits for the SyncMode reply.
    if (x.Udp() ? !x.UdpSend(frame.ForHeaderOnly())
                : !x.RawRequest(frame.ForCommand(), syncMode, waits.shortWait, kSyncSwitchFailed))
        return result;

    const auto planeSize = StreamPlaneSize(plan);
    if (!planeSize) {
        result.status = StreamRefusal(plan);
        return result;
    }
    // The red plane starts after the bank's header room and goes to card address 0.
    if (!SendPlane(x, frame, bank, kBankHeaderRoom, *planeSize, 0, waits.longWait)) return result;
    // The green plane lies kBankGreenOffset further in the bank; its card address comes from the
    // model and plane size.
    if (IsDualMode(plan.mode) &&
        !SendPlane(x, frame, bank, kBankHeaderRoom + kBankGreenOffset, *planeSize,
                   Plane2Start(plan.model, *planeSize), waits.longWait))
        return result;

    frame.SetCommand(Command::Swap);
    const std::array swapped{Reply::Swapped};
    if (x.Udp() ? !x.UdpSend(frame.ForHeaderOnly())
                : !x.RawRequest(frame.ForCommand(), swapped, waits.longWait, kFrameLinkTimedOut))
        return result;
    // Set only once the swap went out, and on raw Ethernet once it was answered.
    result.swapSent = true;
    return result;
}

CardLinkPicture ComposeCardLinkPicture(const core::Scrn& screen, const std::string& source,
                                       const CardLinkSetup& setup) {
    CardLinkPicture picture;
    // Any source other than "bmp" takes the desktop rectangle.
    if (source == "bmp") {
        const auto folder = setup.ledFolder.empty() ? platform::LedFolder() : setup.ledFolder;
        // A name that would leave the folder counts as a missing file.
        const auto path = UnattendedBitmapPath(folder, screen.Name);
        if (!path) return picture;
        const QImage image = core::ReadPictureOrNull(path->string(), "BMP");
        if (image.isNull()) return picture;  // missing, or not (yet) a whole bitmap
        // The bitmap is fitted to the screen's width and height.
        picture.bitmap = FitToScreen(image, screen.w, screen.h);
        return picture;
    }
    const platform::DesktopPicture desktop =
        setup.grabDesktop ? setup.grabDesktop(screen.x, screen.y, screen.w, screen.h)
                          : platform::GrabDesktop(screen.x, screen.y, screen.w, screen.h);
    // An unreadable desktop passes its reason on as the call's status.
    if (desktop.image.isNull()) {
        picture.reason = desktop.reason;
        return picture;
    }
    picture.bitmap = FitToScreen(desktop.image, screen.w, screen.h);
    return picture;
}

OpenedTransferLink OpenFrameLinkLink(const TransferPlan& plan, TransferLink kind) {
    return OpenPlannedLink(plan, kind, RawExchange::FrameLink);
}

CardLinkResult OpenCardLink(core::Scrn& screen, const std::string& source,
                            const CardLinkSetup& setup) {
    CardLinkResult result;
    // One card exchange at a time: a running transfer keeps the card.
    std::optional<ExchangeLock> lock = ExchangeLock::TryAcquire();
    if (!lock) {
        result.status = kLinkBusy;
        return result;
    }
    TransferPlan plan = PlanTransfer(screen, 0);
    // A stream the plan cannot carry is refused before any picture is composed or encoded.
    if (IsSynchronousMode(plan.mode)) {
        if (std::string refusal = StreamRefusal(plan); !refusal.empty()) {
            result.status = std::move(refusal);
            return result;
        }
    }
    // Only desktop modes compose a new frame; other modes send whatever bank 0 already holds.
    if (IsDesktopMode(screen.MS)) {
        CardLinkPicture picture = ComposeCardLinkPicture(screen, source, setup);
        if (!picture.bitmap) {
            result.status = picture.reason;
            return result;
        }
        core::PictureStore& pictures =
            setup.pictures != nullptr ? *setup.pictures : core::ProgramDocument().Pictures();
        platform::Bitmap& frame = pictures.Frame(screen);
        frame = std::move(*picture.bitmap);
        // Bank 0 takes the frame, whatever the encoder pointed at before.
        encode::PointPlanesAtBank(0);
        compile::EncodeScreenFrame(screen, frame);
    }

    const TransferLink kind = LinkOf(plan);
    // The serial link skips this check and fails further down with kConnectFailed.
    if (const std::string unnamed = UnnamedCardReason(plan, kind);
        kind != TransferLink::Serial && !unnamed.empty()) {
        result.status = unnamed;
        return result;
    }
    // Only UDP relay links log in through the relay first.
    if (plan.linkType == kLinkRelay && kind == TransferLink::Udp) {
        RelayReach reach;
        reach.login = setup.relayLogin;
        reach.answer = setup.relayAnswer;
        reach.wait = setup.relayWait;
        if (const auto reached = ReachThroughRelay(screen, reach); !reached.ok()) {
            result.status = reached.failure().message;
            return result;
        }
        // Planned again so the link opens toward the endpoint the relay reported.
        plan = PlanTransfer(screen, 0);
    }
    std::unique_ptr<FrameLink> link;
    // No link is opened for serial, so `link` stays empty and the call ends with kConnectFailed.
    if (kind != TransferLink::Serial) {
        OpenedTransferLink opened =
            setup.open ? setup.open(plan, kind) : OpenFrameLinkLink(plan, kind);
        if (!opened.link) {
            result.status = opened.error;
            return result;
        }
        link = std::move(opened.link);
    }
    if (!link) {
        result.status = kConnectFailed;
        return result;
    }
    // The exchange updates the screen's connected flag directly.
    result = RunCardLinkExchange(*link, kind, plan, encode::FrameBanks[0], screen.connected,
                                 setup.waits);
    // The global frame count grows only when a swap was sent.
    if (result.swapSent) ++core::FramesSent;
    return result;
}

}  // namespace cardlink
