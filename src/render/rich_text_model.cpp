/*
 * Converts rich text between plain RichText values and Qt text documents, and reads plain text
 * into the same model. FillDocument writes paragraphs as blocks and runs as fragments, and
 * RichTextOfDocument reads them back. User properties set by CharFormatOf and SetLineSpacing keep
 * the font name and the spacing rule and value, so CharStyleOf and ParagraphStyleOf return them as
 * written. RichTextOfPlainText, ParagraphsOf and CutToCharacters share the TextExtent limit and
 * report what they left out in TextRest.
 */
#include "render/rich_text_model.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>
#include <cmath>
#include <optional>

#include "platform/bitmap.h"
#include "platform/shapeable_text.h"

namespace render {

namespace {

// Formats keep what the document named, so a font name or a spacing rule
// comes back as read even where Qt's own layout values round it.
constexpr int kFontNameProperty = QTextFormat::UserProperty + 1;
// The rule and its raw value are stored as given, because the Qt line height derived from them
// loses the rule's units.
constexpr int kLineRuleProperty = QTextFormat::UserProperty + 2;
constexpr int kLineValueProperty = QTextFormat::UserProperty + 3;

// The rich-edit control's default tab stops: 720 twips.
constexpr qreal kTabStopPixels = 48.0;

// At 96 dpi 12 pt gives 16 px and 9 pt gives 12 px. A size of 0 rounds to 0 and is raised to 1.
int PixelsOfPoints(double points) {
    return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

// Layout fonts get a pixel size and no antialiasing. Editor fonts get point sizes, and a
// non-positive size falls back to 12 pt.
QFont FontOf(const CharStyle& style, FontUnits units) {
    QFont font(QString::fromStdString(style.font));
    if (units == FontUnits::LayoutPixels) {
        font.setPixelSize(PixelsOfPoints(style.points));
        font.setStyleStrategy(QFont::NoAntialias);
    } else {
        font.setPointSizeF(style.points > 0 ? style.points : kDefaultFontPoints);
    }
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return font;
}

// A run's text as the layout takes it: line breaks as line separators, and
// nothing the layout cannot shape. A paragraph separator inside a run is a
// line break too: the document's paragraphs are the text's own.
QString LayoutText(const QString& text) {
    // A paragraph separator becomes a line separator, so a run never splits the block that
    // FillDocument made for its paragraph.
    return platform::ShapeableText(text)
        .replace(QChar('\n'), QChar(QChar::LineSeparator))
        .replace(QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator));
}

// Whether the character breaks a line inside a run.
bool IsLineBreak(QChar c) {
    return c == QChar('\n') || c == QChar(QChar::LineSeparator) ||
           c == QChar(QChar::ParagraphSeparator);
}

// Text of a fragment as the model spells it: line breaks as "\n", objects
// (pasted pictures) and frame marks dropped.
QString ModelText(const QString& text) {
    // This reverses LayoutText: a line separator, including one that came from a paragraph
    // separator, reads back as "\n".
    return platform::ShapeableText(text).replace(QChar(QChar::LineSeparator), QChar('\n'));
}

}  // namespace

void AppendRun(Paragraph& paragraph, const QString& text, const CharStyle& style) {
    if (text.isEmpty()) return;
    // Empty text adds nothing, so runs are never empty, and equal neighbouring styles merge into
    // one run.
    if (!paragraph.runs.empty() && paragraph.runs.back().style == style)
        paragraph.runs.back().text += text;
    else
        paragraph.runs.push_back({text, style});
}

QTextCharFormat CharFormatOf(const CharStyle& style, FontUnits units) {
    QTextCharFormat format;
    format.setFont(FontOf(style, units));
    // In point units the stored size is style.points exactly, which is the value CharStyleOf reads
    // back.
    if (units == FontUnits::Points) format.setFontPointSize(style.points);
    format.setProperty(kFontNameProperty, QString::fromStdString(style.font));
    format.setForeground(platform::ColorFromBgr(style.colour));
    // The background is set only when the style has one, so reading back gives no background
    // otherwise.
    if (style.background) format.setBackground(platform::ColorFromBgr(*style.background));
    return format;
}

QTextCharFormat FontNameFormat(const std::string& name) {
    QTextCharFormat format;
    format.setFontFamilies({QString::fromStdString(name)});
    format.setProperty(kFontNameProperty, QString::fromStdString(name));
    return format;
}

CharStyle CharStyleOf(const QTextCharFormat& format) {
    CharStyle style;
    // The stored name wins over the family list, which Qt may have changed.
    if (format.hasProperty(kFontNameProperty)) {
        style.font = format.property(kFontNameProperty).toString().toStdString();
    } else {
        const QStringList families = format.fontFamilies().toStringList();
        if (!families.isEmpty()) style.font = families.front().toStdString();
    }
    // A missing or non-positive size keeps the default 12 pt.
    if (format.fontPointSize() > 0) style.points = format.fontPointSize();
    // Weights from DemiBold upward count as bold.
    style.bold = format.fontWeight() >= QFont::DemiBold;
    style.italic = format.fontItalic();
    style.underline = format.fontUnderline();
    // Without a usable foreground brush the colour stays the default yellow.
    if (format.hasProperty(QTextFormat::ForegroundBrush) &&
        format.foreground().style() != Qt::NoBrush)
        style.colour = platform::BgrFromColor(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush) &&
        format.background().style() != Qt::NoBrush)
        style.background = platform::BgrFromColor(format.background().color());
    return style;
}

