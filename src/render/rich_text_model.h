#pragma once
// The rich text of a text item as plain values: paragraphs of runs, each run
// one stretch of a single character format. The RTF reader produces it, the
// RTF writer consumes it, and documents are built from it, either for the
// editor (sizes in points) or for page layout (sizes in pixels at 96 dpi,
// every font drawn without smoothing).

#include <QString>
#include <QTextDocument>
#include <QTextFormat>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace render {

// Text without a colour of its own is drawn in the editor's yellow, in
// "宋体" 12 pt.
inline constexpr uint32_t kRichTextColour = 0x00FFFF;  // 0x00BBGGRR
inline constexpr const char* kDefaultFontName = "宋体";
inline constexpr double kDefaultFontPoints = 12.0;

struct CharStyle {
    std::string font = kDefaultFontName;  // the family the document names
    double points = kDefaultFontPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    uint32_t colour = kRichTextColour;   // 0x00BBGGRR
    std::optional<uint32_t> background;  // character background, 0x00BBGGRR
    bool operator==(const CharStyle&) const = default;
};

enum class Align { Left, Center, Right, Justify };

// Line spacing as the rich-edit rules give it: single (value 0), exact and at
// least (value in twips), multiple (value in 240ths of a line).
enum class LineRule { Single, Exact, AtLeast, Multiple };

struct ParagraphStyle {
    Align align = Align::Left;
    LineRule rule = LineRule::Single;
    int value = 0;
    bool operator==(const ParagraphStyle&) const = default;
};

// Text of a run: a tab is "\t", a line break inside the paragraph "\n".
struct TextRun {
    QString text;
    CharStyle style;
    bool operator==(const TextRun&) const = default;
};

struct Paragraph {
    ParagraphStyle style;
    std::vector<TextRun> runs;  // longest stretches of one format; none when empty
    bool operator==(const Paragraph&) const = default;
};

// A document always has at least one paragraph.
using RichText = std::vector<Paragraph>;

// How much of a text a read gives: its first `paragraphs` paragraphs, or all
// it has when they are fewer, and of their text no more than `characters`
// UTF-16 units (a pair of surrogates is never split). The paragraph in which
// they run out is cut there, with its style as the whole paragraph has it;
// the paragraphs after it are left out.
struct TextExtent {
    size_t paragraphs = SIZE_MAX;
    size_t characters = SIZE_MAX;
};

// What a read says of the text past what it gave.
struct TextRest {
    bool more = false;  // the text has more than was given
    bool cut = false;   // of it, the rest of the last paragraph given
};

// Reads as much of a text as `most` asks for, and says what is left in
// `rest`: a layout that stops at its last page takes no more of a text than
// that page needs, even of one long paragraph.
using ParagraphReader = std::function<RichText(TextExtent most, TextRest& rest)>;

// The reader of a text at hand.
ParagraphReader ParagraphsOf(const RichText& text);

// Appends text to the paragraph, merging it into the last run when the style
// is the same.
void AppendRun(Paragraph& paragraph, const QString& text, const CharStyle& style);

// How a built document gives its font sizes.
enum class FontUnits {
    Points,        // for the editor
    LayoutPixels,  // pixels at 96 dpi (12 pt = 16 px), unsmoothed, for pages
};

// Replaces the document's content with `text`. The document gets no margin,
// tab stops every 48 px (720 twips) and the default font. The filling is not
// on the document's undo: an editor's undo starts from the text filled in.
void FillDocument(QTextDocument& document, const RichText& text, FontUnits units);

// The rich text a document holds (sizes in points).
RichText RichTextOfDocument(const QTextDocument& document);

// One paragraph holding every run of `text` in order, line breaks dropped,
// with the first paragraph's style: the single-line layout of a text.
RichText JoinedIntoOneLine(const RichText& text);

// Plain text of a non-RTF file: paragraphs at CR LF, LF or CR, default style.
RichText RichTextOfPlainText(const QString& text);
// As much of it as `most` asks for, and in `rest` what is left.
RichText RichTextOfPlainText(const QString& text, TextExtent most, TextRest& rest);

// Cuts `text` to at most `characters` UTF-16 units, as TextExtent says;
// true when anything was left out.
bool CutToCharacters(RichText& text, size_t characters);

// The paragraph style kept in a block format, and the layout it implies.
void SetParagraphStyle(QTextBlockFormat& format, const ParagraphStyle& style);
ParagraphStyle ParagraphStyleOf(const QTextBlockFormat& format);

// Only the line spacing of a block format, for merging into paragraphs.
void SetLineSpacing(QTextBlockFormat& format, LineRule rule, int value);

// A format holding only a font name, as the document names it, for merging
// into a selection.
QTextCharFormat FontNameFormat(const std::string& name);

// A character style as a format of the editor (points) or of the layout (pixels).
QTextCharFormat CharFormatOf(const CharStyle& style, FontUnits units);
CharStyle CharStyleOf(const QTextCharFormat& format);

}  // namespace render
