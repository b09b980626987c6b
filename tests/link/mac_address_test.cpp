#include "link/mac_address.h"

#include <gtest/gtest.h>

namespace cardlink {
namespace {

TEST(HexDigitValue, ReadsOneHexCharacterAndNothingElse) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"0", 0},  {"9", 9},  {"A", 10}, {"a", 10}, {"B", 11}, {"b", 11},
                 {"F", 15}, {"f", 15}, {"g", 0},  {"", 0},   {"10", 0}, {" ", 0}};
    for (const auto& c : cases) EXPECT_EQ(HexDigitValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(MacText, ReadsOnlyTheDigitPairs) {
    const MacAddress expected{0x00, 0x11, 0x22, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(core::ParseMac("00:11:22:AB:CD:EF"), expected);
    EXPECT_EQ(core::ParseMac("00-11-22-ab-cd-ef"), expected);
    EXPECT_EQ(MacToText(expected), "00:11:22:AB:CD:EF");
    // A short text names no card rather than one padded with zeros.
    EXPECT_EQ(core::ParseMac("12:34"), std::nullopt);
}

TEST(MacText, MatchesAnAdapterOnlyInUpperCase) {
    const MacAddress adapter{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    EXPECT_TRUE(MacTextMatches("0A:0B:0C:0D:0E:0F", adapter));
    EXPECT_TRUE(MacTextMatches("0A-0B.0C 0D/0E_0F", adapter));
    EXPECT_FALSE(MacTextMatches("0a:0b:0c:0d:0e:0f", adapter));
    EXPECT_FALSE(MacTextMatches("0A:0B:0C:0D:0E", adapter));
    EXPECT_FALSE(MacTextMatches("", adapter));
}

}  // namespace
}  // namespace cardlink
