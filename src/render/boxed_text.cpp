#include "render/boxed_text.h"

#include <QFont>
#include <QGlyphRun>
#include <QTextCursor>
#include <QTextFragment>
#include <algorithm>
#include <cmath>
#include <map>

#include "render/rich_text_model.h"

namespace render {

namespace {

bool IsMark(char32_t ucs4) {
    switch (QChar::category(ucs4)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            return false;
    }
}

// The pixel size the script is probed at: any size gives the same answer.
constexpr int kProbePixels = 17;

// Whether the layout draws `sample`, a letter of its script, as a box: the
// line then has the box's measures, as high as the pixel size with nothing
// below the base line. Asked once a document and script, with the font a text
// has when it names none; whether a face covers a script does not depend on
// the family asked for.
bool DrawnAsBox(char32_t sample) {
    QFont font(QString::fromUtf8(kDefaultFontName));
    font.setPixelSize(kProbePixels);
    font.setStyleStrategy(QFont::NoAntialias);
    QTextLayout layout(QString::fromUcs4(&sample, 1), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() && line.ascent() == kProbePixels && line.descent() == 0;
}

// The scripts of one document that no installed font covers, asked as met.
class BoxedScripts {
  public:
    bool Boxed(QChar::Script script, char32_t sample) {
        if (script <= QChar::Script_Common) return false;
        const auto known = boxed_.find(script);
        if (known != boxed_.end()) return known->second;
        return boxed_[script] = DrawnAsBox(sample);
    }

  private:
    std::map<QChar::Script, bool> boxed_;
};

// The first character of `script` in [from, to) of `text`, a letter rather
// than a mark where the run holds one.
char32_t SampleOf(const QString& text, qsizetype from, qsizetype to, QChar::Script script) {
    char32_t sample = text[from].unicode();
    bool found = false;
    for (qsizetype i = from; i < to; ++i) {
        char32_t ucs4 = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < to && text[i + 1].isLowSurrogate())
            ucs4 = QChar::surrogateToUcs4(text[i], text[i + 1]);
        if (QChar::script(ucs4) != script) continue;
        if (!IsMark(ucs4)) return ucs4;
        if (!found) sample = ucs4, found = true;
    }
    return sample;
}

// The units of `text` the layout draws as boxes: those in a run of a boxed
// script, but tabs, which the layout always sets in the common script.
std::vector<bool> BoxedUnits(const QString& text, BoxedScripts& scripts) {
    const std::vector<QChar::Script> layoutScripts = LayoutScripts(text);
    std::vector<bool> boxed(layoutScripts.size(), false);
    for (size_t from = 0; from < boxed.size();) {
        const QChar::Script script = layoutScripts[from];
        size_t to = from;
        while (to < boxed.size() && layoutScripts[to] == script) ++to;
        const qsizetype first = static_cast<qsizetype>(from);
        if (scripts.Boxed(script, SampleOf(text, first, static_cast<qsizetype>(to), script)))
            for (size_t i = from; i < to; ++i)
                boxed[i] = text[static_cast<qsizetype>(i)] != QChar('\t');
        from = to;
    }
    return boxed;
}

// The format of a marked character: its font alone, and its colour kept
// aside unless the line draws it for its underline. A box is the same in any
// family, weight and slant, so those it leaves to the box drawn apart are
// made one: the layout then resolves one font a size, not one a format.
QTextCharFormat BoxedFormat(QTextCharFormat format) {
    format.setFontStyleStrategy(
        QFont::StyleStrategy(format.fontStyleStrategy() | QFont::NoFontMerging));
    if (!format.fontUnderline()) {
        format.clearForeground();
        format.setFontFamilies(QStringList{QString::fromUtf8(kDefaultFontName)});
        format.setFontWeight(QFont::Normal);
        format.setFontItalic(false);
    }
    return format;
}

struct BoxedRange {
    int from = 0;
    int to = 0;
    QTextCharFormat format;
    QColor colour;  // of the text, which the format no longer names
};

// The stretches of the block's fragments that `boxed` marks, each with the
// format it takes.
std::vector<BoxedRange> BoxedRanges(const QTextBlock& block, const std::vector<bool>& boxed) {
    std::vector<BoxedRange> ranges;
    const int base = block.position();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int end = fragment.position() - base + fragment.length();
        for (int at = fragment.position() - base; at < end;) {
            if (!boxed[static_cast<size_t>(at)]) {
                ++at;
                continue;
            }
            int stop = at;
            while (stop < end && boxed[static_cast<size_t>(stop)]) ++stop;
            const QTextCharFormat format = fragment.charFormat();
            ranges.push_back(
                {base + at, base + stop, BoxedFormat(format), format.foreground().color()});
            at = stop;
        }
    }
    return ranges;
}

// Draws the box the layout draws for a glyph at `at` on the base line: the
// outline of a square two pixels inside the glyph's cell.
void DrawBox(QPainter& painter, const QPointF& at, int size, const QColor& colour) {
    const int side = size - 4;
    if (side <= 0) return;
    const int left = static_cast<int>(std::floor(at.x())) + 2;
    const int top = static_cast<int>(std::lround(at.y())) - size + 2;
    const int far = side - 1;
    painter.fillRect(left, top, side, 1, colour);
    painter.fillRect(left, top + far, side, 1, colour);
    painter.fillRect(left, top, 1, side, colour);
    painter.fillRect(left + far, top, 1, side, colour);
}

}  // namespace

