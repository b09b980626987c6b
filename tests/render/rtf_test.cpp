// The RTF reader on files of the kinds users hold, the writer's round trip,
// and input that is cut, garbled or nested without end.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTextDocument>
#include <string>

#include "../support/qt_app.h"
#include "../support/rich_text_prefix.h"
#include "render/rtf_reader.h"
#include "render/rtf_writer.h"
#include "rich_text_print.h"

namespace {

using render::Align;
using render::CharStyle;
using render::LineRule;
using render::RichText;

// Each test needs a QGuiApplication, for fonts and QTextDocument, before any reading or writing.
class RtfTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }
};

QByteArray Fixture(const char* name) {
    QFile file(QString(VORLENTA_FIXTURES) + "/rtf/" + name);
    // This uses EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
    // that return void. A failed open marks the test failed but still returns whatever readAll
    // gives.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Builds an expected style that is compared whole with ==. Every field not set here, such as bold,
// italic, underline and background, must therefore be at its default in the style read.
CharStyle Style(const char* font, double points, uint32_t colour = render::kRichTextColour) {
    CharStyle style;
    style.font = font;
    style.points = points;
    style.colour = colour;
    return style;
}

// Paragraph texts joined by "|" and run texts by "/", for short assertions.
QString Outline(const RichText& text) {
    QStringList paragraphs;
    for (const auto& paragraph : text) {
        QStringList runs;
        for (const auto& run : paragraph.runs) runs << run.text;
        paragraphs << runs.join('/');
    }
    return paragraphs.join('|');
}

TEST_F(RtfTest, GbkUnderCodePage936) {
    const RichText text = render::ReadRtf(Fixture("gbk_ansicpg936.rtf"));
    // Example: three paragraphs where the last is empty give a trailing "|". The tab and newline
    // stay inside the second paragraph's single run.
    EXPECT_EQ(Outline(text), U("你好/世界|Hello\tWorld\nnext|"));
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0].runs[0].style, Style("宋体", 12));
    CharStyle red = Style("宋体", 12, 0x0000FF);
    red.bold = true;
    EXPECT_EQ(text[0].runs[1].style, red);
    EXPECT_EQ(text[1].style.align, Align::Center);
    EXPECT_EQ(text[1].runs[0].style, Style("Arial", 10.5));
    EXPECT_TRUE(text[2].runs.empty());
}

TEST_F(RtfTest, Charset134FontUnderCodePage1252) {
    const RichText text = render::ReadRtf(Fixture("charset134_ansicpg1252.rtf"));
    // The second run is expected in 宋体 as Chinese, even though the document code page is 1252. The
    // charset-134 font, not the code page, decides how that run is decoded.
    EXPECT_EQ(Outline(text), U("café /中文|"));
    EXPECT_EQ(text[0].runs[0].style.font, "Times New Roman");
    EXPECT_EQ(text[0].runs[1].style.font, "宋体");
}

TEST_F(RtfTest, UnicodeEscapesSkipTheirFallbacks) {
    const RichText text = render::ReadRtf(Fixture("unicode_skips.rtf"));
    EXPECT_EQ(Outline(text), U("中文A中B文C\uF0B7|😀D"));
    EXPECT_EQ(text[0].runs[0].style.font, "Arial");
}

TEST_F(RtfTest, StylesColoursBackgroundsAlignmentAndSpacing) {
    const RichText text = render::ReadRtf(Fixture("styles_spacing.rtf"));
    EXPECT_EQ(Outline(text), U("bold/italic/under/ x|red/plain/blue|bigtext/tail|last"));
    ASSERT_EQ(text.size(), 4u);

    // Each paragraph's alignment, line rule and value are compared as a whole ParagraphStyle.
    EXPECT_EQ(text[0].style, (render::ParagraphStyle{Align::Left, LineRule::Exact, 300}));
    EXPECT_TRUE(text[0].runs[0].style.bold);
    EXPECT_TRUE(text[0].runs[1].style.italic && !text[0].runs[1].style.bold);
    EXPECT_TRUE(text[0].runs[2].style.underline);
    EXPECT_EQ(text[0].runs[3].style, Style("宋体", 12));

    EXPECT_EQ(text[1].style, (render::ParagraphStyle{Align::Right, LineRule::Multiple, 360}));
    CharStyle red = Style("宋体", 12, 0x0000FF);
    red.background = 0x00FF00;
    EXPECT_EQ(text[1].runs[0].style, red);
    EXPECT_EQ(text[1].runs[1].style, Style("宋体", 12));
    EXPECT_EQ(text[1].runs[2].style.background, 0xFF0000u);

    EXPECT_EQ(text[2].style, (render::ParagraphStyle{Align::Justify, LineRule::AtLeast, 400}));
    // \pard keeps the character format: the background goes on.
    CharStyle big = Style("黑体", 18);
    big.background = 0xFF0000;
    EXPECT_EQ(text[2].runs[0].style, big);
    EXPECT_EQ(text[2].runs[1].style, Style("宋体", 12));

    // The last paragraph has no paragraph formatting, so its style equals a default
    // ParagraphStyle.
    EXPECT_EQ(text[3].style, render::ParagraphStyle{});
}

