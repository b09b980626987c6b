#include "link/mac_address.h"

#include <gtest/gtest.h>

namespace cardlink {
namespace {

TEST(MacText, ReadsOnlyTheDigitPairs) {
    const MacAddress expected{0x00, 0x11, 0x22, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(core::ParseMac("00:11:22:AB:CD:EF"), expected);
    EXPECT_EQ(core::ParseMac("00-11-22-ab-cd-ef"), expected);
    EXPECT_EQ(MacToText(expected), "00:11:22:AB:CD:EF");
    // A short text names no card rather than one padded with zeros.
    EXPECT_EQ(core::ParseMac("12:34"), std::nullopt);
}

}  // namespace
}  // namespace cardlink
