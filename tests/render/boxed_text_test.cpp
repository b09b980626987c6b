// Text in a script no installed font covers: drawn as the text layout draws
// it (a hollow box a glyph), at a cost that does not grow with each new size.
#include "render/boxed_text.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "../support/face_loads.h"
#include "../support/qt_app.h"
#include "../support/scoped_message_handler.h"
#include "platform/fonts.h"
#include "render/rich_text_model.h"
#include "render/rich_text_pages.h"

namespace {

using render::RichText;
using render::RichTextMode;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kYellow = 0x00FFFF;

class BoxedTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        platform::InstallFontSubstitutions();
    }
};

RichText OneParagraph(const QString& line, const render::CharStyle& style,
                      render::Align align = render::Align::Left) {
    RichText text(1);
    text[0].style.align = align;
    render::AppendRun(text[0], line, style);
    return text;
}

// The first page of `text` as the text layout draws it on its own: the one
// paragraph filled into a layout document, its lines laid out at the page's
// width, and those that fit the page drawn `top` pixels down, with the
// layout's own font search.
platform::Bitmap DrawnByLayout(const RichText& text, int width, int height, int top) {
    QTextDocument layout;
    render::FillDocument(layout, text, render::FontUnits::LayoutPixels);
    QTextLayout* lines = layout.begin().layout();
    QTextOption option = layout.defaultTextOption();
    option.setAlignment(layout.begin().blockFormat().alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    lines->setTextOption(option);
    lines->beginLayout();
    qreal y = 0;
    for (QTextLine line = lines->createLine(); line.isValid(); line = lines->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += std::ceil(line.height());
    }
    lines->endLayout();
    platform::Bitmap bitmap(width, height);
    bitmap.Fill(kBlack);
    QPainter painter(&bitmap.Image());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setClipRect(QRect(0, top, width, height - top));
    for (int i = 0; i < lines->lineCount(); ++i) {
        const QTextLine line = lines->lineAt(i);
        if (i > 0 && line.y() + std::ceil(line.height()) > height) break;
        line.draw(&painter, QPointF(0, top));
    }
    return bitmap;
}

int DifferentPixels(const platform::Bitmap& a, const platform::Bitmap& b) {
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) differ += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
    return differ;
}

// Sinhala and Devanagari, which no installed font covers here, alone, among
// Latin and Chinese, with vowel signs, a joiner, a lone sign the layout gives
// a dotted circle, and words that wrap anywhere in their line.
TEST_F(BoxedTextTest, UncoveredScriptsAreDrawnAsTheLayoutDrawsThem) {
    const char* texts[] = {"ස", "සිංහල",     "aසb 杜",   "ශ්‍රී x",
                           "ා", "क्षि नमस्ते", "(ස) 1ස2 सි"};
    const int sizes[] = {1, 4, 5, 6, 17, 31, 47};
    const render::Align aligns[] = {render::Align::Left, render::Align::Center,
                                    render::Align::Right, render::Align::Justify};
    constexpr int kWidth = 157;
    constexpr int kHeight = 60;
    for (const char* line : texts)
        for (int pixels : sizes)
            for (int style = 0; style < 4; ++style)
                for (render::Align align : aligns) {
                    render::CharStyle chars;
                    chars.points = pixels * 0.75;
                    chars.bold = (style & 1) != 0;
                    chars.italic = (style & 2) != 0;
                    chars.colour = kYellow;
                    const RichText text = OneParagraph(QString::fromUtf8(line), chars, align);
                    render::PageGeometry page{kWidth, kHeight, 3};
                    page.maxPixels = int64_t{kWidth} * kHeight;
                    const platform::Bitmap drawn =
                        render::RenderRichText(text, page, RichTextMode::Pages, kBlack);
                    ASSERT_EQ(drawn.Height(), kHeight);
                    EXPECT_EQ(DifferentPixels(drawn, DrawnByLayout(text, kWidth, kHeight, 3)), 0)
                        << line << " at " << pixels << " px, style " << style << ", alignment "
                        << static_cast<int>(align);
                }
}

