#pragma once
// The packet-capture entry points, bound from libpcap by name at start-up.
// The program is never linked against libpcap: without the library (or without
// one of its functions) the slots stay empty, the caller shows a message and
// everything but raw Ethernet keeps working. <pcap/pcap.h> is used for its types
// only.

#include <pcap/pcap.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {

// The library names tried in order: Debian's run-time package name first,
// then the development link.
std::vector<std::string> DefaultPcapLibraryNames();

struct PcapApi {
    // The slots. All are set together or none is.
    decltype(&::pcap_create) create = nullptr;
    decltype(&::pcap_activate) activate = nullptr;
    decltype(&::pcap_set_snaplen) set_snaplen = nullptr;
    decltype(&::pcap_set_promisc) set_promisc = nullptr;
    decltype(&::pcap_set_timeout) set_timeout = nullptr;
    decltype(&::pcap_set_immediate_mode) set_immediate_mode = nullptr;
    decltype(&::pcap_setdirection) setdirection = nullptr;
    decltype(&::pcap_setnonblock) setnonblock = nullptr;
    decltype(&::pcap_compile) compile = nullptr;
    decltype(&::pcap_freecode) freecode = nullptr;
    decltype(&::pcap_setfilter) setfilter = nullptr;
    decltype(&::pcap_sendpacket) sendpacket = nullptr;
    decltype(&::pcap_next_ex) next_ex = nullptr;
    decltype(&::pcap_get_selectable_fd) get_selectable_fd = nullptr;
    decltype(&::pcap_findalldevs) findalldevs = nullptr;
    decltype(&::pcap_freealldevs) freealldevs = nullptr;
    decltype(&::pcap_close) close = nullptr;
    decltype(&::pcap_geterr) geterr = nullptr;
    decltype(&::pcap_breakloop) breakloop = nullptr;
    decltype(&::pcap_lib_version) lib_version = nullptr;

    // True when every slot is bound.
    bool Loaded() const { return library_ != nullptr; }
    // Why binding failed (empty when it succeeded or was never tried).
    const std::string& Error() const { return error_; }
    // The name the library was opened by.
    const std::string& LibraryName() const { return libraryName_; }

    // Opens the first library of names that loads and binds every slot. On
    // failure the result has no slot set and Error() says why.
    static PcapApi Bind(const std::vector<std::string>& names = DefaultPcapLibraryNames());
    // The slots given, taken as bound: a capture stand-in that feeds frames
    // from memory (tests and fuzz targets).
    static PcapApi FromSlots(PcapApi slots);

  private:
    std::shared_ptr<void> library_;  // the dlopen handle; closed with the last copy
    std::string error_;
    std::string libraryName_;
};

}  // namespace platform
