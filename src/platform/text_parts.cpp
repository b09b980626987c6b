#include "platform/text_parts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Qt draws no font above this many pixels (a larger one falls back to a
// default size).
constexpr int64_t kLargestPixelSize = 0xFFFF;

// No glyph advances more than this many times the font's pixel size.
constexpr int64_t kWidestGlyph = 16;

// The most UTF-16 units a part takes in a font of ordinary size.
constexpr qsizetype kLongestPart = 1024;

// How a text is written, as far as where it may be cut.
enum class Writing {
    LeftToRight,  // no right-to-left character: cut anywhere
    Mixed,        // cut only between two left-to-right characters
    Controlled,   // embeddings, overrides or isolates: not cut
};

bool IsDirectionControl(QChar::Direction d) {
    switch (d) {
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            return false;
    }
}

bool IsRightToLeft(QChar::Direction d) {
    return d == QChar::DirR || d == QChar::DirAL || d == QChar::DirAN;
}

char32_t CodePointAt(const QString& text, qsizetype i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    return c.unicode();
}

// The code point that ends just before unit i.
char32_t CodePointBefore(const QString& text, qsizetype i) {
    const QChar c = text.at(i - 1);
    if (c.isLowSurrogate() && i >= 2 && text.at(i - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(i - 2), c);
    return c.unicode();
}

Writing WritingOf(const QString& text) {
    Writing writing = Writing::LeftToRight;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar::Direction d = QChar::direction(CodePointAt(text, i));
        if (IsDirectionControl(d)) return Writing::Controlled;
        if (IsRightToLeft(d)) writing = Writing::Mixed;
    }
    return writing;
}

// A glyph as shaping gives it: its index in the face that draws it.
struct Glyph {
    QString face;
    quint32 index = 0;
    bool operator==(const Glyph&) const = default;
};

std::vector<Glyph> GlyphsOf(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<Glyph> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QString face = raw.familyName() + u'/' + raw.styleName();
        for (const quint32 index : run.glyphIndexes()) glyphs.push_back({face, index});
    }
    return glyphs;
}

class Cutter {
  public:
    Cutter(const QString& text, const QFont& font)
        : text_(text),
          font_(font),
          metrics_(font),
          writing_(WritingOf(text)),
          lastTab_(text.lastIndexOf(u'\t')) {}

    // The grapheme boundaries in (from, limit], or the first one past
    // `limit` when there is none up to it. `from` is a boundary.
    std::vector<qsizetype> Boundaries(qsizetype from, qsizetype limit) const {
        // A boundary depends on the characters back to the boundary before
        // it and on the one after it: one a few units inside a window that
        // starts at a boundary is the whole text's; the window's own end is
        // the text's only where the text ends.
        qsizetype window = std::min(text_.size() - from, limit - from + 8);
        for (;;) {
            const bool toTheEnd = from + window == text_.size();
            const auto trusted = [&](qsizetype at) { return toTheEnd || at <= window - 4; };
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text_.constData() + from,
                                       window);
            std::vector<qsizetype> found;
            for (qsizetype at = finder.toNextBoundary(); at > 0 && trusted(at);
                 at = finder.toNextBoundary()) {
                if (from + at > limit && !found.empty()) break;
                found.push_back(from + at);
                if (from + at > limit) break;
            }
            if (!found.empty() || toTheEnd) return found;
            window = std::min(text_.size() - from, window * 2);
        }
    }

    // The end of the grapheme that starts at `at`.
    qsizetype GraphemeEnd(qsizetype at) const {
        const std::vector<qsizetype> next = Boundaries(at, at);
        return next.empty() ? text_.size() : next.front();
    }

    // Whether a cut at `at` leaves the glyphs on both sides as they are;
    // `before` is the boundary two graphemes before it, or the part's start.
    bool Keeps(qsizetype before, qsizetype at) const {
        if (at <= lastTab_ || writing_ == Writing::Controlled) return false;
        if (writing_ == Writing::Mixed &&
            (QChar::direction(CodePointBefore(text_, at)) != QChar::DirL ||
             QChar::direction(CodePointAt(text_, at)) != QChar::DirL))
            return false;
        // Two graphemes on each side reach any ligature or contextual form
        // that would cross the cut.
        const qsizetype after = GraphemeEnd(GraphemeEnd(at));
        const QString left = text_.mid(before, at - before);
        const QString right = text_.mid(at, after - at);
        std::vector<Glyph> apart = GlyphsOf(left, font_);
        const std::vector<Glyph> rightGlyphs = GlyphsOf(right, font_);
        apart.insert(apart.end(), rightGlyphs.begin(), rightGlyphs.end());
        return GlyphsOf(left + right, font_) == apart;
    }

    qsizetype Size() const { return text_.size(); }

    int64_t Advance(qsizetype from, qsizetype length) const {
        return std::llround(metrics_.horizontalAdvance(text_.mid(from, length)) * kSubpixels);
    }

  private:
    const QString& text_;
    const QFont& font_;
    const QFontMetricsF metrics_;
    const Writing writing_;
    const qsizetype lastTab_;
};

