/*
 * Opens and drives a raw Ethernet capture for exchanges with a card. OpenParametersFor maps each
 * exchange kind to capture parameters, MatchAdapter finds the adapter whose MAC equals the
 * configured local one, and Open opens the capture there and installs the card filter. Receive
 * runs the polled loop with ReadOne as its read and Pause as its pause, and both wait on the
 * link's clock for the descriptor to become readable. Counters record sends, reads, pauses,
 * dropped foreign frames and drained frames.
 */
#include "link/raw_ethernet_link.h"

#include <poll.h>

#include <algorithm>

namespace cardlink {

namespace {

constexpr int kNoLocal = platform::kOpenNoCaptureLocal;
constexpr int kNoLocalResponsive = platform::kOpenNoCaptureLocal | platform::kOpenMaxResponsiveness;

}  // namespace

// Transfer and FrameLink share the most responsive flags. Every other kind opens without capturing
// local sends.
RawOpenParameters OpenParametersFor(RawExchange exchange) {
    switch (exchange) {
        case RawExchange::Transfer:
        case RawExchange::FrameLink:
            return {65535, kNoLocalResponsive, -1};
        case RawExchange::Discovery:
            return {100, kNoLocal, 10};
        case RawExchange::Settings:
            return {1000, kNoLocal, -1};
        case RawExchange::Clock:
            return {100, kNoLocal, 500};
        case RawExchange::TimedMaintenance:
            return {100, kNoLocal, 200};
        case RawExchange::PolledMaintenance:
            return {100, kNoLocal, -1};
        case RawExchange::DeveloperFrame:
            return {100, kNoLocal, 1000};
        case RawExchange::SramTest:
            return {100, kNoLocal, 100};
    }
    // Every enumerator returns above, so only a value outside the enum gets here; it gets the same
    // parameters as PolledMaintenance.
    return {100, kNoLocal, -1};
}

std::optional<MatchedAdapter> MatchAdapter(std::span<const platform::Adapter> adapters,
                                           std::string_view localMacText,
                                           const AdapterMacReader& macOf) {
    // A local MAC text that does not parse matches no adapter.
    const std::optional<MacAddress> wanted = core::ParseMac(localMacText);
    if (!wanted) return std::nullopt;
    // The first adapter whose MAC equals the wanted one wins. An adapter whose MAC cannot be read
    // is skipped.
    for (const platform::Adapter& adapter : adapters) {
        const std::optional<MacAddress> mac = macOf(adapter.name);
        if (mac && *mac == *wanted) return MatchedAdapter{adapter.name, *mac};
    }
    return std::nullopt;
}

std::unique_ptr<RawEthernetLink> RawEthernetLink::Open(const platform::PcapApi& api,
                                                       const MatchedAdapter& adapter,
                                                       const RawOpenParameters& parameters,
                                                       std::string* error) {
    platform::CaptureHandle capture = platform::CaptureHandle::Open(
        api, adapter.device, parameters.snaplen, parameters.flags, parameters.readTimeoutMs, error);
    if (!capture.IsOpen()) return nullptr;
    auto link =
        std::unique_ptr<RawEthernetLink>(new RawEthernetLink(std::move(capture), adapter.mac));
    // The link is returned even when the filter could not be set; filterSet_ only records the
    // outcome.
    link->filterSet_ = link->capture_.SetFilter(kCardFilter, true, 0xFFFFFF) == 0;
    return link;
}

RawEthernetLink::RawEthernetLink(platform::CaptureHandle capture, const MacAddress& localMac)
    : capture_(std::move(capture)), localMac_(localMac) {}

bool RawEthernetLink::Send(const OutgoingFrame& frame) {
    // A frame that is invalid or fails to send is not counted.
    if (!frame.Valid() || capture_.Send(frame.Raw()) != 0) return false;
    ++counters_.sends;
    return true;
}

bool RawEthernetLink::WaitReadable(std::chrono::milliseconds wait) const {
    const int fd = capture_.SelectableFd();
    // With no selectable descriptor the link never reports readable, so ReadOne returns nothing
    // without reading.
    if (fd < 0) return false;
    pollfd waiting{fd, POLLIN, 0};
    return poll(&waiting, 1, static_cast<int>(wait.count())) > 0 && (waiting.revents & POLLIN) != 0;
}

std::optional<ReceivedFrame> RawEthernetLink::ReadOne(std::chrono::milliseconds wait) {
    // Every call is counted, including reads that end with no frame.
    ++counters_.reads;
    // Only a readable descriptor is read, so a capture opened with a read
    // time-out never blocks beyond the wait asked for. A frame from another
    // sender is dropped and the wait goes on for the time that is left.
    platform::WaitClock& clock = Clock();
    const auto deadline = clock.Now() + wait;
    const auto readable = [this](std::chrono::milliseconds ms) { return WaitReadable(ms); };
    while (clock.WaitFor(TimeLeft(deadline, clock.Now()), readable)) {
        std::span<const uint8_t> bytes;
        // A fetch that yields no packet ends the read, even with time left before the deadline.
        if (capture_.Next(bytes) != 1) return std::nullopt;
        ReceivedFrame frame;
        frame.bytes.assign(bytes.begin(), bytes.end());
        // Bytes 6-11 of an Ethernet header are the source MAC. A frame shorter than 12 bytes has
        // none and is dropped as foreign.
        if (frame.bytes.size() >= 12)
            std::copy_n(frame.bytes.begin() + 6, 6, frame.from.mac.begin());
        if (frame.bytes.size() < 12 || !FromExpectedSender(frame, card_, localMac_)) {
            ++counters_.foreignDropped;
            continue;
        }
        return frame;
    }
    return std::nullopt;
}

void RawEthernetLink::Pause(std::chrono::microseconds pause) {
    ++counters_.pauses;
    // A frame ends the pause early; the next read takes it.
    RunPause(pause, [this](std::chrono::milliseconds ms) {
        Clock().WaitFor(ms,
                        [this](std::chrono::milliseconds bound) { return WaitReadable(bound); });
    });
}

std::optional<ReceivedFrame> RawEthernetLink::Receive(const PollPolicy& policy) {
    return RunPolledRead(
        policy, [this](std::chrono::milliseconds wait) { return ReadOne(wait); },
        [this, &policy] { Pause(policy.pause); });
}

// Discards every frame already readable without waiting, and returns how many went.
int RawEthernetLink::Drain() {
    int count = 0;
    std::span<const uint8_t> bytes;
    while (WaitReadable(std::chrono::milliseconds(0)) && capture_.Next(bytes) == 1) ++count;
    counters_.drained += count;
    return count;
}

}  // namespace cardlink