// Each fixture must survive two round trips unchanged: RTF write and read, and a fill of a
// QTextDocument in point units followed by a read back from it.
TEST_F(RtfTest, WrittenTextReadsBackUnchanged) {
    for (const char* name : {"gbk_ansicpg936.rtf", "charset134_ansicpg1252.rtf",
                             "unicode_skips.rtf", "styles_spacing.rtf"}) {
        const RichText text = render::ReadRtf(Fixture(name));
        const QByteArray written = render::WriteRtf(text);
        EXPECT_EQ(render::ReadRtf(written), text) << name << "\n" << written.constData();
        // Through the editor's document as well, as the editor saves it.
        QTextDocument editor;
        render::FillDocument(editor, text, render::FontUnits::Points);
        EXPECT_EQ(render::RichTextOfDocument(editor), text) << name;
    }
}

TEST_F(RtfTest, WriterSpeaksCodePage936) {
    RichText text(1);
    render::AppendRun(text[0], U("宋体 😀 ü"), Style("宋体", 10.5));
    const QByteArray written = render::WriteRtf(text);
    EXPECT_TRUE(written.startsWith("{\\rtf1\\ansi\\ansicpg936"));
    // The font name is written as GBK byte escapes under charset 134.
    EXPECT_TRUE(written.contains("\\fcharset134 \\'cb\\'ce\\'cc\\'e5;"));
    EXPECT_TRUE(written.contains("\\uc1"));
    EXPECT_TRUE(written.contains("\\u-10179?\\u-8704?"));  // GBK lacks the emoji
    // \fs counts half-points, so 10.5 points is written as \fs21.
    EXPECT_TRUE(written.contains("\\fs21"));
    EXPECT_FALSE(written.contains("\\par\r"));  // one paragraph: no \par
    EXPECT_EQ(render::ReadRtf(written), text);
}

TEST_F(RtfTest, ParagraphsEndWithParExceptTheLast) {
    const RichText text = render::RichTextOfPlainText(U("a\r\nb\r\n"));
    ASSERT_EQ(text.size(), 3u);
    // "a\r\nb\r\n" gives paragraphs a, b and an empty one. count also matches the \par inside each
    // \pard, so 3+2=5.
    EXPECT_EQ(render::WriteRtf(text).count("\\par"), 5);  // three \pard, two \par
    EXPECT_EQ(render::ReadRtf(render::WriteRtf(text)), text);
}

// Bytes that do not start as RTF are read as plain text. UTF-8 is recognised by its BOM, and GBK
// with \n and \r line ends; a trailing \r gives an empty last paragraph.
TEST_F(RtfTest, PlainTextFilesAsUtf8OrGbk) {
    QStringEncoder gbk("GBK");
    const struct {
        const char* name;
        QByteArray bytes;
        QString outline;
    } cases[] = {
        {"utf-8", QByteArray("\xEF\xBB\xBF") + U("你好\r\n世界").toUtf8(), U("你好|世界")},
        {"gbk", gbk.encode(U("你好\n世界\r")), U("你好|世界|")},
        {"ascii", "plain {\\rtf text", U("plain {\\rtf text")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Outline(render::ReadRichTextBytes(c.bytes)), c.outline) << c.name;
}

// \bin skips the given number of bytes after its delimiting space, here "xyz". A count beyond the
// input stops at the end, leaving "a". A negative count skips nothing.
TEST_F(RtfTest, BinarySkipsOnlyTheBytesPresent) {
    EXPECT_EQ(Outline(render::ReadRtf("{\\rtf1 a\\bin3 xyzb}")), U("ab"));
    EXPECT_EQ(Outline(render::ReadRtf("{\\rtf1 a\\bin99999999 xyz")), U("a"));
    EXPECT_EQ(Outline(render::ReadRtf("{\\rtf1 a\\bin-5 b}")), U("ab"));
}

// 200000 nested groups would overflow the stack if the reader recursed once per group. Only the
// text around the nesting is checked.
TEST_F(RtfTest, DeepNestingReadsWithoutRecursion) {
    QByteArray deep = "{\\rtf1 a";
    deep += QByteArray(200000, '{');
    deep += "b";
    deep += QByteArray(200000, '}');
    deep += "c}";
    const RichText text = render::ReadRtf(deep);
    EXPECT_TRUE(Outline(text).startsWith(U("a")));
    EXPECT_TRUE(Outline(text).endsWith(U("c")));
}

TEST_F(RtfTest, CutAtEveryByteAndGarbledReadWithoutCrash) {
    for (const char* name : {"gbk_ansicpg936.rtf", "charset134_ansicpg1252.rtf",
                             "unicode_skips.rtf", "styles_spacing.rtf"}) {
        const QByteArray whole = Fixture(name);
        // Every prefix, including the empty one, must still give at least one paragraph.
        for (qsizetype cut = 0; cut <= whole.size(); ++cut)
            EXPECT_FALSE(render::ReadRtf(whole.left(cut)).empty());
        // The fixed seed makes the 200 rounds of eight random byte overwrites the same on every
        // run, so a failing round can be reproduced by its number.
        QRandomGenerator random(7);
        for (int round = 0; round < 200; ++round) {
            QByteArray garbled = whole;
            for (int flips = 0; flips < 8; ++flips)
                garbled[random.bounded(static_cast<int>(garbled.size()))] =
                    static_cast<char>(random.bounded(256));
            const RichText text = render::ReadRtf(garbled);
            EXPECT_FALSE(text.empty());
            // Whatever garbled input yields, the writer must express it so that reading it back
            // gives the same text.
            EXPECT_EQ(render::ReadRtf(render::WriteRtf(text)), text) << name << " round " << round;
        }
    }
}

}  // namespace

