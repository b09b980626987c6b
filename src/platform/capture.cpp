/*
 * Opens a libpcap capture through the PcapApi table of bound entry points, then wraps filtering,
 * sending, reading, the selectable descriptor, loop breaking and error text for the open handle.
 * Open sets snapshot length, promiscuous mode, immediate mode and the time-out before activation,
 * and sets direction and non-blocking mode after it. The pcap_t is owned by a unique_ptr whose
 * deleter calls the bound close. Each later method checks IsOpen first and answers -1, nothing or
 * a fixed text when the handle is closed.
 */
#include "platform/capture.h"

namespace platform {

CaptureHandle CaptureHandle::Open(const PcapApi& api, const std::string& device, int snaplen,
                                  int flags, int readTimeoutMs, std::string* errorText) {
    // Every failure returns a default, closed handle; the half-built capture is destroyed on
    // return, and its deleter closes any pcap_t already created.
    auto fail = [&](const std::string& why) {
        if (errorText != nullptr) *errorText = why;
        return CaptureHandle();
    };
    if (!api.Loaded()) return fail("libpcap is not loaded");

    // Zeroed so that errbuf is a valid string when create or setnonblock hands it back as the
    // reason.
    char errbuf[PCAP_ERRBUF_SIZE] = {};
    CaptureHandle capture;
    capture.api_ = api;
    capture.handle_ = std::unique_ptr<pcap_t, PcapCloser>(api.create(device.c_str(), errbuf),
                                                          PcapCloser{api.close});
    if (!capture.handle_) return fail(errbuf);

    pcap_t* p = capture.handle_.get();
    api.set_snaplen(p, snaplen);
    api.set_promisc(p, (flags & kOpenPromiscuous) != 0 ? 1 : 0);
    // Immediate delivery always: a reply then ends a wait at once instead of
    // sitting in the kernel buffer until the time-out retires it.
    api.set_immediate_mode(p, 1);
    // A time-out of 0 or -1 is passed as 1 ms here; the setnonblock call below is what makes those
    // reads return at once.
    api.set_timeout(p, readTimeoutMs > 0 ? readTimeoutMs : 1);
    // The settings above only count before activation; only a negative result fails, so a positive
    // warning still yields an open capture.
    const int activated = api.activate(p);
    if (activated < 0) return fail(api.geterr(p));

    // Direction can only be set on an activated handle; with the flag, PCAP_D_IN drops the frames
    // this host sends.
    if ((flags & kOpenNoCaptureLocal) != 0 && api.setdirection(p, PCAP_D_IN) != 0)
        return fail(api.geterr(p));
    if (readTimeoutMs <= 0 && api.setnonblock(p, 1, errbuf) != 0) return fail(errbuf);
    // Cleared on success, so a caller that reuses one string never sees an earlier failure's text.
    if (errorText != nullptr) errorText->clear();
    return capture;
}

int CaptureHandle::SetFilter(const std::string& expression, bool optimize, uint32_t netmask) {
    if (!IsOpen()) return -1;
    bpf_program program{};
    if (api_.compile(handle_.get(), &program, expression.c_str(), optimize ? 1 : 0, netmask) != 0)
        return -1;
    const int result = api_.setfilter(handle_.get(), &program);
    // Freed whatever setfilter returned: the installed filter no longer needs the compiled
    // program.
    api_.freecode(&program);
    return result == 0 ? 0 : -1;
}

int CaptureHandle::Send(std::span<const uint8_t> frame) {
    if (!IsOpen()) return -1;
    return api_.sendpacket(handle_.get(), frame.data(), static_cast<int>(frame.size())) == 0 ? 0
                                                                                             : -1;
}

int CaptureHandle::Next(std::span<const uint8_t>& frame) {
    // Cleared first, so every result other than 1 leaves the caller an empty span.
    frame = {};
    if (!IsOpen()) return -1;
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    const int result = api_.next_ex(handle_.get(), &header, &data);
    // caplen is the number of bytes captured, which is below the wire length when snaplen
    // truncated the frame.
    if (result == 1) frame = std::span<const uint8_t>(data, header->caplen);
    return result;
}

int CaptureHandle::SelectableFd() const {
    return IsOpen() ? api_.get_selectable_fd(handle_.get()) : -1;
}

void CaptureHandle::BreakLoop() {
    if (IsOpen()) api_.breakloop(handle_.get());
}

std::string CaptureHandle::LastError() const {
    return IsOpen() ? std::string(api_.geterr(handle_.get())) : std::string("capture is closed");
}

}  // namespace platform
