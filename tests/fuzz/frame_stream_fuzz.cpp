// The synchronous stream (the transfer's frame after frame) and the frame
// link (one frame without the transfer thread) against a card whose answers
// come from the input (scripted_card.h), over screens of any model, mode,
// scan, fold and width, by raw Ethernet or UDP. Properties: each ends with one
// result and one of its messages; what goes on the wire is the synchronous
// mode command, then for each frame every block of each plane in order (its
// address words, its length, exactly the plane's bytes of that frame, a try
// repeated unchanged) and the swap, and after a stop the end command; the
// frames counted are the frames whose swap went out; the frame link shows a
// frame only after the card answered each step (over UDP: the connect and
// its password), and the source's begin and end pair up.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "link/card_frame_link.h"
#include "link/card_session.h"
#include "link/frame_stream.h"
#include "link/messages.h"
#include "scripted_card.h"

namespace {

using fuzzcheck::Check;
using namespace cardlink;
using namespace scriptedcard;

constexpr size_t kBankSize = kBankHeaderRoom + 2 * kBankGreenOffset + kPayloadSize;

uint8_t Pattern(int frame, size_t at) {
    return static_cast<uint8_t>(frame * 37 + at * 11 + (at >> 8));
}

// Two banks; frame n fills its bank's planes with Pattern(n, ...).
class Frames : public FrameSource {
  public:
    Frames(int frames, int syncAfter) : frames_(frames), syncAfter_(syncAfter) { Fill(0, 0); }
    std::span<uint8_t> SendingBank() override { return banks_[bank_]; }
    bool TakeNext(const std::function<bool()>&) override {
        if (++taken_ >= frames_) return false;
        bank_ ^= 1;
        Fill(bank_, taken_);
        return true;
    }
    void Begin() override { ++begun; }
    void End() override { ++ended; }
    bool GroupSync() const { return syncAfter_ > 0 && taken_ >= syncAfter_; }
    int begun = 0;
    int ended = 0;

  private:
    void Fill(int bank, int frame) {
        for (size_t i = kBankHeaderRoom; i < kBankSize; ++i) banks_[bank][i] = Pattern(frame, i);
    }
    std::array<std::vector<uint8_t>, 2> banks_{std::vector<uint8_t>(kBankSize),
                                               std::vector<uint8_t>(kBankSize)};
    int bank_ = 0;
    int taken_ = 0;
    int frames_;
    int syncAfter_;
};

TransferPlan PlanOf(Script& script) {
    static const char* const kModels[] = {"QM-B", "QM-D", "QM-E", "QM-2A-6432", "QM-A", "QM-X"};
    static const char* const kModes[] = {"同步+单色", "同步+双色", "同步+单色(桌面)",
                                         "同步+双色(桌面)", "脱机+单色"};
    static const std::pair<const char*, const char*> kShapes[] = {
        {"16扫", "直行"},       {"8扫", "直行"},        {"4扫", "8列上折1次"}, {"2扫", "直行"},
        {"静态", "8列上折7次"}, {"4扫", "16列上折1次"}, {"8扫", "?"},          {"16扫", ""}};
    TransferPlan plan;
    plan.model = kModels[script.Byte() % 6];
    plan.mode = kModes[script.Byte() % 5];
    const auto& shape = kShapes[script.Byte() % 8];
    plan.scan = shape.first;
    plan.fold = shape.second;
    plan.width = 8 * (1 + script.Byte() % 64);
    plan.height = 16;
    plan.frameDelayMs = script.Byte() % 4;
    plan.password = kPassword;
    return plan;
}

uint8_t CodeOf(const std::vector<uint8_t>& frame) {
    return frame.size() > kCommandOffset ? frame[kCommandOffset] : 0;
}

// Walks the frames sent: the synchronous mode command, then frame after
// frame, each try of a request repeated unchanged.
class Wire {
  public:
    Wire(const FakeLink& link, const TransferPlan& plan, const MacAddress& card, size_t maxTries)
        : sent_(link.Sent()), plan_(plan), card_(card), maxTries_(maxTries) {}

