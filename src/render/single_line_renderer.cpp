#include "render/single_line_renderer.h"

#include <QString>
#include <algorithm>
#include <limits>

#include "platform/shapeable_text.h"

namespace render {

namespace {

bool IsLineBreak(const std::string& ch) {
    return ch == "\r" || ch == "\n";
}

// A Latin character takes the narrow cell, any other the wide one.
bool IsNarrow(const std::string& ch) {
    return ch.size() == 1 && static_cast<unsigned char>(ch[0]) >= 1 &&
           static_cast<unsigned char>(ch[0]) <= 127;
}

int FloorHalf(int v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// The widest strip: its columns are counted in an int.
constexpr int64_t kWidestStrip = std::numeric_limits<int>::max();

std::string TooWide(int64_t text, int64_t most) {
    return "文字宽 " + std::to_string(text) + " 像素，超过单行文本能画的 " + std::to_string(most) +
           " 像素";
}

std::string Join(const std::vector<std::string>& chars, size_t from, size_t to) {
    std::string text;
    for (size_t k = from; k < to; ++k) text += chars[k];
    return text;
}

// The pages of a text wider than the window: all but the last justified.
// False when the pages pass the widest strip.
bool LayOutPages(StripLayout& layout, const std::vector<std::string>& chars,
                 const platform::FontSpec& font, int y, int width, const FontMeasures& measures) {
    const int narrow = measures.Width(font, "a");
    const int wide = measures.Width(font, "杜");
    const auto cellOf = [&](size_t k) { return IsNarrow(chars[k]) ? narrow : wide; };
    size_t start = 0;
    const auto addPage = [&](std::vector<PlacedText> texts) {
        if (layout.width > kWidestStrip - width) return false;
        layout.pieces.push_back({layout.width, width, std::move(texts)});
        layout.width += width;
        return true;
    };
    while (width >= wide && start < chars.size()) {
        int used = 0;
        size_t end = start;
        while (end < chars.size() && used + cellOf(end) <= width) used += cellOf(end++);
        if (end == chars.size()) break;  // the rest is the last page
        if (end == start) {
            // A character wider than the window stands alone on its page, so
            // the walk always ends; the last one is the last page.
            if (start + 1 == chars.size()) break;
            if (!addPage({{0, y, chars[start]}})) return false;
            ++start;
            continue;
        }
        const int i = static_cast<int>(end - start);
        const int gap = (width - used) / i;
        const int rem = (width - used) % i;
        std::vector<PlacedText> texts;
        int x = gap / 2 + (rem > 0 ? 1 : 0);
        for (size_t k = start; k < end; ++k) {
            const int j = static_cast<int>(k - start);
            if (j > 0) x += gap + (j < rem ? 1 : 0);
            texts.push_back({x, y, chars[k]});
            x += cellOf(k);
        }
        if (!addPage(std::move(texts))) return false;
        start = end;
    }
    const std::string last = Join(chars, start, chars.size());
    if (!addPage({{0, y, last}})) return false;
    // The last page holds less than a window's width of text.
    const int64_t lastWidth = TextRunWidth(font, last, measures).value_or(0);
    layout.tailWidth = width > 0 ? static_cast<int>(lastWidth % width) : 0;
    return true;
}

// Draws a text whose line breaks take the cell of "a" and draw nothing, as
// it was measured: a long run is neither split into characters nor measured
// again.
void DrawMeasuredRun(platform::Canvas& canvas, int64_t x, int y, const MeasuredRun& run) {
    // The run is no wider than the strip, whose columns an int counts.
    for (size_t k = 0; k < run.segments.size(); ++k) {
        const MeasuredRun::Segment& segment = run.segments[k];
        if (k > 0) x += run.breakWidth;
        if (segment.measure.line)
            canvas.TextOut(static_cast<int>(x), y, *segment.measure.line);
        else
            canvas.TextOut(static_cast<int>(x), y, segment.text);
        x += segment.measure.width.value_or(0);
    }
}

// Pages and a centred text: each piece drawn on a work bitmap of its own
// width, which cuts what overhangs its edges, and copied into its place (as
// bits: the piece holds the strip's two colours alone).
void DrawPieces(platform::Bitmap& strip, const StripLayout& layout, const platform::FontSpec& spec,
                uint32_t background, const FontMeasures& measures) {
    const int height = strip.Height();
    for (const StripPiece& piece : layout.pieces) {
        platform::Bitmap work(piece.width, height);
        work.Fill(background);
        platform::Canvas canvas(work);
        canvas.SetFont(spec);
        // Page characters are drawn glyph by glyph on the background.
        if (layout.kind == StripLayout::Kind::Pages)
            canvas.SetBrushClear();
        else
            canvas.SetBrush(background);
        for (const PlacedText& t : piece.texts)
            DrawMeasuredRun(canvas, t.x, t.y, MeasureRun(spec, t.text, measures));
        platform::CopyPixels(strip, {piece.left, 0, piece.left + piece.width, height}, work,
                             {0, 0, piece.width, height});
    }
}

// The run: drawn straight on the strip, which is as wide as the run or wider,
// so the strip costs no second bitmap of its size; what overhangs the run's
// right edge is covered with the background again, as a work bitmap of the
// run's width would have cut it.
void DrawRun(platform::Bitmap& strip, const StripLayout& layout, const platform::FontSpec& spec,
             uint32_t background) {
    const StripPiece& run = layout.pieces.front();
    const PlacedText& placed = run.texts.front();
    platform::Canvas canvas(strip);
    canvas.SetFont(spec);
    // The text's cell filled with the background first changes nothing on
    // the strip's background, unless a line break cuts the run into parts
    // whose cells may cover what the part before overhangs: a pass over the
    // whole strip saved in the common case.
    if (layout.run->segments.size() == 1)
        canvas.SetBrushClear();
    else
        canvas.SetBrush(background);
    DrawMeasuredRun(canvas, placed.x, placed.y, *layout.run);
    if (run.width < strip.Width())
        canvas.FillRect({run.width, 0, strip.Width(), strip.Height()}, background);
}

}  // namespace

bool ScrollsAsRun(const std::string& effect) {
    return effect == "左移" || effect == "右移" || effect == "双点左移" || effect == "四点左移";
}

std::optional<int64_t> MeasuredRun::Width() const {
    int64_t total = 0;
    for (const Segment& segment : segments) {
        if (!segment.measure.width) return std::nullopt;
        total += *segment.measure.width;
    }
    return total + static_cast<int64_t>(breakWidth) * static_cast<int64_t>(segments.size() - 1);
}

MeasuredRun MeasureRun(const platform::FontSpec& font, const std::string& text,
                       const FontMeasures& measures) {
    MeasuredRun run;
    if (text.find_first_of("\r\n") == std::string::npos) {
        run.segments.push_back({text, measures.Line(font, text)});
        return run;
    }
    run.breakWidth = measures.Width(font, "a");
    std::string segment;
    const auto add = [&] {
        run.segments.push_back({segment, measures.Line(font, segment)});
        segment.clear();
    };
    for (const std::string& ch : Characters(text)) {
        if (!IsLineBreak(ch)) {
            segment += ch;
            continue;
        }
        add();
    }
    add();
    return run;
}

std::optional<int64_t> TextRunWidth(const platform::FontSpec& font, const std::string& text,
                                    const FontMeasures& measures) {
    return MeasureRun(font, text, measures).Width();
}

core::Result<StripLayout> SingleLineLayout(const std::string& text, const platform::FontSpec& font,
                                           int offset, const std::string& effect, int width,
                                           int height, const FontMeasures& measures) {
    MeasuredRun measured = MeasureRun(font, text, measures);
    const std::optional<int64_t> run = measured.Width();
    if (!run) return core::Failure{UndrawableTextMessage()};
    const int64_t t = *run;
    // The run and a window's width after it for the tail fit the strip.
    if (t > kWidestStrip - width) return core::Failure{TooWide(t, kWidestStrip - width)};
    StripLayout layout;
    const int y = FloorHalf(height - offset) - FloorHalf(measures.Height(font, "杜"));
    if (t < width) {
        const int w = static_cast<int>(t);
        layout.kind = StripLayout::Kind::Centred;
        layout.width = width;
        layout.pieces.push_back({0, width, {{(width - w) / 2, y, text}}});
    } else if (!ScrollsAsRun(effect)) {
        layout.kind = StripLayout::Kind::Pages;
        if (!LayOutPages(layout, Characters(text), font, y, width, measures))
            return core::Failure{"文字分页后超过单行文本能画的 " + std::to_string(kWidestStrip) +
                                 " 像素"};
    } else {
        const int w = static_cast<int>(t);
        layout.kind = StripLayout::Kind::Run;
        layout.tailWidth = width > 0 ? w % width : 0;
        layout.width = w + (layout.tailWidth != 0 ? width : 0);
        layout.pieces.push_back({0, w, {{0, y, text}}});
        layout.digitWidth = measures.Width(font, "0");
        layout.run = std::move(measured);
    }
    return layout;
}

std::string SingleLineText(const core::DHWenb& record) {
    std::string text;
    const std::vector<std::string> lines = RecordLines(platform::ShapeableText(record.stream));
    for (size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) text += "\r\n";
        text += lines[k];
    }
    return text;
}

std::optional<std::string> SingleLineTooLong(const std::string& text) {
    // Characters are counted by their first bytes: no longer text can hold
    // more of them than it has bytes.
    if (static_cast<int64_t>(text.size()) <= kMaxSingleLineChars) return std::nullopt;
    const auto chars = std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    if (chars <= kMaxSingleLineChars) return std::nullopt;
    return "单行文本有 " + std::to_string(chars) + " 个字符，超过能画的 " +
           std::to_string(kMaxSingleLineChars) + " 个";
}

std::string_view SingleLineStart(std::string_view text) {
    int64_t chars = 0;
    for (size_t k = 0; k < text.size(); ++k)
        if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80 && chars++ == kMaxSingleLineChars)
            return text.substr(0, k);
    return text;
}

