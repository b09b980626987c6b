// Frames of any length and content arrive at the raw Ethernet link through a
// capture stand-in. The link hands on exactly the frames of the card asked
// (by source MAC) or, with no card named, those addressed to this adapter, in
// their order and unchanged; everything else is dropped, a drain empties the
// capture, and nothing is read past a frame's end.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "link/raw_ethernet_link.h"

namespace {

using fuzzcheck::Check;
using namespace cardlink;

constexpr MacAddress kLocal{0x02, 0, 0, 0, 0, 0x01};
constexpr MacAddress kCard{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

// The capture's frames; libpcap's API has no user pointer in every slot.
std::deque<std::vector<uint8_t>> pending;
std::vector<uint8_t> current;
pcap_pkthdr header{};
int readable[2] = {-1, -1};
char handle;

pcap_t* Create(const char*, char*) {
    return reinterpret_cast<pcap_t*>(&handle);
}
int Zero(pcap_t*) {
    return 0;
}
int SetInt(pcap_t*, int) {
    return 0;
}
int SetDirection(pcap_t*, pcap_direction_t) {
    return 0;
}
int SetNonBlock(pcap_t*, int, char*) {
    return 0;
}
int Compile(pcap_t*, bpf_program*, const char*, int, bpf_u_int32) {
    return 0;
}
void FreeCode(bpf_program*) {}
int SetFilter(pcap_t*, bpf_program*) {
    return 0;
}
int SendPacket(pcap_t*, const u_char*, int) {
    return 0;
}
void Close(pcap_t*) {}
char* GetErr(pcap_t*) {
    static char text[] = "stand-in";
    return text;
}
int SelectableFd(pcap_t*) {
    return pending.empty() ? -1 : readable[0];
}
int NextEx(pcap_t*, pcap_pkthdr** h, const u_char** data) {
    if (pending.empty()) return 0;
    // A copy of its own, so reading past its end is caught.
    current = std::move(pending.front());
    pending.pop_front();
    header.caplen = static_cast<bpf_u_int32>(current.size());
    header.len = header.caplen;
    *h = &header;
    *data = current.data();
    return 1;
}

platform::PcapApi StandIn() {
    if (readable[0] < 0) {
        // Always readable: the frames themselves say when the capture is empty.
        if (::pipe(readable) == 0) (void)::write(readable[1], "x", 1);
    }
    platform::PcapApi api;
    api.create = Create;
    api.activate = Zero;
    api.set_snaplen = SetInt;
    api.set_promisc = SetInt;
    api.set_timeout = SetInt;
    api.set_immediate_mode = SetInt;
    api.setdirection = SetDirection;
    api.setnonblock = SetNonBlock;
    api.compile = Compile;
    api.freecode = FreeCode;
    api.setfilter = SetFilter;
    api.sendpacket = SendPacket;
    api.next_ex = NextEx;
    api.get_selectable_fd = SelectableFd;
    api.close = Close;
    api.geterr = GetErr;
    return platform::PcapApi::FromSlots(api);
}

bool Wanted(const std::vector<uint8_t>& f, bool cardNamed) {
    if (f.size() < 12) return false;
    const auto& mac = cardNamed ? kCard : kLocal;
    return std::equal(mac.begin(), mac.end(), f.begin() + (cardNamed ? 6 : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool cardNamed = data[0] & 1;
    const bool drainHalfway = data[0] & 2;
    // Records: one length byte, then the frame; a set bit 7 of the length puts
    // the card's or this adapter's address in front of the bytes given.
    pending.clear();
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 1; at < size;) {
        const uint8_t length = data[at++];
        std::vector<uint8_t> f;
        if (length & 0x80) {
            f.insert(f.end(), kLocal.begin(), kLocal.end());
            f.insert(f.end(), kCard.begin(), kCard.end());
        }
        const size_t count = std::min<size_t>(length & 0x7F, size - at);
        f.insert(f.end(), data + at, data + at + count);
        at += count;
        frames.push_back(f);
    }
    const size_t half = drainHalfway ? frames.size() / 2 : frames.size();
    pending.assign(frames.begin(), frames.begin() + static_cast<long>(half));

    const auto link = RawEthernetLink::Open(StandIn(), {"stand-in", kLocal},
                                            OpenParametersFor(RawExchange::Transfer));
    Check(link != nullptr && link->FilterSet());
    link->ExpectCard(cardNamed ? std::optional<MacAddress>(kCard) : std::nullopt);

    std::vector<std::vector<uint8_t>> expected;
    for (size_t i = 0; i < half; ++i)
        if (Wanted(frames[i], cardNamed)) expected.push_back(frames[i]);
    std::vector<std::vector<uint8_t>> got;
    while (auto frame = link->Receive(PollPolicy::Spin(1))) {
        Check(frame->bytes.size() >= 12);
        Check(std::equal(frame->from.mac.begin(), frame->from.mac.end(), frame->bytes.begin() + 6));
        got.push_back(frame->bytes);
    }
    Check(got == expected);
    Check(link->Counters().foreignDropped == static_cast<long>(half - expected.size()));

    if (drainHalfway) {
        pending.assign(frames.begin() + static_cast<long>(half), frames.end());
        Check(link->Drain() == static_cast<int>(frames.size() - half));
        Check(!link->Receive(PollPolicy::Spin(1)).has_value());
    }
    return 0;
}