// Where the part from `from` ends: the last boundary up to `limit` that
// keeps the glyphs in place, or else the first such one a little further (a
// ligature, a right-to-left word or a tab the part cannot end in); the last
// boundary up to `limit`, and `sound` cleared, when there is none.
qsizetype PartEnd(const Cutter& cutter, qsizetype from, qsizetype limit, bool& sound) {
    const std::vector<qsizetype> ends = cutter.Boundaries(from, limit);
    const qsizetype last = ends.back();
    if (last >= cutter.Size()) return last;  // the rest is one grapheme
    for (size_t i = ends.size(); i-- > 0;)
        if (cutter.Keeps(i >= 2 ? ends[i - 2] : from, ends[i])) return ends[i];
    const std::vector<qsizetype> further = cutter.Boundaries(last, last + (limit - from) + 16);
    qsizetype previous = ends.size() >= 2 ? ends[ends.size() - 2] : from;
    qsizetype current = last;
    for (const qsizetype at : further) {
        if (at >= cutter.Size() || cutter.Keeps(previous, at)) return at;
        previous = current;
        current = at;
    }
    sound = false;
    return last;
}

// The most a UTF-16 unit of a text in `font` advances.
int64_t WidestAdvance(const QFont& font) {
    return kWidestGlyph * std::clamp<int64_t>(QFontInfo(font).pixelSize(), 1, kLargestPixelSize);
}

}  // namespace

qsizetype PartLength(const QFont& font) {
    // Kept within a 32nd of Qt's reach.
    const int64_t most = kTextLayoutReach / 32 / WidestAdvance(font);
    return static_cast<qsizetype>(std::clamp<int64_t>(most, 1, kLongestPart));
}

TextCut CutText(const QString& text, const QFont& font, qsizetype partLength) {
    const Cutter cutter(text, font);
    TextCut cut;
    qsizetype from = 0;
    while (text.size() - from > partLength) {
        const qsizetype at = PartEnd(cutter, from, from + partLength, cut.sound);
        if (at >= text.size()) break;
        const qsizetype next = cutter.GraphemeEnd(at);
        const int64_t advance = cutter.Advance(from, next - from) - cutter.Advance(at, next - at);
        cut.parts.push_back({from, at - from, cut.advance, advance});
        cut.advance += advance;
        from = at;
    }
    const int64_t advance = cutter.Advance(from, text.size() - from);
    cut.parts.push_back({from, text.size() - from, cut.advance, advance});
    cut.advance += advance;
    return cut;
}

MeasuredText MeasureText(const QString& text, const QFont& font, int64_t reach) {
    const QFontMetrics metrics(font);
    // A text too short to pass the reach however wide its glyphs is
    // measured by Qt alone.
    if (text.size() < reach / WidestAdvance(font))
        return {metrics.horizontalAdvance(text), std::nullopt};
    TextCut cut = CutText(text, font, PartLength(font));
    // Sound parts advance as one layout does, but for the kerning Qt leaves
    // out between its own runs of some thousands of characters: far past
    // the reach they tell it alone, sparing the shaping of the whole text at
    // once.
    constexpr int64_t kNearTheReach = int64_t{1} << 20;
    if (cut.sound && WholePixels(cut.advance) >= reach + kNearTheReach)
        return {WholePixels(cut.advance), std::move(cut)};
    // Qt's own advance wraps past its reach by whole turns of 2^26 pixels;
    // the parts' advance, off by far less even where a cut is not sound (a
    // tab, a ligature, a joining form), tells how many. Inside the reach
    // Qt's own measure and drawing stand, as for any text.
    const int qt = metrics.horizontalAdvance(text);
    constexpr int64_t kTurn = 2 * kTextLayoutReach;
    const int64_t turns = std::llround(static_cast<double>(WholePixels(cut.advance) - qt) / kTurn);
    if (qt + turns * kTurn < reach) return {qt, std::nullopt};
    if (!cut.sound) return {std::nullopt, std::nullopt};
    const int64_t advance = WholePixels(cut.advance);
    return {advance, std::move(cut)};
}

TextCut WholeText(const QString& text, int64_t advance) {
    return {{{0, text.size(), 0, advance * kSubpixels}}, advance * kSubpixels, true};
}

void DrawTextParts(QPainter& painter, const QString& text, const TextCut& cut, QPointF origin,
                   double left, double right) {
    for (const TextPart& part : cut.parts) {
        const double x = origin.x() + static_cast<double>(part.origin) / kSubpixels;
        if (x + static_cast<double>(part.advance) / kSubpixels < left || x >= right) continue;
        painter.drawText(QPointF(x, origin.y()), text.mid(part.from, part.length));
    }
}

}  // namespace platform
