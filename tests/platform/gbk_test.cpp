/*
 * Checks the GBK conversions: round trips of Chinese and ASCII text, known bytes and lengths, '?'
 * for a character GBK lacks, and a byte limit that never splits a character.
 */
#include "platform/gbk.h"

#include <gtest/gtest.h>

namespace {

TEST(Gbk, ChineseTextsRoundTrip) {
    for (const char* text : {"显示屏1", "节目", "脱机+双色", "8列上折1次", "RUZidaz", ""}) {
        EXPECT_EQ(platform::FromGbk(platform::ToGbk(text)), text) << text;
    }
}

TEST(Gbk, KnownBytes) {
    EXPECT_EQ(platform::ToGbk("显示屏"), "\xCF\xD4\xCA\xBE\xC6\xC1");
    // Three two-byte characters plus one ASCII byte: 3 × 2 + 1 = 7.
    EXPECT_EQ(platform::GbkLength("显示屏1"), 7u);
}

TEST(Gbk, CharacterOutsideGbkBecomesQuestionMark) {
    EXPECT_EQ(platform::ToGbk("a\xF0\x9F\x98\x80"
                              "b"),
              "a?b");
}

TEST(Gbk, FixedFieldNeverSplitsACharacter) {
    struct Case {
        const char* text;
        size_t limit;
        size_t expected;
    };
    // "a显示" at limit 2 keeps only 'a' (1 byte), since 显 needs bytes 2 and 3; "显" at limit 1 keeps
    // nothing.
    for (const Case c : {Case{"显示屏", 6, 6}, Case{"显示屏", 5, 4}, Case{"a显示", 2, 1},
                         Case{"abc", 2, 2}, Case{"显", 1, 0}}) {
        EXPECT_EQ(platform::ToGbkLimited(c.text, c.limit).size(), c.expected)
            << c.text << " limit " << c.limit;
    }
}

}  // namespace
