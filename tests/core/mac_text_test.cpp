/*
 * Tests the text side of MAC addresses. ParseMac turns six hex digit pairs into a MacAddress, and
 * MacTextOf and MacText write it back in one colon-separated upper-case form. MacTypingOf sorts
 * what a box holds while it is being typed, ReadMacField and SameMac are built on the parse, and
 * MacPrefixDigits keeps only the digits of a prefix. Each table is checked row by row, with the
 * row's text streamed into the failure message so a failing row names itself.
 */
#include "core/mac_text.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// Per these rows, the separator may be any of ':', '-', '.', ' ', '/' or '_', mixed within one
// address, or absent with twelve digits in a row. Outer whitespace, tabs and CR LF included, is
// trimmed. Refused: a separator between only some pairs ("02 ABCDEF0077"), a space inside a pair,
// a full-width colon, a trailing separator, a seventh pair and an odd digit count.
TEST(ParseMac, TakesSixDigitPairsInTheSpellingsTheProgramWritesAndTypes) {
    const MacAddress card{0x02, 0xAB, 0xCD, 0xEF, 0x00, 0x77};
    const struct {
        const char* text;
        std::optional<MacAddress> mac;
    } cases[] = {
        {"02:AB:CD:EF:00:77", card},
        {"02-ab-cd-ef-00-77", card},
        {"02:ab:CD:ef:00:77", card},
        {"02.AB CD/EF_00-77", card},
        {"02ABCDEF0077", card},
        {"02abcdef0077", card},
        {" 02:AB:CD:EF:00:77", card},
        {"02:AB:CD:EF:00:77 ", card},
        {"\t 02ABCDEF0077\r\n", card},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"02:AB:CD:EF:00", std::nullopt},
        {"02:AB:CD:EF:00:7", std::nullopt},
        {"02:AB:CD:EF:00:7G", std::nullopt},
        {"02:AB:CD:EF:00:77:", std::nullopt},
        {"02:AB:CD:EF:00:77:88", std::nullopt},
        {"02ABCDEF007", std::nullopt},
        {"02ABCDEF00770", std::nullopt},
        {"02 ABCDEF0077", std::nullopt},
        {"0211:22:33:44:55:", std::nullopt},
        {"02:AB:CD:E F:00:77", std::nullopt},
        {"02：AB：CD：EF：00：77", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseMac(c.text), c.mac) << '"' << c.text << '"';
}

TEST(ParseMac, EveryTakenSpellingHasOneText) {
    for (const char* text :
         {"02:AB:CD:EF:00:77", "02-ab-cd-ef-00-77", "02ABCDEF0077", " 02:AB:CD:EF:00:77"})
        EXPECT_EQ(MacTextOf(text), "02:AB:CD:EF:00:77") << '"' << text << '"';
    // Text that does not parse gives the empty string, not a partial text.
    EXPECT_EQ(MacTextOf("02:AB"), "");
    // Each byte is written as two upper-case digits, so 0x0A becomes "0A", never "A".
    EXPECT_EQ(MacText({0x00, 0x0A, 0x10, 0xFF, 0x01, 0xB0}), "00:0A:10:FF:01:B0");
}

// What a MAC box takes as typed: every start of a spelling ParseMac takes,
// and nothing that more typing could not make one.
TEST(MacTypingOf, TakesOnlyWhatIsOrCanStillBecomeAMac) {
    // Empty or blank text is Partial because more typing can still make a MAC. A doubled
    // separator, a thirteenth digit, a trailing separator after six pairs or a full-width colon is
    // Never, since nothing typed after it can be parsed.
    const struct {
        const char* text;
        MacTyping typing;
    } cases[] = {
        {"", MacTyping::Partial},
        {"  ", MacTyping::Partial},
        {"0", MacTyping::Partial},
        {" 02:a", MacTyping::Partial},
        {"02-AB-CD-EF-00-7", MacTyping::Partial},
        {"02ABCDEF007", MacTyping::Partial},
        {"02:AB:CD:EF:00:77", MacTyping::Whole},
        {" 02abcdef0077 ", MacTyping::Whole},
        {"G", MacTyping::Never},
        {"02::", MacTyping::Never},
        {"02 ", MacTyping::Never},
        {"02:AB:CD:EF:00:77:", MacTyping::Never},
        {"02ABCDEF00778", MacTyping::Never},
        {"02：AB", MacTyping::Never},
        {"not a mac", MacTyping::Never},
    };
    for (const auto& c : cases) EXPECT_EQ(MacTypingOf(c.text), c.typing) << '"' << c.text << '"';
}

// A screen's MAC field: none when empty, the MAC, or a refusal naming the
// screen and the field.
TEST(ReadMacField, NamesTheScreenAndTheFieldOfAMacItRefuses) {
    // A blank field is read as no MAC, a success holding nullopt, not a refusal.
    EXPECT_EQ(ReadMacField("屏", kGatewayMacField, " ").value(), std::nullopt);
    EXPECT_EQ(ReadMacField("屏", kGatewayMacField, "02abcdef0077").value(),
              (MacAddress{0x02, 0xAB, 0xCD, 0xEF, 0x00, 0x77}));
    const auto refused = ReadMacField("屏", kLocalMacField, "02:AB");
    ASSERT_FALSE(refused.ok());
    // The refusal puts the screen's name, the field's label and the refused text into one message.
    EXPECT_EQ(refused.failure().message, "显示屏“屏”的本机MAC：“02:AB”不是有效的MAC地址");
    EXPECT_TRUE(SameMac("02-ab-cd-ef-00-77", "02ABCDEF0077"));
    // Text that does not parse never matches, not even identical text.
    EXPECT_FALSE(SameMac("02:AB", "02:AB"));
    EXPECT_FALSE(SameMac("02-ab-cd-ef-00-77", "02-ab-cd-ef-00-78"));
}

// Works on a prefix of any length and only upper-cases the digits it keeps, so "00:1a:2B" gives
// "001A2B" and "" gives "".
TEST(MacPrefixDigits, KeepsOnlyTheDigitsUpperCase) {
    EXPECT_EQ(MacPrefixDigits("00:1a:2B"), "001A2B");
    EXPECT_EQ(MacPrefixDigits("00-1A"), "001A");
    EXPECT_EQ(MacPrefixDigits(""), "");
}

}  // namespace
}  // namespace core
