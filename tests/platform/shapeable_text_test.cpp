#include "platform/shapeable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

QString Units(std::initializer_list<char16_t> units) {
    QString text;
    for (char16_t u : units) text.append(QChar(u));
    return text;
}

// The object mark and the frame marks go; everything else a file can hold
// stays, line and paragraph separators, unpaired surrogates, noncharacters
// and control characters included (the renderers shape those).
TEST(ShapeableText, DropsOnlyTheMarksOfObjectsAndFrames) {
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {Units({u'A', 0xFFFC, u'B'}), QStringLiteral("AB")},
        {Units({0xFFFC, 0xFFFC}), QString()},
        {Units({0xFDD0, u'x', 0xFDD1}), QStringLiteral("x")},
        {Units({0x2028, 0x2029}), Units({0x2028, 0x2029})},
        {Units({0xD800, u'a', 0xDC00}), Units({0xD800, u'a', 0xDC00})},
        {Units({0xD83D, 0xDE00}), Units({0xD83D, 0xDE00})},
        {Units({0xFFFE, 0xFFFF, 0xFFFD, 0xFFFB}), Units({0xFFFE, 0xFFFF, 0xFFFD, 0xFFFB})},
        {Units({0x0000, 0x0001, u'\t', u'\r', u'\n', 0x007F}),
         Units({0x0000, 0x0001, u'\t', u'\r', u'\n', 0x007F})},
        {QStringLiteral("显示屏"), QStringLiteral("显示屏")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ShapeableText(c.text), c.expected) << c.text.toStdString();
        for (QChar ch : c.expected) EXPECT_TRUE(platform::IsShapeable(ch)) << int{ch.unicode()};
    }
}

TEST(ShapeableText, Utf8KeepsItsBytesUnlessACharacterGoes) {
    EXPECT_EQ(platform::ShapeableText(std::string_view("a\xEF\xBF\xBC"
                                                       "b")),
              "ab");
    EXPECT_EQ(platform::ShapeableText(std::string_view("\xEF\xB7\x90")), "");
    // Bytes that are no UTF-8 are not rewritten when nothing is dropped.
    const std::string gbk = "\xCF\xD4\xCA\xBE\xFF";
    EXPECT_EQ(platform::ShapeableText(std::string_view(gbk)), gbk);
    EXPECT_EQ(platform::ShapeableText(std::string_view("显示屏")), "显示屏");
}

}  // namespace