namespace {

// A reader asked for a text's first paragraphs gives those the whole read
// gives, and says whether there are others, for RTF (a paragraph's style
// set before its \par, a group crossing paragraph ends, a last paragraph
// with or without text) and for plain text (each line end, GBK).
TEST_F(RtfTest, TheFirstParagraphsReadAreThoseOfTheWholeText) {
    QStringEncoder gbk("GBK");
    const QByteArray cases[] = {
        Fixture("styles_spacing.rtf"),
        Fixture("unicode_skips.rtf"),
        "{\\rtf1 a\\par {\\b b\\par c}\\qc\\sl-300 d\\par\\pard e\\par}",
        "{\\rtf1 a\\par b\\par c\\par}",
        "{\\rtf1 a\\line b\\par\\par\\par c",
        "a\r\nb\rc\n\nd",
        "a\r\nb\r\n",
        gbk.encode(U("你好\n世界\r再见")),
        "",
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.left(60).toStdString());
        const RichText whole = render::ReadRichTextBytes(bytes);
        const render::ParagraphReader read = render::RichTextReader(bytes, false);
        // most runs one past the paragraph count, so a request beyond the end is checked too: it
        // must give everything and report no more.
        for (size_t most = 1; most <= whole.size() + 1; ++most) {
            SCOPED_TRACE(most);
            render::TextRest rest;
            const RichText first = read({most}, rest);
            EXPECT_EQ(rest.more, whole.size() > most);
            EXPECT_EQ(first, RichText(whole.begin(), whole.begin() + std::min(most, whole.size())));
        }
    }
    // Read as plain text when asked, whatever the bytes start with.
    render::TextRest rest;
    // Forced to plain text, the first line "{\rtf1 a" is one paragraph, and the line after it
    // counts as more.
    EXPECT_EQ(Outline(render::RichTextReader("{\\rtf1 a\nb}", true)({1}, rest)), U("{\\rtf1 a"));
    EXPECT_TRUE(rest.more);
}

// A reader asked for a text's first characters gives the whole read cut
// there: the cut paragraph keeps the style it has at its end, a character of
// two bytes (GBK, raw or escaped) or of two units (a surrogate pair) is not
// split, and what is left is said.
TEST_F(RtfTest, TheFirstCharactersReadAreThoseOfTheWholeText) {
    QStringEncoder gbk("GBK");
    const QByteArray cases[] = {
        Fixture("styles_spacing.rtf"),
        "{\\rtf1 abc {\\b de}f\\qc\\sl-300 gh\\par\\pard ij\\par\\par}",
        "{\\rtf1 a\\par b\\line c\\tab d\\par}",
        "{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3x" + gbk.encode(U("你好")) + "y\\qr}",
        "{\\rtf1 a\\u-10179?\\u-8704?b\\u-10179?\\u-8704?}",
        "a\r\nbc\rd\n\nef",
        gbk.encode(U("你好\n世界")),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.left(60).toStdString());
        const RichText whole = render::ReadRichTextBytes(bytes);
        const size_t total = testsupport::CharactersOf(whole);
        const render::ParagraphReader read = render::RichTextReader(bytes, false);
        // characters runs from 0 to one past the total, so both an empty request and one beyond
        // the end are checked.
        for (size_t characters = 0; characters <= total + 1; ++characters) {
            SCOPED_TRACE(characters);
            render::TextRest rest;
            // SIZE_MAX lifts the paragraph limit, so only the character limit cuts.
            const RichText given = read({SIZE_MAX, characters}, rest);
            const size_t units = testsupport::CharactersOf(given);
            EXPECT_LE(units, characters);
            // The result may fall one unit short of the request, but never more. That happens when
            // the cut would split a surrogate pair.
            EXPECT_GE(units + 1, std::min(characters, total));  // one short for a pair
            EXPECT_EQ(rest.more, given != whole);
            // A cut paragraph can only be reported together with more text remaining.
            EXPECT_TRUE(!rest.cut || rest.more);
            // given must be the start of the whole read, with its last paragraph allowed to be
            // shorter only when rest.cut says so.
            EXPECT_TRUE(testsupport::IsStartOf(given, whole, rest.cut));
        }
    }
}

}  // namespace