core::Result<std::optional<DrawnStrip>> DrawSingleLine(const core::DHWenb& record, int width,
                                                       int height, const FontMeasures& measures) {
    // The length first: a text past it is refused before it is converted.
    if (auto tooLong = SingleLineTooLong(record.stream)) return core::Failure{*std::move(tooLong)};
    const std::string text = SingleLineText(record);
    if (text.empty()) return std::optional<DrawnStrip>();
    if (auto tooLong = SingleLineTooLong(text)) return core::Failure{*std::move(tooLong)};
    auto font = RecordFont(record.zit, record.dax, record.b, record.i, record.u, record.yans);
    if (!font.ok()) return font.failure();
    int offset = 0;
    NumberReader numbers;
    numbers.Read("上下偏移", record.offset, offset);
    if (numbers.Error()) return *numbers.Error();
    const platform::FontSpec spec = font.value();
    auto laidOut = SingleLineLayout(text, spec, offset, record.tj, width, height, measures);
    if (!laidOut.ok()) return laidOut.failure();
    const StripLayout& layout = laidOut.value();

    const uint32_t background = ColourOfName(record.bj).value_or(kDefaultBrushColour);
    // The text is drawn unsmoothed in one colour on the background: a strip
    // of these two colours holds every pixel at one bit.
    platform::Bitmap strip =
        platform::Bitmap::TwoColour(layout.width, height, background, spec.color);
    if (strip.IsEmpty() && layout.width > 0 && height > 0)
        return core::Failure{"内存不足，无法画出宽 " + std::to_string(layout.width) + "、高 " +
                             std::to_string(height) + " 像素的文字条"};
    if (layout.kind == StripLayout::Kind::Run)
        DrawRun(strip, layout, spec, background);
    else
        DrawPieces(strip, layout, spec, background, measures);
    return std::optional<DrawnStrip>(
        DrawnStrip{std::move(strip), layout.tailWidth, layout.digitWidth});
}

void KeepStrip(DrawnStrip drawn, core::DHWenb& record, platform::Bitmap& into) {
    into = std::move(drawn.strip);
    record.tailWidth = static_cast<uint16_t>(drawn.tailWidth);
    if (drawn.digitWidth) record.digitWidth = static_cast<uint16_t>(*drawn.digitWidth);
}

core::Result<void> RenderSingleLine(core::DHWenb& record, int width, int height,
                                    const FontMeasures& measures, platform::Bitmap& into) {
    auto drawn = DrawSingleLine(record, width, height, measures);
    if (!drawn.ok()) return drawn.failure();
    if (drawn.value()) KeepStrip(*std::move(drawn).value(), record, into);
    return core::Done();
}

}  // namespace render
