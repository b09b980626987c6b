#include "platform/text_parts.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <cmath>
#include <string>
#include <vector>

#include "gui_app.h"
#include "platform/fonts.h"

namespace {

using platform::TextCut;
using platform::TextPart;

class TextPartsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureGuiApp();
        platform::InstallFontSubstitutions();
    }
};

QFont FontOf(const char* name, int points, int style) {
    platform::FontSpec spec;
    spec.name = name;
    spec.size = points;
    spec.bold = (style & 1) != 0;
    spec.italic = (style & 2) != 0;
    spec.underline = (style & 4) != 0;
    return platform::MakeFont(spec);
}

int64_t WholeSubpixels(const QString& text, const QFont& font) {
    return std::llround(QFontMetricsF(font).horizontalAdvance(text) * platform::kSubpixels);
}

// The text drawn unsmoothed on an 8-bit mask from a fractional origin, whole
// or in the parts given.
QImage Drawn(const QString& text, const QFont& font, const TextCut* cut) {
    QImage mask(1600, 48, QImage::Format_Alpha8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QPointF origin(7.25, 6 + QFontMetrics(font).ascent());
    if (cut != nullptr)
        platform::DrawTextParts(painter, text, *cut, origin, 0, mask.width());
    else
        painter.drawText(origin, text);
    return mask;
}

bool AtGraphemeBoundary(const QString& text, qsizetype at) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(at);
    return finder.isAtBoundary();
}

// Kerning pairs across a cut, combining marks and surrogate pairs beside
// one, ligatures, faces that lack a character, right-to-left words and tabs:
// however short the parts, each glyph lands where one layout of the whole
// text puts it, and the parts' advance is the whole text's.
TEST_F(TextPartsTest, PartsPlaceEveryGlyphWhereOneLayoutDoes) {
    const char* const texts[] = {
        "AVATAR To Wo Ta Vy LT WAVE Yo.",
        "今日新闻：显示屏，欢迎光临！",
        "LED显示屏 news 0123456789, 今日新闻。AV To",
        "e\u0301a\u0308 n\u0303 x\u20D7 A\u030AV To",
        "\U00020000\U00020001AV\U00020002 \U0001F600To \U0001F44D\U0001F3FD W",
        "office fine flow ffi ffl",
        "abc \u05E9\u05DC\u05D5\u05DD def AV",
        "a\tb AV\tTo Wo",
    };
    const char* const faces[] = {"宋体", "Arial", "Times New Roman"};
    for (const char* face : faces)
        for (const int style : {0, 1, 2, 4, 7})
            for (const char* utf8 : texts)
                for (const qsizetype partLength : {1, 2, 3, 5}) {
                    const QString text = QString::fromUtf8(utf8);
                    const QFont font = FontOf(face, 18, style);
                    SCOPED_TRACE(std::string(face) + " style " + std::to_string(style) + " " +
                                 utf8 + " parts of " + std::to_string(partLength));
                    const TextCut cut = platform::CutText(text, font, partLength);
                    EXPECT_TRUE(cut.sound);
                    EXPECT_EQ(cut.advance, WholeSubpixels(text, font));
                    for (const TextPart& part : cut.parts)
                        EXPECT_TRUE(AtGraphemeBoundary(text, part.from)) << part.from;
                    EXPECT_TRUE(Drawn(text, font, &cut) == Drawn(text, font, nullptr));
                }
}

// Parts follow one another: each starts where the one before ends, and at
// the sum of the advances before it.
TEST_F(TextPartsTest, PartsFollowOneAnother) {
    const QString text = QString::fromUtf8("新闻 news AV To 新闻 news AV To 新闻");
    const TextCut cut = platform::CutText(text, FontOf("Arial", 24, 0), 4);
    ASSERT_GT(cut.parts.size(), 5u);
    qsizetype from = 0;
    int64_t origin = 0;
    for (const TextPart& part : cut.parts) {
        EXPECT_EQ(part.from, from);
        EXPECT_EQ(part.origin, origin);
        EXPECT_LE(part.length, 4);
        from += part.length;
        origin += part.advance;
    }
    EXPECT_EQ(from, text.size());
    EXPECT_EQ(origin, cut.advance);
}

// A text with no place to cut that keeps its glyphs is said to be so: a
// right-to-left run is ordered whole, direction controls reach across the
// text, a tab stops at a distance from where its drawing starts.
TEST_F(TextPartsTest, TextsWithoutASoundCutAreSaidToBeSo) {
    const QString hebrew = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD\u05E2\u05D5\u05DC\u05DD ");
    const QString latin = QString::fromUtf8("abcdefghijklmnopqrstuvwxyz0123456789");
    const QString texts[] = {
        hebrew.repeated(6),
        QString::fromUtf8("ab\u202E") + latin + QString::fromUtf8("\u202C"),
        latin + QString::fromUtf8("\tij"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(platform::CutText(text, FontOf("Arial", 18, 0), 3).sound);
    }
}

// Below the reach the advance is Qt's own and the text is drawn whole, as
// every text always was; past it the parts give the advance, or none when
// they cannot be drawn.
TEST_F(TextPartsTest, MeasuredWholeBelowTheReachAndInPartsPastIt) {
    const QFont font = FontOf("Arial", 12, 0);
    QString text;
    while (text.size() < 3000) text += QString::fromUtf8("AVATAR To Wo 新闻 ");
    const int qt = QFontMetrics(font).horizontalAdvance(text);

    const platform::MeasuredText below = platform::MeasureText(text, font, qt + 1);
    EXPECT_EQ(below.advance, qt);
    EXPECT_FALSE(below.cut.has_value());

    const platform::MeasuredText past = platform::MeasureText(text, font, qt / 2);
    ASSERT_TRUE(past.cut.has_value());
    EXPECT_GT(past.cut->parts.size(), 2u);
    EXPECT_EQ(past.advance, platform::WholePixels(past.cut->advance));
    EXPECT_NEAR(static_cast<double>(*past.advance), qt, 1);

    // A text that cannot be cut is Qt's below the reach, and none past it.
    text += QString::fromUtf8("\u202E");
    const int controlledQt = QFontMetrics(font).horizontalAdvance(text);
    EXPECT_EQ(platform::MeasureText(text, font, controlledQt + 1).advance, controlledQt);
    const platform::MeasuredText controlled = platform::MeasureText(text, font, qt / 2);
    EXPECT_FALSE(controlled.advance.has_value());
    EXPECT_FALSE(controlled.cut.has_value());
}

// A part is short enough that Qt measures it within its reach in the
// largest font it draws, and takes many characters in an ordinary one.
TEST_F(TextPartsTest, PartLengthKeepsEveryPartFarInsideTheReach) {
    EXPECT_EQ(platform::PartLength(FontOf("宋体", 24, 0)), 1024);
    for (const int points : {200, 2000, 20000, 49000}) {
        const QFont font = FontOf("宋体", points, 0);
        const QString part(platform::PartLength(font), u'W');
        const int64_t advance = WholeSubpixels(part, font) / platform::kSubpixels;
        EXPECT_GT(advance, 0) << points;
        EXPECT_LT(advance, platform::kTextLayoutReach / 16) << points;
    }
}

}  // namespace