    bool AtEnd() const { return at_ == sent_.size(); }
    uint8_t Next() const { return AtEnd() ? 0 : CodeOf(sent_[at_]); }
    size_t At() const { return at_; }

    // The tries of the request at hand; 0 at the end.
    size_t Take(uint8_t code, size_t maxTries) {
        if (AtEnd()) return 0;
        const auto& first = sent_[at_];
        Check(CodeOf(first) == code);
        Check(std::equal(card_.begin(), card_.end(), first.begin()));
        Check(std::equal(kLocal.begin(), kLocal.end(), first.begin() + 6));
        size_t tries = 0;
        while (at_ < sent_.size() && sent_[at_] == first) ++at_, ++tries;
        Check(tries <= maxTries);
        return tries;
    }

    // One frame's blocks and swap: false when the sending ended inside it.
    bool Frame(int n) {
        const long planeSize = *StreamPlaneSize(plan_);
        const bool dual = plan_.mode == "同步+双色" || plan_.mode == "同步+双色(桌面)";
        const BlockPlan blocks = PlanBlocks(static_cast<size_t>(planeSize));
        for (int plane = 0; plane < (dual ? 2 : 1); ++plane) {
            const size_t offset = kBankHeaderRoom + (plane ? kBankGreenOffset : 0);
            const uint16_t start = plane ? Plane2Start(plan_.model, planeSize) : 0;
            for (size_t k = 0; k < blocks.BlockCount(); ++k) {
                if (AtEnd()) return false;
                const auto& f = sent_[at_];
                Check(f.size() == kFullFrameSize);
                const uint16_t address = static_cast<uint16_t>(start + 4 * k);
                Check((f[44] | f[45] << 8) == address && (f[46] | f[47] << 8) == address);
                Check((f[48] << 8 | f[49]) == blocks.LengthOf(k));
                for (size_t j = 0; j < blocks.LengthOf(k); ++j)
                    Check(f[kHeaderSize + j] == Pattern(n, offset + k * kPayloadSize + j));
                Take(0x03, maxTries_);
            }
        }
        return Take(0x04, maxTries_) > 0;
    }

    // Frames whose swap went out, up to the end or the end command.
    int Frames() {
        int frames = 0;
        while (!AtEnd() && Next() != 0x02 && Frame(frames)) ++frames;
        return frames;
    }