// The box of one letter: the outline of a square two pixels inside the
// letter's cell, as high as the font's pixel size and standing on the top
// offset.
TEST_F(BoxedTextTest, BoxIsTheOutlineTwoPixelsInsideTheCell) {
    render::CharStyle chars;
    chars.points = 15;  // 20 px
    chars.colour = kYellow;
    const platform::Bitmap drawn = render::RenderRichText(
        OneParagraph(QString::fromUtf8("ස"), chars), {32, 30, 4}, RichTextMode::Pages, kBlack);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 2 && x <= 17 && y >= 4 + 2 && y <= 4 + 17;
            const bool edge = inside && (x == 2 || x == 17 || y == 6 || y == 21);
            ASSERT_EQ(drawn.Pixel(x, y), edge ? kYellow : kBlack) << x << "," << y;
        }
}

// The layout reports every face it loads and finds without the script; left
// to it, a text of one letter in each of many sizes has it load every
// installed face again for each size. Past the first text in the script, each
// size may cost one look at most.
TEST_F(BoxedTextTest, EachSizeOfAnUncoveredScriptLooksThroughTheFacesOnce) {
    render::CharStyle first;
    first.points = 9;
    render::RenderRichText(OneParagraph(QString::fromUtf8("ස"), first), {64, 32},
                           RichTextMode::Pages, kBlack);
    RichText text;
    constexpr int kSizes = 30;
    for (int k = 0; k < kSizes; ++k) {
        render::Paragraph paragraph;
        render::CharStyle chars;
        chars.points = 200 + k * 0.5;  // sizes no other test renders
        render::AppendRun(paragraph, QString::fromUtf8("ස"), chars);
        text.push_back(paragraph);
    }
    testsupport::ScopedMessageCollector messages;
    render::RenderRichText(text, {64, 32}, RichTextMode::Pages, kBlack);
    EXPECT_LE(messages.Count("OpenType support missing"), kSizes + 2);
}

// The font search for a script no installed face covers opens, at each size,
// the faces it tries and closes them again: left to it, a text of many sizes
// reads the same font files once a size. Held while the document is laid
// out, they are opened once: thirty sizes open no more faces than one, in
// each style a boxed letter keeps (an underline keeps the family, weight and
// slant, an installed family among them).
TEST_F(BoxedTextTest, ManySizesOfAnUncoveredScriptOpenTheFacesOfOneSize) {
    ASSERT_TRUE(testsupport::FaceLoadsCounted());
    const struct {
        const char* family;
        bool underline;
        bool bold;
        bool italic;
    } styles[] = {
        {"宋体", false, false, false},        {"Arial", false, true, true},
        {"宋体", true, false, true},          {"DejaVu Sans", true, true, false},
        {"DejaVu Serif", true, false, false},
    };
    double points = 300;  // sizes no other case renders, one pixel apart
    for (const auto& style : styles) {
        render::CharStyle chars;
        chars.font = style.family;
        chars.underline = style.underline;
        chars.bold = style.bold;
        chars.italic = style.italic;
        const auto facesOpened = [&](int sizes) {
            RichText text;
            for (int k = 0; k < sizes; ++k, points += 0.75) {
                render::Paragraph paragraph;
                chars.points = points;
                render::AppendRun(paragraph, QString::fromUtf8("ස"), chars);
                text.push_back(paragraph);
            }
            const long before = testsupport::FaceLoads();
            render::RenderRichText(text, {64, 32}, RichTextMode::Pages, kBlack);
            return testsupport::FaceLoads() - before;
        };
        const long one = facesOpened(1);
        EXPECT_LE(facesOpened(30), std::max(one, 1L))
            << style.family << (style.underline ? ", underlined" : "")
            << (style.bold ? ", bold" : "") << (style.italic ? ", italic" : "");
    }
}

TEST(LayoutScriptsTest, CommonCharactersAndMarksJoinTheirRun) {
    using S = QChar::Script;
    const struct {
        const char* text;
        std::vector<S> scripts;
    } cases[] = {
        {"ab ස", {S::Script_Latin, S::Script_Latin, S::Script_Latin, S::Script_Sinhala}},
        {"1ස a", {S::Script_Sinhala, S::Script_Sinhala, S::Script_Sinhala, S::Script_Latin}},
        {"aා", {S::Script_Latin, S::Script_Latin}},
        {"12", {S::Script_Common, S::Script_Common}},
        {"ස\u200Dx", {S::Script_Sinhala, S::Script_Sinhala, S::Script_Latin}},
        {"\U00010900a", {S::Script_Phoenician, S::Script_Phoenician, S::Script_Latin}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render::LayoutScripts(QString::fromUtf8(c.text)), c.scripts) << c.text;
}

}  // namespace