void SetParagraphStyle(QTextBlockFormat& format, const ParagraphStyle& style) {
    switch (style.align) {
        case Align::Left:
            format.setAlignment(Qt::AlignLeft);
            break;
        case Align::Center:
            format.setAlignment(Qt::AlignHCenter);
            break;
        case Align::Right:
            format.setAlignment(Qt::AlignRight);
            break;
        case Align::Justify:
            format.setAlignment(Qt::AlignJustify);
            break;
    }
    SetLineSpacing(format, style.rule, style.value);
}

void SetLineSpacing(QTextBlockFormat& format, LineRule rule, int value) {
    // Single spacing forces the value to 0, so ParagraphStyleOf reads back the same style that was
    // set.
    const ParagraphStyle style{Align::Left, rule, rule == LineRule::Single ? 0 : value};
    format.setProperty(kLineRuleProperty, static_cast<int>(style.rule));
    format.setProperty(kLineValueProperty, style.value);
    // 96 dpi: 15 twips a pixel; multiple spacing counts 240ths of a line.
    switch (style.rule) {
        case LineRule::Single:
            format.setLineHeight(100, QTextBlockFormat::SingleHeight);
            break;
        case LineRule::Exact:
            // Twips divided by 15 give pixels: 300 twips is 20 px. The sign of the value is
            // dropped.
            format.setLineHeight(std::abs(style.value) / 15.0, QTextBlockFormat::FixedHeight);
            break;
        case LineRule::AtLeast:
            format.setLineHeight(std::abs(style.value) / 15.0, QTextBlockFormat::MinimumHeight);
            break;
        case LineRule::Multiple:
            // 240ths become percent: 360 gives 150%, and 240 gives 100%.
            format.setLineHeight(std::abs(style.value) * 100.0 / 240.0,
                                 QTextBlockFormat::ProportionalHeight);
            break;
    }
}

