/*
 * Binds libpcap at run time with dlopen and dlsym into a PcapApi's function slots, or takes slots
 * already filled in memory. Bind tries each name in turn and gathers dlerror's text for each one
 * that fails, then looks up every entry point. A PcapApi counts as loaded only when it holds the
 * library handle, and Bind gives it the handle only after every slot resolved. Copies share the
 * handle, and the library is closed when the last copy goes.
 */
#include "platform/pcap_api.h"

#include <dlfcn.h>

namespace platform {

std::vector<std::string> DefaultPcapLibraryNames() {
    return {"libpcap.so.0.8", "libpcap.so"};
}

namespace {

// Looks one symbol up into its slot; false when the library lacks it.
template <typename Slot>
bool BindSlot(void* library, const char* name, Slot& slot, std::string& missing) {
    slot = reinterpret_cast<Slot>(dlsym(library, name));
    // Keeps only the first missing name, for the message; later symbols are still looked up and
    // stored.
    if (slot == nullptr && missing.empty()) missing = name;
    return slot != nullptr;
}

}  // namespace

PcapApi PcapApi::FromSlots(PcapApi slots) {
    // Loaded() only tests that library_ is set, so any non-null shared object makes these slots
    // count as bound; destroying it closes no library.
    slots.library_ = std::make_shared<int>(0);
    slots.error_.clear();
    slots.libraryName_ = "(in memory)";
    return slots;
}

PcapApi PcapApi::Bind(const std::vector<std::string>& names) {
    PcapApi api;
    void* handle = nullptr;
    std::string tried;
    for (const std::string& name : names) {
        // RTLD_NOW resolves every symbol while loading, so a library with unresolved dependencies
        // fails here and not at its first call.
        handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr) {
            api.libraryName_ = name;
            break;
        }
        // dlerror returns and clears the text of the last failure; when it gives null, the library
        // name is recorded instead.
        const char* why = dlerror();
        if (!tried.empty()) tried += "; ";
        tried += why != nullptr ? why : name;
    }
    if (handle == nullptr) {
        // Example: with both default names missing, Error() holds the two dlerror texts joined by
        // "; ".
        api.error_ = names.empty() ? std::string("no library name") : tried;
        return api;
    }
    // From here the handle is owned: every return, the failure below included, closes it.
    std::shared_ptr<void> library(handle, [](void* h) { dlclose(h); });

    std::string missing;
    bool ok = true;
    // A bool &= always evaluates its right side, so every symbol is looked up even after one is
    // missing.
    ok &= BindSlot(handle, "pcap_create", api.create, missing);
    ok &= BindSlot(handle, "pcap_activate", api.activate, missing);
    ok &= BindSlot(handle, "pcap_set_snaplen", api.set_snaplen, missing);
    ok &= BindSlot(handle, "pcap_set_promisc", api.set_promisc, missing);
    ok &= BindSlot(handle, "pcap_set_timeout", api.set_timeout, missing);
    ok &= BindSlot(handle, "pcap_set_immediate_mode", api.set_immediate_mode, missing);
    ok &= BindSlot(handle, "pcap_setdirection", api.setdirection, missing);
    ok &= BindSlot(handle, "pcap_setnonblock", api.setnonblock, missing);
    ok &= BindSlot(handle, "pcap_compile", api.compile, missing);
    ok &= BindSlot(handle, "pcap_freecode", api.freecode, missing);
    ok &= BindSlot(handle, "pcap_setfilter", api.setfilter, missing);
    ok &= BindSlot(handle, "pcap_sendpacket", api.sendpacket, missing);
    ok &= BindSlot(handle, "pcap_next_ex", api.next_ex, missing);
    ok &= BindSlot(handle, "pcap_get_selectable_fd", api.get_selectable_fd, missing);
    ok &= BindSlot(handle, "pcap_findalldevs", api.findalldevs, missing);
    ok &= BindSlot(handle, "pcap_freealldevs", api.freealldevs, missing);
    ok &= BindSlot(handle, "pcap_close", api.close, missing);
    ok &= BindSlot(handle, "pcap_geterr", api.geterr, missing);
    ok &= BindSlot(handle, "pcap_breakloop", api.breakloop, missing);
    ok &= BindSlot(handle, "pcap_lib_version", api.lib_version, missing);
    if (!ok) {
        // No operation may call a missing entry point: bind all or nothing.
        PcapApi empty;
        empty.error_ = api.libraryName_ + " has no " + missing;
        return empty;
    }
    api.library_ = std::move(library);
    return api;
}

}  // namespace platform
