/*
 * Tests the pcap function table bound at run time, adapter listing, MAC lookup and the capture
 * handle. PcapApi::Bind tries library names in order and either fills its slots or leaves them
 * null with an error naming the library; CaptureHandle and ListAdapters take that table and return
 * failure values when it is unbound. Adapter MACs are checked against /sys/class/net, and a
 * loopback send and receive through an EtherType filter is skipped when raw capture is refused.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/adapters.h"
#include "platform/capture.h"
#include "platform/pcap_api.h"

namespace {

using platform::CaptureHandle;
using platform::PcapApi;

std::string MacText(const platform::MacAddress& mac) {
    // Seventeen characters for six two-digit lowercase hex bytes with colons, plus the terminating
    // NUL, matching the form sysfs writes to an interface's address file.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

TEST(PcapApi, MissingLibraryLeavesEverySlotEmptyAndSaysWhy) {
    const PcapApi api = PcapApi::Bind({"libvorlenta-no-such-pcap.so.9"});
    EXPECT_FALSE(api.Loaded());
    EXPECT_EQ(api.create, nullptr);
    EXPECT_EQ(api.sendpacket, nullptr);
    EXPECT_NE(api.Error().find("libvorlenta-no-such-pcap.so.9"), std::string::npos) << api.Error();

    // Every use of the unbound table fails cleanly instead of calling a null slot.
    std::string error;
    CaptureHandle capture = CaptureHandle::Open(api, "eth0", 100, 8, 10, &error);
    EXPECT_FALSE(capture.IsOpen());
    EXPECT_FALSE(error.empty());
    std::span<const uint8_t> frame;
    // On an unopened handle Next gives a negative result, while Send and SetFilter give -1.
    EXPECT_LT(capture.Next(frame), 0);
    EXPECT_EQ(capture.Send(std::vector<uint8_t>(60)), -1);
    EXPECT_EQ(capture.SetFilter("ether proto 0x55aa"), -1);

    // The list starts with a stale entry so the test shows that a failed listing empties it rather
    // than leaving old adapters behind.
    std::vector<platform::Adapter> adapters{{"stale", "", {}}};
    EXPECT_EQ(platform::ListAdapters(api, adapters, error), -1);
    EXPECT_TRUE(adapters.empty());
    EXPECT_FALSE(error.empty());
}

TEST(PcapApi, FallsBackToTheNextNameAndBindsEverySlot) {
    // The first name cannot load, so Bind must go on to the second; LibraryName reports the one
    // that actually loaded.
    const PcapApi api = PcapApi::Bind({"libvorlenta-no-such-pcap.so.9", "libpcap.so.0.8"});
    ASSERT_TRUE(api.Loaded()) << api.Error();
    EXPECT_EQ(api.LibraryName(), "libpcap.so.0.8");
    EXPECT_NE(api.next_ex, nullptr);
    EXPECT_NE(api.get_selectable_fd, nullptr);
    EXPECT_NE(std::string(api.lib_version()).find("libpcap"), std::string::npos);
}

TEST(PcapApi, AdapterListHoldsEthernetDevicesWithTheirKernelMac) {
    const PcapApi api = PcapApi::Bind();
    ASSERT_TRUE(api.Loaded()) << api.Error();
    std::vector<platform::Adapter> adapters;
    std::string error;
    ASSERT_EQ(platform::ListAdapters(api, adapters, error), 0) << error;
    std::set<std::string> names;
    for (const auto& adapter : adapters) {
        // insert returns false on a duplicate, so each adapter name must appear once, and the
        // pseudo-devices any and lo must be left out.
        EXPECT_TRUE(names.insert(adapter.name).second) << adapter.name;
        EXPECT_NE(adapter.name, "any");
        EXPECT_NE(adapter.name, "lo");
        const auto mac = platform::AdapterMac(adapter.name);
        // Another test's veth end may go away after the listing.
        if (!mac && !std::filesystem::exists("/sys/class/net/" + adapter.name)) continue;
        ASSERT_TRUE(mac.has_value()) << adapter.name;
        std::ifstream sys("/sys/class/net/" + adapter.name + "/address");
        std::string expected;
        // The comparison runs only when sysfs gave a value; an unreadable address file skips it
        // without failing.
        if (sys >> expected) {
            EXPECT_EQ(MacText(*mac), expected) << adapter.name;
        }
    }
}

TEST(PcapApi, AdapterMacRejectsNonEthernetAndUnsafeNames) {
    uint8_t mac[6] = {1, 2, 3, 4, 5, 6};
    // Covers a non-Ethernet device, an empty name, a path with .. parts, an unknown name and one
    // longer than any interface name.
    for (const char* name :
         {"lo", "", "../../etc", "no-such-if0", "an-interface-name-far-too-long"}) {
        EXPECT_FALSE(platform::AdapterMac(name).has_value()) << name;
        EXPECT_EQ(platform::GetAdapterMac(name, mac), -1) << name;
    }
    // The buffer was filled with 1..6 before the loop, so these values show that no failed call
    // wrote to it.
    EXPECT_EQ(mac[0], 1) << "a failed query leaves the buffer unchanged";
    EXPECT_EQ(mac[5], 6);
}

TEST(CaptureHandle, UnknownDeviceDoesNotOpen) {
    const PcapApi api = PcapApi::Bind();
    ASSERT_TRUE(api.Loaded());
    std::string error;
    const CaptureHandle capture = CaptureHandle::Open(api, "no-such-if0", 100, 8, 10, &error);
    EXPECT_FALSE(capture.IsOpen());
    EXPECT_FALSE(error.empty());
}

// A frame of EtherType 0x55AA sent on the loopback device comes back through a
// filtered capture, and a read on an idle non-blocking capture returns at once.
TEST(CaptureHandle, LoopbackRoundTripThroughTheCardFilter) {
    const PcapApi api = PcapApi::Bind();
    ASSERT_TRUE(api.Loaded());
    std::string error;
    CaptureHandle capture = CaptureHandle::Open(api, "lo", 65535, 8 | 16, -1, &error);
    if (!capture.IsOpen()) GTEST_SKIP() << "raw capture needs CAP_NET_RAW: " << error;
    ASSERT_EQ(capture.SetFilter("ether proto 0x55aa"), 0) << capture.LastError();
    EXPECT_GE(capture.SelectableFd(), 0);

    std::span<const uint8_t> frame;
    // Called before anything is sent, Next must give 0 without blocking.
    EXPECT_EQ(capture.Next(frame), 0) << "nothing waiting: the read returns at once";

    // A 64-byte frame: bytes 0 to 5 are all 0xFF, bytes 12 and 13 carry EtherType 0x55AA so the
    // filter passes it, and byte 14 is a marker checked on the way back.
    std::vector<uint8_t> sent(64, 0);
    for (int i = 0; i < 6; ++i) sent[i] = 0xFF;
    sent[12] = 0x55;
    sent[13] = 0xAA;
    sent[14] = 0x42;
    ASSERT_EQ(capture.Send(sent), 0) << capture.LastError();
    int result = 0;
    // Polls up to 200 times with 1 ms sleeps, roughly 200 ms at least, stopping at the first
    // nonzero result.
    for (int tries = 0; tries < 200 && result == 0; ++tries) {
        result = capture.Next(frame);
        if (result == 0) usleep(1000);
    }
    ASSERT_EQ(result, 1);
    ASSERT_EQ(frame.size(), sent.size());
    EXPECT_EQ(frame[14], 0x42);
}

}  // namespace