std::vector<QChar::Script> LayoutScripts(const QString& text) {
    std::vector<QChar::Script> scripts(static_cast<size_t>(text.size()), QChar::Script_Common);
    const auto fill = [&](qsizetype from, qsizetype to, QChar::Script script) {
        std::fill(scripts.begin() + from, scripts.begin() + to, script);
    };
    qsizetype start = 0;  // of the run being read
    QChar::Script script = QChar::Script_Common;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype at = i;
        char32_t ucs4 = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ucs4 = QChar::surrogateToUcs4(text[i], text[i + 1]);
            i += 2;
        } else {
            ++i;
        }
        const QChar::Script next = QChar::script(ucs4);
        if (next == script || next <= QChar::Script_Common) continue;
        if (script <= QChar::Script_Common) {  // the common characters before join it
            script = next;
            continue;
        }
        if (IsMark(ucs4)) continue;  // a mark stays with its base
        fill(start, at, script);
        start = at;
        script = next;
    }
    fill(start, text.size(), script);
    return scripts;
}

BoxedText MarkBoxedText(QTextDocument& layout) {
    BoxedScripts scripts;
    std::vector<BoxedRange> ranges;
    for (QTextBlock block = layout.begin(); block.isValid(); block = block.next()) {
        std::vector<BoxedRange> more = BoxedRanges(block, BoxedUnits(block.text(), scripts));
        ranges.insert(ranges.end(), more.begin(), more.end());
    }
    BoxedText boxed;
    QTextCursor cursor(&layout);
    for (const BoxedRange& range : ranges) {
        cursor.setPosition(range.from);
        cursor.setPosition(range.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(range.format);
        boxed.faces.HoldFor(range.format.font().resolve(layout.defaultFont()));
        if (!range.format.fontUnderline())
            boxed.runs.push_back(
                {range.from, range.to, range.colour, range.format.font().pixelSize()});
    }
    return boxed;
}

void DrawBoxedText(QPainter& painter, const BoxedRuns& boxed, const QTextBlock& block,
                   const QTextLine& line, const QPoint& origin) {
    const int lineStart = block.position() + line.textStart();
    const int lineEnd = lineStart + line.textLength();
    auto run = std::upper_bound(boxed.begin(), boxed.end(), lineStart,
                                [](int at, const BoxedRun& r) { return at < r.to; });
    for (; run != boxed.end() && run->from < lineEnd; ++run) {
        const int from = std::max(run->from, lineStart);
        const int to = std::min(run->to, lineEnd);
        for (const QGlyphRun& glyphs : line.glyphRuns(from - block.position(), to - from))
            for (const QPointF& at : glyphs.positions())
                DrawBox(painter, at + origin, run->pixels, run->colour);
    }
}

}  // namespace render