ParagraphStyle ParagraphStyleOf(const QTextBlockFormat& format) {
    ParagraphStyle style;
    // Only the horizontal bits are checked, in this order; with none of them set the style stays
    // Left.
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        style.align = Align::Center;
    else if (align & Qt::AlignRight)
        style.align = Align::Right;
    else if (align & Qt::AlignJustify)
        style.align = Align::Justify;
    // Without the property the style stays Single with value 0, whatever line height Qt holds. An
    // out-of-range rule also stays Single, so its value is read as 0.
    if (format.hasProperty(kLineRuleProperty)) {
        const int rule = format.property(kLineRuleProperty).toInt();
        if (rule >= 0 && rule <= static_cast<int>(LineRule::Multiple))
            style.rule = static_cast<LineRule>(rule);
        style.value =
            style.rule == LineRule::Single ? 0 : format.property(kLineValueProperty).toInt();
    }
    return style;
}

namespace {

// The format of the last style asked for: the paragraphs and runs of a text
// mostly repeat the style before them, and a format with its font costs far
// more to make than to compare.
class LastCharFormat {
  public:
    explicit LastCharFormat(FontUnits units) : units_(units) {}
    // The format is rebuilt only when the style changes. The returned reference stays valid until
    // a call with a different style.
    const QTextCharFormat& Of(const CharStyle& style) {
        if (style_ != style) {
            style_ = style;
            format_ = CharFormatOf(style, units_);
        }
        return format_;
    }

  private:
    FontUnits units_;
    std::optional<CharStyle> style_;
    QTextCharFormat format_;
};

}  // namespace

void FillDocument(QTextDocument& document, const RichText& text, FontUnits units) {
    // Filling is no edit: with the undo off while it runs (which also empties
    // what an earlier text left to undo), an editor's undo starts from the
    // text filled in, not from an empty page.
    const bool undo = document.isUndoRedoEnabled();
    // Undo is off before clear, so the cleared content does not reach the undo stack either.
    document.setUndoRedoEnabled(false);
    document.clear();
    document.setDocumentMargin(0);
    document.setDefaultFont(FontOf(CharStyle{}, units));
    QTextOption option = document.defaultTextOption();
    option.setTabStopDistance(kTabStopPixels);
    document.setDefaultTextOption(option);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    bool first = true;
    // Block and run styles alternate, so separate caches keep each from evicting the other.
    LastCharFormat blockFormats(units);
    LastCharFormat runFormats(units);
    for (const Paragraph& paragraph : text) {
        QTextBlockFormat block;
        SetParagraphStyle(block, paragraph.style);
        // The block's character format comes from its first run, or the default style when the
        // paragraph is empty. An empty line then still has the right font height.
        const QTextCharFormat& blockChars =
            blockFormats.Of(paragraph.runs.empty() ? CharStyle{} : paragraph.runs.front().style);
        // The first paragraph reuses the block left by clear, so the block count equals the
        // paragraph count. An empty RichText leaves one empty block.
        if (first)
            cursor.setBlockFormat(block), cursor.setBlockCharFormat(blockChars);
        else
            cursor.insertBlock(block, blockChars);
        first = false;
        for (const TextRun& run : paragraph.runs)
            cursor.insertText(LayoutText(run.text), runFormats.Of(run.style));
    }
    cursor.endEditBlock();
    // The caller's undo setting is restored whatever it was.
    document.setUndoRedoEnabled(undo);
}

RichText RichTextOfDocument(const QTextDocument& document) {
    RichText text;
    // Every block becomes a paragraph, including empty ones.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph paragraph;
        paragraph.style = ParagraphStyleOf(block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                AppendRun(paragraph, ModelText(fragment.text()),
                          CharStyleOf(fragment.charFormat()));
        }
        text.push_back(std::move(paragraph));
    }
    // This keeps the rule that a RichText always has at least one paragraph.
    if (text.empty()) text.emplace_back();
    return text;
}

RichText JoinedIntoOneLine(const RichText& text) {
    Paragraph line;
    // Empty input gives one paragraph with the default style and no runs.
    if (!text.empty()) line.style = text.front().style;
    for (const Paragraph& paragraph : text)
        for (const TextRun& run : paragraph.runs) {
            QString joined = run.text;
            joined.removeIf(IsLineBreak);
            AppendRun(line, joined, run.style);
        }
    return {line};
}