  private:
    const std::vector<std::vector<uint8_t>>& sent_;
    const TransferPlan& plan_;
    MacAddress card_;
    size_t maxTries_;
    size_t at_ = 0;
};

void Stream(FakeLink& link, Script& script, TransferLink kind, bool broadcast, uint8_t flags) {
    const TransferPlan plan = PlanOf(script);
    CommandFrame frame(32000);
    const MacAddress card = broadcast ? kBroadcastMac : kCard;
    frame.SetAddresses(card, kLocal);
    Frames source(1 + flags % 3, (flags >> 2) % 4);
    std::atomic<int32_t> counted{0};
    const TransferContext context{link,        frame,  kind, broadcast, [] { return false; },
                                  [](auto) {}, nullptr};
    const TransferResult result = StreamFrames(
        context, plan, source, [&source] { return source.GroupSync(); }, &counted);

    Check(source.begun == source.ended && source.begun <= 1);
    Check(counted == result.framesSent);
    const std::string refusal = StreamRefusal(plan);
    if (!refusal.empty()) {
        Check(result.end == TransferEnd::Failed && result.message == refusal);
        Check(link.Sent().empty());
        return;
    }
    // Done only when the group sync took the card over; else stopped after
    // the last frame, or failed.
    Check(result.end != TransferEnd::Running);
    if (result.end == TransferEnd::Done) Check(source.GroupSync());
    if (result.end == TransferEnd::Failed) {
        const std::vector<std::string> messages{kSendFailed, "通讯超时", "切换同步模式错误"};
        Check(std::count(messages.begin(), messages.end(), result.message) == 1);
        if (kind == TransferLink::Udp) Check(result.message == kSendFailed);
    }
    const bool udp = kind == TransferLink::Udp;
    Wire wire(link, plan, card, udp ? 1 : 101);
    const size_t syncs = wire.Take(0x09, 11);
    Check(syncs >= 1);
    if (result.message == "切换同步模式错误") {
        Check(wire.AtEnd());
        return;
    }
    // A frame counts once its swap went out (over raw Ethernet: answered);
    // a stream that failed may have sent its last swap uncounted.
    const int onWire = wire.Frames();
    const bool lastSwapUncounted = result.end == TransferEnd::Failed && !link.Sent().empty() &&
                                   CodeOf(link.Sent().back()) == 0x04;
    Check(onWire == result.framesSent + (lastSwapUncounted ? 1 : 0));
    if (result.end == TransferEnd::Stopped) {
        Check(wire.Next() == 0x02);
        wire.Take(0x02, 1);
    }
    Check(wire.AtEnd());
}

void FrameLinkOnce(FakeLink& link, const CardLog& log, Script& script, TransferLink kind,
                   bool broadcast) {
    TransferPlan plan = PlanOf(script);
    plan.broadcast = broadcast;
    plan.boundCard = "00:11:22:33:44:55";
    Frames source(1, 0);
    uint8_t connected = 9;
    const CardLinkResult result =
        RunCardLinkExchange(link, kind, plan, source.SendingBank(), connected);
    const std::string refusal = StreamRefusal(plan);
    const std::vector<std::string> statuses{"",
                                            kSendFailed,
                                            kConnectFailed,
                                            kPasswordRefused,
                                            kSyncSwitchFailed,
                                            kFrameLinkTimedOut,
                                            refusal};
    Check(std::count(statuses.begin(), statuses.end(), result.status) >= 1);
    Check(result.framesSent == static_cast<long>(link.Sent().size()));
    Check(connected == 0 || connected == 1);
    const bool udp = kind == TransferLink::Udp;
    const MacAddress card = broadcast ? kBroadcastMac : kCard;
    // Over raw Ethernet after a broadcast any card's answer counts.
    const bool anyCard = broadcast && !udp;
    if (connected == 1)
        Check(CardSentFor(log, 0x01, Reply::Connected, anyCard) ||
              CardSentFor(log, 0x01, Reply::ConnectRefused, anyCard));
    if (!result.swapSent) {
        // Nothing goes out after a connect the card did not answer, nor
        // after the connect of an offline mode.
        if (connected == 0) Check(link.Sent().size() == 1);
        if (!IsSynchronousMode(plan.mode)) Check(link.Sent().size() <= (udp ? 2u : 1u));
        return;
    }
    Check(result.status.empty() && connected == 1);
    if (udp) {
        Check(std::any_of(log.delivered.begin(), log.delivered.end(), [&](const Delivered& d) {
            return d.from == kCard && PasswordReplyMatches(d.frame, kPassword) &&
                   (d.request[0] == 0x14 || log.Crossed(d));
        }));
    } else {
        Check(CardSentFor(log, 0x09, Reply::SyncMode, anyCard));
        Check(CardSentFor(log, 0x03, Reply::SramWritten, anyCard));
        Check(CardSentFor(log, 0x04, Reply::Swapped, anyCard));
    }
    Wire wire(link, plan, card, 1);
    wire.Take(0x01, 1);
    if (udp) wire.Take(0x14, 1);
    Check(wire.Take(0x09, 1) == 1);
    Check(wire.Frames() == 1);
    Check(wire.AtEnd());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool frameLink = data[0] & 1;
    const TransferLink kind = (data[0] & 2) ? TransferLink::Udp : TransferLink::Raw;
    const bool broadcast = (data[0] & 4) != 0;
    Script script(data + 2, size - 2);
    CardLog log;
    FakeLink link(kLocal);
    AttachScript(link, script, log, {.fitting = true});
    link.KeepSent(true);
    link.SkipIdlePolls(true);
    if (!broadcast || kind == TransferLink::Udp)
        link.ExpectCard(kCard);
    else
        link.AcceptOnlyAddressedToMe(true);
    if (frameLink)
        FrameLinkOnce(link, log, script, kind, broadcast);
    else
        Stream(link, script, kind, broadcast, data[1]);
    return 0;
}
