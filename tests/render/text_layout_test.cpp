// Texts that Qt's layout cannot take, or takes for more than characters,
// through every renderer that draws text: nothing crashes, each picture has
// the window's size, and a dropped character draws as if it were not there.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

#include "../support/text_everywhere.h"
#include "render/rich_text_model.h"
#include "render/rich_text_pages.h"
#include "render/rtf_reader.h"
#include "table_test_tables.h"

namespace {

using testsupport::RenderTextEverywhere;
using testsupport::TextWindow;

QString Units(std::initializer_list<char16_t> units) {
    QString text;
    for (char16_t u : units) text.append(QChar(u));
    return text;
}

class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override { rendertest::EnsureFonts(); }
};

// Each of the eleven texts is drawn in each of three windows, one of them only 1 x 1, by every
// renderer RenderTextEverywhere returns. Every result must report ok and a picture that fits its
// window, even when the text is 1000 units long. That makes 33 text-and-window pairs per renderer.
TEST_F(TextLayoutTest, HardTextsGiveAPictureOfTheWindowFromEveryRenderer) {
    const QString cases[] = {
        Units({0xFFFC}),
        Units({u'A', 0xFFFC, u'B', 0xFFFC}),
        Units({0xFDD0, u'A', 0xFDD1}),
        Units({0xD800}),
        Units({u'A', 0xDC00, 0xD800, u'B'}),
        Units({0x2028, u'A', 0x2029, u'B', 0x2029}),
        Units({0x0000, 0x0001, 0x0008, u'\t', u'\r', u'\n', 0x001F, 0x007F, 0x0085}),
        Units({0xFFFE, 0xFFFF, 0xFFFD, 0xFEFF, 0x202E, 0x0300}),
        QString(1000, QChar(0x676C)),
        QString(1000, QChar(0xFFFC)),
        QString(500, QChar(0x2029)),
    };
    for (const QString& text : cases)
        for (const TextWindow window :
             {TextWindow{32, 16, 0}, TextWindow{1, 1, 0xFF}, TextWindow{64, 8, 0x55}}) {
            for (const auto& r : RenderTextEverywhere(text, window)) {
                // The trace names the renderer and only the first eight UTF-16 units of the text,
                // so a failure among the 1000-unit cases still shows which renderer and case it
                // was.
                SCOPED_TRACE(r.renderer + " of " + text.left(8).toStdString());
                EXPECT_TRUE(r.ok);
                EXPECT_TRUE(testsupport::FitsTheWindow(r, window))
                    << r.picture.width() << " x " << r.picture.height();
            }
        }
}

// The plain and marked texts hold the same characters, and the marked ones add mark units.
// Pictures are compared by index k, which works only if both RenderTextEverywhere calls list their
// renderers in the same order.
TEST_F(TextLayoutTest, ADroppedMarkDrawsAsIfItWereNotThere) {
    const QString plain = QStringLiteral("杜A B");
    const QString marked[] = {
        Units({0x675C, u'A', 0xFFFC, u' ', u'B'}),
        Units({0xFFFC, 0x675C, u'A', u' ', 0xFDD0, u'B', 0xFDD1}),
    };
    for (const TextWindow window : {TextWindow{48, 16, 0}, TextWindow{16, 16, 0x1F}}) {
        const auto expected = RenderTextEverywhere(plain, window);
        for (const QString& text : marked) {
            const auto got = RenderTextEverywhere(text, window);
            // This assertion keeps expected[k] in range before the loop below indexes it.
            ASSERT_EQ(got.size(), expected.size());
            for (size_t k = 0; k < got.size(); ++k) {
                // A renderer that does not draw the text as characters is left out, because it
                // need not match the plain picture.
                if (!got[k].asCharacters) continue;
                EXPECT_EQ(got[k].picture, expected[k].picture) << got[k].renderer;
            }
        }
    }
}

// The nine bytes that once crashed the page layout.
TEST_F(TextLayoutTest, AnRtfObjectMarkLeavesOneEmptyPage) {
    const render::RichText text = render::ReadRichTextBytes("{\\rtf\\u-4");
    const platform::Bitmap pages =
        render::RenderRichText(text, {32, 16, 0}, render::RichTextMode::Pages, 0);
    // A page height of 16, equal to the window height, makes PageCount count pages of the window's
    // own size. With no text drawn, it finds exactly one.
    EXPECT_EQ(render::PageCount(pages, 16), 1);
    // All 32 * 16 = 512 pixels have colour 0, so the single page is empty.
    EXPECT_EQ(rendertest::CountColour(pages, 0), 32 * 16);
}

// A document the page layout or the editor builds holds the text's own
// paragraphs, and no object or frame mark.
TEST_F(TextLayoutTest, DocumentsHoldTheTextsParagraphsAndNoMarks) {
    render::Paragraph paragraph;
    render::AppendRun(paragraph, Units({u'A', 0x2029, u'B', 0xFFFC, 0xFDD0, u'C', u'\n', u'D'}),
                      {});
    // The same paragraph fills a document once for each font unit, and each must give the same
    // block and the same text read back.
    for (const auto units : {render::FontUnits::Points, render::FontUnits::LayoutPixels}) {
        QTextDocument document;
        render::FillDocument(document, {paragraph}, units);
        EXPECT_EQ(document.blockCount(), 1);
        // The text stays one block. The paragraph-break unit and the '\n' both become 0x2028, and
        // the mark units are gone.
        EXPECT_EQ(document.begin().text(), Units({u'A', 0x2028, u'B', u'C', 0x2028, u'D'}));
        const render::RichText back = render::RichTextOfDocument(document);
        ASSERT_EQ(back.size(), 1u);
        ASSERT_EQ(back[0].runs.size(), 1u);
        // Reading the document back turns each 0x2028 into '\n', which gives "A\nBC\nD".
        EXPECT_EQ(back[0].runs[0].text, QStringLiteral("A\nBC\nD"));
    }
}

// The single line joins the text's lines, whatever character breaks them.
TEST_F(TextLayoutTest, TheSingleLineJoinsEveryKindOfLineBreak) {
    render::Paragraph paragraph;
    render::AppendRun(paragraph, Units({u'A', 0x2029, u'B', 0x2028, u'C', u'\n', u'D'}), {});
    const render::RichText joined = render::JoinedIntoOneLine({paragraph});
    ASSERT_EQ(joined.size(), 1u);
    ASSERT_EQ(joined[0].runs.size(), 1u);
    // The three kinds of break are removed with no space put in their place, so the four letters
    // run together.
    EXPECT_EQ(joined[0].runs[0].text, QStringLiteral("ABCD"));
}

}  // namespace
