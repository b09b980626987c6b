/*
 * Streams encoded frames to a card in synchronous mode. StreamFrames refuses screens that
 * StreamRefusal rejects and switches the card to sync mode. For each bank taken from the
 * FrameSource, it writes one or two colour planes block by block through SendPlane, then sends a
 * swap. Every request goes through SendStreamRequest: on raw Ethernet it retries and checks the
 * reply, and over UDP it only sends and paces. The loop counts frames and ends on a failure, on a
 * stop with an end command sent, or when group sync becomes active.
 */
#include "link/frame_stream.h"

#include <array>
#include <thread>

#include "core/record_texts.h"
#include "encode/plane_layout.h"
#include "encode/screen_format.h"
#include "link/card_session.h"
#include "link/messages.h"
#include "link/reply_table.h"

namespace cardlink {

namespace {

// Sends per stream request on raw Ethernet before the last try's result is taken.
constexpr int kBlockTries = 101;
constexpr char kStreamTimedOut[] = "通讯超时";

TransferResult Ended(TransferEnd end, std::string message = {}) {
    TransferResult result;
    result.end = end;
    result.message = std::move(message);
    return result;
}

bool IsDualStream(const std::string& mode) {
    return mode == core::texts::kModeSyncDual || mode == core::texts::kModeSyncDualDesktop;
}

// How a request of the stream went.
enum class Sent { Ok, SendFailed, NoFrame };

// Raw Ethernet: up to 101 sends, polled with yields, until the reply reads
// `expected`; a read that got no frame at all on the last send is a failure.
// UDP: one datagram, then the pacing pause.
Sent SendStreamRequest(const TransferContext& c, const OutgoingFrame& frame, Reply expected,
                       std::chrono::milliseconds pace) {
    if (c.kind == TransferLink::Udp) {
        if (!c.link.Send(frame)) return Sent::SendFailed;
        c.sleep(pace);
        return Sent::Ok;
    }
    bool gotFrame = false;
    // Only the last try decides: a reply that never matched still gives Ok if the last read got
    // any frame, and NoFrame only when it got nothing.
    for (int send = 0; send < kBlockTries; ++send) {
        c.link.Drain();
        if (!c.link.Send(frame)) return Sent::SendFailed;
        const auto reply = c.link.Receive(PollPolicy::Spin(60000));
        gotFrame = reply.has_value();
        if (reply && ReplyMatches(reply->bytes, expected)) break;
    }
    // After a broadcast, frames still waiting are dropped before the next request.
    if (c.broadcast) c.link.Drain();
    return gotFrame ? Sent::Ok : Sent::NoFrame;
}

// One plane's blocks from `planeOffset` of the bank, from card address A.
Sent SendPlane(const TransferContext& c, std::span<uint8_t> bank, size_t planeOffset,
               long planeSize, uint16_t address, std::chrono::milliseconds pace) {
    const BlockPlan blocks = PlanBlocks(static_cast<size_t>(planeSize));
    for (size_t k = 0; k < blocks.BlockCount(); ++k) {
        FrameHeader header;
        // Each block header takes destination then source MAC from the first 12 bytes of the
        // context's frame.
        std::copy_n(c.frame.Bytes().begin(), 6, header.destination.begin());
        std::copy_n(c.frame.Bytes().begin() + 6, 6, header.source.begin());
        header.command = Command::WriteBlock;
        header.addressA = header.addressB = address;
        header.dataLength = blocks.LengthOf(k);
        const auto framed =
            FrameBlockInPlace(bank, planeOffset, static_cast<size_t>(planeSize), k, header);
        if (framed.empty()) return Sent::SendFailed;
        const Sent sent = SendStreamRequest(c, BlockToSend(framed), Reply::SramWritten, pace);
        if (sent != Sent::Ok) return sent;
        // A and B advance by 4 after each full block only, so the last partial block leaves
        // address as is; 0x39 becomes 0x3D after one full block.
        if (k < blocks.fullBlocks) address = static_cast<uint16_t>(address + 4);
    }
    return Sent::Ok;
}

TransferResult Failure(Sent sent) {
    return Ended(TransferEnd::Failed, sent == Sent::SendFailed ? kSendFailed : kStreamTimedOut);
}

}  // namespace

std::optional<long> StreamPlaneSize(const TransferPlan& plan) {
    const auto band = encode::BandHeight(plan.scan, plan.fold);
    if (!band) return std::nullopt;
    // Example: width 128 and band height 16 give 2048 bytes per plane.
    return static_cast<long>(plan.width) * *band;
}

uint16_t Plane2Start(const std::string& model, long planeSize) {
    if (model == core::texts::kModelQmA || model == core::texts::kModelQmAPlus ||
        model == core::texts::kModelQmB || model == core::texts::kModelQmC)
        return 0x39;
    if (model == core::texts::kModelQm2A6432) return 0x15;
    // Four 256-byte units per full 1024 bytes of the first plane: a 2048-byte plane and a
    // 2500-byte plane both give 8.
    if (model == core::texts::kModelQmD) return static_cast<uint16_t>(4 * (planeSize / 1024));
    return 0x32;  // QM-E, QM-F, QM-U, QM-2A, QM-2C
}

std::string StreamRefusal(const TransferPlan& plan) {
    const encode::ScreenFormatCheck check = encode::ScreenFormat(
        encode::ScreenShape{plan.model, plan.mode, plan.scan, plan.fold, plan.width, plan.height},
        encode::PlaneUse::Frames);
    if (!check.ok) return check.reason;
    const auto size = StreamPlaneSize(plan);
    // Only dual streams on models other than QM-D get the size check below.
    if (!IsDualStream(plan.mode) || plan.model == core::texts::kModelQmD) return "";
    // The first plane may not run into the second, neither in the bank nor on the card.
    const long limit = std::min<long>(kBankGreenOffset, Plane2Start(plan.model, *size) * 256L);
    if (*size <= limit) return "";
    return "显示数据太大(" + std::to_string(*size) + "字节), 超过控制卡容量(" +
           std::to_string(limit) + "字节)!";
}

TransferResult StreamFrames(const TransferContext& c, const TransferPlan& plan, FrameSource& source,
                            const std::function<bool()>& groupSyncActive,
                            std::atomic<int32_t>* framesSent) {
    // Serial links cannot stream and fail with no message.
    if (c.kind == TransferLink::Serial) return Ended(TransferEnd::Failed);
    if (const std::string refusal = StreamRefusal(plan); !refusal.empty())
        return Ended(TransferEnd::Failed, refusal);

    // Synchronous mode: raw Ethernet insists on some answer, UDP goes on anyway.
    c.frame.SetCommand(Command::SyncMode);
    bool switched = false;
    bool gotFrame = false;
    // At most 11 sends, ending at the first reply that reads SyncMode; gotFrame keeps only the
    // last read's outcome.
    for (int send = 0; send < 11 && !switched; ++send) {
        c.link.Drain();
        if (!c.link.Send(c.frame.ForCommand())) return Ended(TransferEnd::Failed, kSendFailed);
        const auto reply = c.link.Receive(TransferRead(c.kind));
        gotFrame = reply.has_value();
        switched = reply && ReplyMatches(reply->bytes, Reply::SyncMode);
    }
    if (c.broadcast) c.link.Drain();
    if (c.kind == TransferLink::Raw && !gotFrame)
        return Ended(TransferEnd::Failed, "切换同步模式错误");

    const long planeSize = *StreamPlaneSize(plan);
    const bool dual = IsDualStream(plan.mode);
    // One millisecond is added, so UDP pacing never pauses for zero; a delay of 20 gives 21 ms.
    const std::chrono::milliseconds pace(plan.frameDelayMs + 1);
    TransferResult result = Ended(TransferEnd::Done);
    source.Begin();
    // End() runs on every return from here on, failures included, through this guard's destructor.
    struct EndStream {
        FrameSource& source;
        ~EndStream() { source.End(); }
    } endStream{source};
    for (;;) {
        const std::span<uint8_t> bank = source.SendingBank();
        Sent sent = SendPlane(c, bank, kBankHeaderRoom, planeSize, 0, pace);
        if (sent == Sent::Ok && dual)
            sent = SendPlane(c, bank, kBankHeaderRoom + kBankGreenOffset, planeSize,
                             Plane2Start(plan.model, planeSize), pace);
        if (sent == Sent::Ok) {
            c.frame.SetCommand(Command::Swap);
            sent = SendStreamRequest(c, c.frame.ForCommand(), Reply::Swapped, pace);
        }
        if (sent != Sent::Ok) {
            TransferResult failed = Failure(sent);
            // Frames already completed are kept in the failure result.
            failed.framesSent = result.framesSent;
            return failed;
        }
        ++result.framesSent;
        if (framesSent != nullptr) ++*framesSent;
        // TakeNext runs before the group-sync check, so the bank hand-off is done even when sync
        // takes over.
        const bool next = source.TakeNext(c.stopRequested);
        if (groupSyncActive && groupSyncActive()) return result;  // sync takes the card over
        // A stop sends the end command; if that command cannot be sent, the result becomes Failed
        // instead of Stopped.
        if (!next || (c.stopRequested && c.stopRequested())) {
            result.end = TransferEnd::Stopped;
            if (!SendEndCommand(c)) {
                result.end = TransferEnd::Failed;
                result.message = kSendFailed;
            }
            return result;
        }
    }
}

}  // namespace cardlink
