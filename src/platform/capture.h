#pragma once
// A packet capture on one network adapter: the libpcap handle with the open
// parameters the card exchanges use (snapshot length, open flags, read
// time-out), closed when the object goes.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/pcap_api.h"

namespace platform {

// Open flags, as the card exchanges pass them.
inline constexpr int kOpenPromiscuous = 1;
// The host's own transmissions are not read back.
inline constexpr int kOpenNoCaptureLocal = 8;
// Frames are handed over as soon as they arrive.
inline constexpr int kOpenMaxResponsiveness = 16;

// Closes a libpcap handle through the bound entry point.
struct PcapCloser {
    decltype(&::pcap_close) close = nullptr;
    void operator()(pcap_t* p) const {
        if (p != nullptr && close != nullptr) close(p);
    }
};

class CaptureHandle {
  public:
    CaptureHandle() = default;
    CaptureHandle(CaptureHandle&&) noexcept = default;
    CaptureHandle& operator=(CaptureHandle&&) noexcept = default;

    // Opens the adapter (a device name as the adapter list gives it).
    // readTimeoutMs > 0: a read waits at most that long; -1 (or 0): a read
    // returns at once when nothing is waiting. On failure the handle is closed
    // and errorText, when given, holds the reason.
    static CaptureHandle Open(const PcapApi& api, const std::string& device, int snaplen, int flags,
                              int readTimeoutMs, std::string* errorText = nullptr);

    bool IsOpen() const { return handle_ != nullptr; }
    void Close() { handle_.reset(); }

    // Compiles and sets a capture filter ("ether proto 0x55aa"). 0 or -1.
    int SetFilter(const std::string& expression, bool optimize = true, uint32_t netmask = 0xFFFFFF);

    // Sends one raw frame. 0 when sent, -1 when not.
    int Send(std::span<const uint8_t> frame);

    // Reads the next frame, as pcap_next_ex: 1 with a frame in `frame` (valid
    // until the next read), 0 when none arrived within the read time-out,
    // negative on error or when the handle is closed.
    int Next(std::span<const uint8_t>& frame);

    // A descriptor that select/poll report readable when a frame waits; -1 when
    // there is none.
    int SelectableFd() const;

    void BreakLoop();
    std::string LastError() const;
    pcap_t* Raw() const { return handle_.get(); }

  private:
    PcapApi api_;  // keeps the library loaded while the handle lives
    std::unique_ptr<pcap_t, PcapCloser> handle_;
};

}  // namespace platform
