#include "link/offline_upload.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

#include "link/card_session.h"
#include "link/messages.h"
#include "link/reply_table.h"

namespace cardlink {

const char* TransferEndName(TransferEnd end) {
    switch (end) {
        case TransferEnd::Running:
            return "running";
        case TransferEnd::Done:
            return "done";
        case TransferEnd::Failed:
            return "failed";
        case TransferEnd::Stopped:
            return "stopped";
    }
    return "failed";
}

namespace {

constexpr uint32_t kFirstCardSector = 3840;
constexpr std::chrono::milliseconds kGroupPause{100};

TransferResult Ended(TransferEnd end, std::string message = {}) {
    TransferResult result;
    result.end = end;
    result.message = std::move(message);
    return result;
}

bool StopAsked(const TransferContext& c) {
    return c.stopRequested && c.stopRequested();
}

// The outcome of one request tried a number of times.
enum class Outcome { Accepted, SendFailed, NotAccepted, Stopped };

// A group send: the frame twice to every card, 100 ms apart, no reply read;
// `pauseAfter` waits once more before the drain (a data block).
Outcome SendToAll(const TransferContext& c, const OutgoingFrame& frame, bool pauseAfter) {
    c.link.Drain();
    if (!c.link.Send(frame)) return Outcome::SendFailed;
    c.sleep(kGroupPause);
    c.link.Send(frame);  // the second copy's fate is not looked at
    if (pauseAfter) c.sleep(kGroupPause);
    c.link.Drain();
    return Outcome::Accepted;
}

using Judge = std::function<bool(std::span<const uint8_t>)>;

// The kinds of request whose replies look alike.
enum RequestKind { kConnectRequest, kPasswordRequest, kOfflineRequest, kBlockRequest };

Judge MatchesAny(std::span<const Reply> expected) {
    return [expected](std::span<const uint8_t> bytes) { return ReplyMatchesAny(bytes, expected); };
}

std::chrono::steady_clock::duration WaitOf(const PollPolicy& policy) {
    return policy.readWait * (policy.polls + 1) + policy.pause * policy.polls;
}

// Takes what came since the last read: a reply that arrived after its wait
// ran out is accounted for here, and may still answer the request's own
// earlier send. Whatever else is pending is dropped.
bool TakePending(const TransferContext& c, const Judge& judge, const RequestKey& key) {
    bool answered = false;
    while (auto reply = c.link.Receive(PollPolicy{})) {
        if (judge(reply->bytes) && c.replies->Answers(key, c.link.Clock().Now())) answered = true;
    }
    c.link.Drain();
    return answered;
}

// Reads until no earlier send whose reply looks like key's can still answer,
// so the request starts with nothing of its kind outstanding but its own.
Outcome Settle(const TransferContext& c, const Judge& judge, const RequestKey& key,
               bool stoppable) {
    platform::WaitClock& clock = c.link.Clock();
    while (c.replies->Unsettled(key, clock.Now())) {
        if (stoppable && StopAsked(c)) return Outcome::Stopped;
        const auto started = clock.Now();
        const auto reply = c.link.Receive(TransferRead(c.kind));
        if (reply && judge(reply->bytes)) c.replies->Answers(key, clock.Now());
        // A link that returns at once (nothing pending) must not spin.
        if (!reply && clock.Now() - started < std::chrono::milliseconds(10))
            clock.Sleep(std::chrono::milliseconds(10));
    }
    return Outcome::Accepted;
}

// Reads for one wait after a send: true once a reply answers the request.
// Replies that earlier sends account for, and other texts, do not end the wait.
bool AwaitAnswer(const TransferContext& c, const Judge& judge, const RequestKey& key) {
    const PollPolicy policy = TransferRead(c.kind);
    platform::WaitClock& clock = c.link.Clock();
    const auto deadline = clock.Now() + WaitOf(policy);
    while (auto reply = c.link.Receive(policy)) {
        if (judge(reply->bytes) && c.replies->Answers(key, clock.Now())) return true;
        if (clock.Now() >= deadline) break;
    }
    return false;
}

// Sends until the request is answered, up to `tries` sends; a stop request is
// heard between tries when `stoppable`. Resending a request is harmless (a
// block goes to the same sectors), but only a reply that cannot belong to an
// earlier request confirms it.
Outcome TryUntil(const TransferContext& c, const OutgoingFrame& frame, const Judge& judge,
                 const RequestKey& key, int tries, bool stoppable) {
    if (const Outcome settled = Settle(c, judge, key, stoppable); settled != Outcome::Accepted)
        return settled;
    for (int send = 1; send <= tries; ++send) {
        if (send > 1 && stoppable && StopAsked(c)) return Outcome::Stopped;
        if (TakePending(c, judge, key)) return Outcome::Accepted;
        if (!c.link.Send(frame)) return Outcome::SendFailed;
        c.replies->Sent(key, c.link.Clock().Now());
        if (AwaitAnswer(c, judge, key)) return Outcome::Accepted;
    }
    return Outcome::NotAccepted;
}

Outcome Request(const TransferContext& c, const OutgoingFrame& frame,
                std::span<const Reply> expected, const RequestKey& key, int tries, bool stoppable,
                bool pauseAfter) {
    if (c.broadcast && c.kind == TransferLink::Raw) return SendToAll(c, frame, pauseAfter);
    return TryUntil(c, frame, MatchesAny(expected), key, tries, stoppable);
}

}  // namespace

PollPolicy TransferRead(TransferLink kind) {
    return kind == TransferLink::Udp ? PollPolicy::Timed(std::chrono::milliseconds(1000))
                                     : PollPolicy::Polled(1000);
}

TransferResult ConnectForTransfer(const TransferContext& c, const TransferPlan& plan,
                                  uint8_t& connected) {
    connected = 0;
    if (c.serialLink || c.kind == TransferLink::Serial) {
        // Nothing is sent on the serial link; only a group send goes on.
        return c.broadcast ? Ended(TransferEnd::Running)
                           : Ended(TransferEnd::Failed, kConnectFailed);
    }
    c.frame.SetCommand(Command::Connect);
    const std::array connect{Reply::Connected, Reply::ConnectRefused};
    const Outcome outcome =
        Request(c, c.frame.ForCommand(), connect, {kConnectRequest, 0}, 11, false, false);
    if (outcome == Outcome::SendFailed) return Ended(TransferEnd::Failed, kSendFailed);
    if (outcome == Outcome::Accepted) connected = 1;

    if (c.kind == TransferLink::Udp) {
        // The card goes on only once it proves it knows the password.
        c.frame.SetCommand(Command::PasswordQuery);
        const std::string password = plan.password;
        const Judge matches = [password](std::span<const uint8_t> bytes) {
            return PasswordReplyMatches(bytes, password);
        };
        const Outcome outcome =
            TryUntil(c, c.frame.ForCommand(), matches, {kPasswordRequest, 0}, 3, false);
        if (outcome == Outcome::SendFailed) return Ended(TransferEnd::Failed, kSendFailed);
        if (outcome != Outcome::Accepted) return Ended(TransferEnd::Failed, "通讯密码验证失败!");
    }
    if (!c.broadcast && connected != 1) return Ended(TransferEnd::Failed, kConnectFailed);
    return Ended(TransferEnd::Running);
}

std::vector<uint8_t> SerialEndRecord(std::span<const uint8_t> frame) {
    constexpr uint32_t kLength = kHeaderSize;
    std::vector<uint8_t> record(4 + kLength, 0);
    for (int i = 0; i < 4; ++i) record[i] = static_cast<uint8_t>(kLength >> (8 * i));
    std::copy_n(frame.begin(), std::min<size_t>(kLength, frame.size()), record.begin() + 4);
    return record;
}

bool SendEndCommand(const TransferContext& c) {
    c.frame.SetCommand(Command::Disconnect);
    if (!c.serialLink) return c.link.Send(c.frame.ForCommand());
    if (c.serialDevice == nullptr) return false;
    const bool written = c.serialDevice->WritePackage(SerialEndRecord(c.frame.Bytes()));
    // The port is closed once what was written has gone out.
    c.serialDevice->fSetActive(false);
    return written;
}

TransferResult UploadOfflineFile(const TransferContext& c, const TransferPlan& plan) {
    std::error_code error;
    if (!std::filesystem::exists(plan.dataFile, error))
        return Ended(TransferEnd::Failed, "文件不存在");
    std::ifstream file(plan.dataFile, std::ios::binary);
    if (!file) return Ended(TransferEnd::Failed, "打开数据文件错误!");
    const auto size = static_cast<size_t>(std::filesystem::file_size(plan.dataFile, error));

    c.frame.SetCommand(Command::OfflineMode);
    const std::array offline{Reply::OfflineMode};
    switch (Request(c, c.frame.ForCommand(), offline, {kOfflineRequest, 0}, 11, true, false)) {
        case Outcome::SendFailed:
            return Ended(TransferEnd::Failed, kSendFailed);
        case Outcome::Stopped:
            return Ended(TransferEnd::Stopped);
        case Outcome::NotAccepted:
            return Ended(TransferEnd::Failed, kTimedOut);
        case Outcome::Accepted:
            break;
    }

    TransferResult result = Ended(TransferEnd::Done);
    const std::array written{Reply::SdWritten, Reply::FlashWritten};
    const int tries = c.kind == TransferLink::Udp ? 11 : 21;
    const size_t blocks = (size + kPayloadSize - 1) / kPayloadSize;
    uint32_t sector = kFirstCardSector;
    platform::WaitClock::TimePoint firstSent;
    for (size_t k = 0; k < blocks; ++k) {
        // A short last block (one sector) is padded with zeros.
        c.frame.ClearPayload();
        const size_t count = std::min(kPayloadSize, size - k * kPayloadSize);
        auto payload = c.frame.Payload();
        if (!file.read(reinterpret_cast<char*>(payload.data()),
                       static_cast<std::streamsize>(count)))
            return Ended(TransferEnd::Failed, "打开数据文件错误!");
        c.frame.SetCommand(Command::WriteBlock, SectorLow(sector), SectorHigh(sector));
        if (k == 0) firstSent = c.link.Clock().Now();
        const Outcome outcome =
            Request(c, BlockToSend(c.frame.Bytes().first(kFullFrameSize)), written,
                    {kBlockRequest, static_cast<long>(k)}, tries, true, true);
        if (outcome == Outcome::Stopped) {
            result.end = TransferEnd::Stopped;
            return result;
        }
        if (outcome != Outcome::Accepted) {
            // The card keeps what it has; the end command tells it the upload ended.
            result.end = TransferEnd::Failed;
            result.message = outcome == Outcome::SendFailed ? "发送数据超时" : kTimedOut;
            SendEndCommand(c);
            return result;
        }
        ++result.blocks;
        if (c.sectorsSent != nullptr) *c.sectorsSent += 2;
        result.uploadTime =
            std::chrono::duration_cast<std::chrono::milliseconds>(c.link.Clock().Now() - firstSent);
        sector += 2;
        if (StopAsked(c) && k + 1 < blocks) {
            result.end = TransferEnd::Stopped;
            SendEndCommand(c);
            return result;
        }
    }
    if (!SendEndCommand(c)) {
        result.end = TransferEnd::Failed;
        result.message = kSendFailed;
    }
    return result;
}

}  // namespace cardlink