ParagraphReader ParagraphsOf(const RichText& text) {
    // The reader holds a reference to text, so it must not outlive it.
    return [&text](TextExtent most, TextRest& rest) {
        // more is true only when there are more paragraphs than asked for; the first of them are
        // copied.
        rest = {text.size() > most.paragraphs, false};
        RichText first = rest.more
                             ? RichText(text.begin(),
                                        text.begin() + static_cast<std::ptrdiff_t>(most.paragraphs))
                             : text;
        // A character cut overrides the paragraph result, because the last paragraph given is then
        // incomplete.
        if (CutToCharacters(first, most.characters)) rest = {true, true};
        return first;
    };
}

RichText RichTextOfPlainText(const QString& text) {
    TextRest rest;
    return RichTextOfPlainText(text, {}, rest);
}

RichText RichTextOfPlainText(const QString& text, TextExtent most, TextRest& rest) {
    RichText paragraphs(1);
    QString line;
    rest = {};
    // One unit past the characters asked for says whether there are more.
    const size_t reach = most.characters < SIZE_MAX ? most.characters + 1 : SIZE_MAX;
    size_t units = 0;
    // This closes the current paragraph and returns false once the paragraph limit is reached,
    // marking more. With a limit of 2, "a\nb\nc" stops after "b" and gives ["a", "b"].
    const auto endParagraph = [&] {
        AppendRun(paragraphs.back(), line, CharStyle{});
        line.clear();
        if (paragraphs.size() == most.paragraphs) {
            rest.more = true;
            return false;
        }
        paragraphs.emplace_back();
        return true;
    };
    for (qsizetype i = 0; i < text.size() && units < reach; ++i) {
        const QChar c = text[i];
        if (c == QChar('\r')) {
            // CR LF counts as one break, and a lone CR is a break of its own.
            if (i + 1 < text.size() && text[i + 1] == QChar('\n')) ++i;
            if (!endParagraph()) break;
        } else if (c == QChar('\n')) {
            if (!endParagraph()) break;
        } else if (c.unicode() >= 0x20 || c == QChar('\t')) {
            line += c;
            ++units;
        }
    }
    // AppendRun ignores an empty line, so a trailing break leaves an empty last paragraph.
    if (!line.isEmpty()) AppendRun(paragraphs.back(), line, CharStyle{});
    if (CutToCharacters(paragraphs, most.characters)) rest = {true, true};
    return paragraphs;
}

// left counts the units still allowed. For example, runs "abc" and "def" with a limit of 4 keep
// "abc" and "d". Everything after them is erased, and the function returns true.
bool CutToCharacters(RichText& text, size_t characters) {
    size_t left = characters;
    for (auto paragraph = text.begin(); paragraph != text.end(); ++paragraph) {
        std::vector<TextRun>& runs = paragraph->runs;
        for (auto run = runs.begin(); run != runs.end(); ++run) {
            const auto size = static_cast<size_t>(run->text.size());
            if (size <= left) {
                left -= size;
                continue;
            }
            auto keep = static_cast<qsizetype>(left);
            // If the last kept unit is a high surrogate, the cut moves back one unit so the pair
            // stays whole.
            if (keep > 0 && run->text[keep - 1].isHighSurrogate()) --keep;
            run->text.truncate(keep);
            // A run cut to nothing is erased itself; otherwise only the runs after it are erased.
            runs.erase(keep > 0 ? run + 1 : run, runs.end());
            text.erase(paragraph + 1, text.end());
            return true;
        }
        // When the text runs out exactly at a paragraph's end, the later paragraphs are dropped
        // and reported as left out. An exact fit in the last paragraph returns false.
        if (left == 0 && paragraph + 1 != text.end()) {
            text.erase(paragraph + 1, text.end());
            return true;
        }
    }
    return false;
}

}  // namespace render
