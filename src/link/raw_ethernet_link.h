#pragma once
// The raw Ethernet link: frames of EtherType 0x55AA through libpcap on the
// adapter bound to the screen. Reads wait on the capture's selectable
// descriptor, so a reply ends a pause at once.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/frame_link.h"
#include "platform/adapters.h"
#include "platform/capture.h"

namespace cardlink {

inline constexpr char kCardFilter[] = "ether proto 0x55aa";

// How each exchange opens its capture.
struct RawOpenParameters {
    int snaplen;
    int flags;
    int readTimeoutMs;  // -1: reads return at once

    friend bool operator==(const RawOpenParameters&, const RawOpenParameters&) = default;
};

enum class RawExchange {
    Transfer,           // the transfer thread and its stream
    FrameLink,          // the desktop and bitmap frame link
    Discovery,          // finding cards
    Settings,           // settings read and write
    Clock,              // clock setting, one card or all
    TimedMaintenance,   // MAC write, UART enable
    PolledMaintenance,  // unit-board test, memory test, firmware version, online poll
    DeveloperFrame,     // the raw developer frame
    SramTest,           // the developer SRAM test
};

RawOpenParameters OpenParametersFor(RawExchange exchange);

struct MatchedAdapter {
    std::string device;
    MacAddress mac{};
};

// The first adapter, in list order, whose MAC is the one the bound local MAC
// text (`BDMAC`) names, in any spelling core::ParseMac takes; an adapter whose
// MAC cannot be read never matches, and a text that names no MAC matches none.
using AdapterMacReader = std::function<std::optional<MacAddress>(const std::string& device)>;
std::optional<MatchedAdapter> MatchAdapter(std::span<const platform::Adapter> adapters,
                                           std::string_view localMacText,
                                           const AdapterMacReader& macOf = platform::AdapterMac);

class RawEthernetLink : public FrameLink {
  public:
    // Opens the capture and sets the card filter; none (with the reason in
    // *error) when the capture does not open.
    static std::unique_ptr<RawEthernetLink> Open(const platform::PcapApi& api,
                                                 const MatchedAdapter& adapter,
                                                 const RawOpenParameters& parameters,
                                                 std::string* error = nullptr);

    // Replies only from this card; none = from any card (after a broadcast).
    void ExpectCard(std::optional<MacAddress> card) { card_ = card; }
    // Whether the card filter was compiled and set (discovery skips the
    // adapter when it was not).
    bool FilterSet() const { return filterSet_; }

    bool Send(const OutgoingFrame& frame) override;
    std::optional<ReceivedFrame> Receive(const PollPolicy& policy) override;
    int Drain() override;
    MacAddress LocalMac() const override { return localMac_; }
    const LinkCounters& Counters() const override { return counters_; }
    // Whether a frame waits, or comes within `wait` (real time); reads nothing.
    bool WaitReadable(std::chrono::milliseconds wait) const;

  private:
    RawEthernetLink(platform::CaptureHandle capture, const MacAddress& localMac);
    std::optional<ReceivedFrame> ReadOne(std::chrono::milliseconds wait);
    void Pause(std::chrono::microseconds pause);

    platform::CaptureHandle capture_;
    MacAddress localMac_;
    std::optional<MacAddress> card_;
    bool filterSet_ = false;
    LinkCounters counters_;
};

}  // namespace cardlink
