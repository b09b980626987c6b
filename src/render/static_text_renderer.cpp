#include "render/static_text_renderer.h"

#include <algorithm>
#include <unordered_map>

#include "platform/shapeable_text.h"

namespace render {

namespace {

// Texts placed farther than this from the window are left out: no glyph
// reaches the window from there, and their places would pass an int.
constexpr int64_t kFarOff = int64_t{1} << 30;

// The widths of the characters one layout meets: a long text repeats few
// characters many times, and each measure is costly.
class CharacterWidths {
  public:
    CharacterWidths(const FontMeasures& measures, const platform::FontSpec& font)
        : measures_(measures), font_(font) {}

    int operator()(const std::string& ch) {
        const auto [at, fresh] = widths_.try_emplace(ch, 0);
        if (fresh) at->second = measures_.Width(font_, ch);
        return at->second;
    }

  private:
    const FontMeasures& measures_;
    const platform::FontSpec& font_;
    std::unordered_map<std::string, int> widths_;
};

// Where the window's texts are placed: `width` wide, and `reach` pixels on
// every side where a glyph placed there may still reach into the window (a
// line's height: no glyph overhangs its cell by that much).
struct Reach {
    int width = 0;
    int64_t reach = 0;

    bool Within(int64_t x, int64_t w) const {
        return x + w + reach > 0 && x < width + reach && x > -kFarOff && x < kFarOff;
    }
};

size_t CountCharacters(std::string_view line) {
    size_t m = 0;
    ForEachCharacter(line, [&](const std::string&) { return ++m > 0; });
    return m;
}

// x of each character of a line that reaches the window, or one entry for the
// whole line; empty when the alignment draws nothing. A line whose width its
// alignment needs and that cannot be drawn is refused. Characters that stay
// out of the window are passed over, and once the characters only move right
// (no negative spacing), the rest of the line is not walked.
core::Result<std::vector<PlacedText>> PlaceLine(std::string_view line, int y,
                                                const StaticTextSettings& settings,
                                                const Reach& window, const FontMeasures& measures,
                                                CharacterWidths& widths) {
    const int c = settings.charSpacing;
    const int width = window.width;
    std::vector<PlacedText> placed;
    const auto run = [&](int64_t x0) {
        int64_t x = 0;
        ForEachCharacter(line, [&](const std::string& ch) {
            if (c >= 1 && x0 + x >= width + window.reach) return false;
            const int w = widths(ch);
            if (window.Within(x0 + x, w)) placed.push_back({static_cast<int>(x0 + x), y, ch});
            x += w + c - 1;
            return true;
        });
    };
    const std::string& a = settings.alignment;
    if (a == "左对齐") {
        run(0);
        return placed;
    }
    if (a != "右对齐" && a != "居中" && a != "平分") return placed;
    const int m = static_cast<int>(CountCharacters(line));
    if (a == "平分" && m == 0) return placed;
    const std::optional<int64_t> lineTextWidth = measures.LongWidth(settings.font, line);
    if (!lineTextWidth) return core::Failure{UndrawableTextMessage()};
    if (a == "右对齐" || a == "居中") {
        const int64_t lineWidth = *lineTextWidth + int64_t{c - 1} * (m - 1);
        run(a == "右对齐" ? width - lineWidth : width / 2 - lineWidth / 2);
    } else if (*lineTextWidth >= width) {
        placed.push_back({0, y, std::string(line)});
    } else {
        const int cell = width / m;
        int j = 0;
        ForEachCharacter(line, [&](const std::string& ch) {
            placed.push_back({cell * j++ + cell / 2 - widths(ch) / 2, y, ch});
            return true;
        });
    }
    return placed;
}

std::string FirstCharacter(std::string_view text) {
    std::string first;
    ForEachCharacter(text, [&](const std::string& ch) {
        first = ch;
        return false;
    });
    return first;
}

// Lays out `count` lines whose first is `first`; `eachLine` gives them in
// order to a function that says whether more are wanted. Lines that stay out
// of the window are passed over, unmeasured.
template <class EachLine>
core::Result<std::vector<PlacedText>> LayOutLines(size_t count, std::string_view first,
                                                  EachLine eachLine,
                                                  const StaticTextSettings& settings, int width,
                                                  int height, const FontMeasures& measures) {
    std::vector<PlacedText> placed;
    if (count == 0) return placed;
    const auto n = static_cast<int64_t>(count);
    const int s = settings.lineSpacing;
    // Every text of a font is one line high: the first line's first character
    // gives the height without the whole of a long line measured.
    const int lineHeight = measures.Height(settings.font, FirstCharacter(first));
    const int64_t step = int64_t{lineHeight} + s - 1;
    const int64_t blockHeight = n * lineHeight + (n - 1) * (s - 1);
    const int64_t top = height / 2 - blockHeight / 2;
    const Reach window{width, std::max(lineHeight, 1)};
    CharacterWidths widths(measures, settings.font);
    std::optional<core::Failure> failure;
    int64_t k = 0;
    eachLine([&](std::string_view line) {
        const int64_t y = top + k++ * step;
        // With lines moving down, none after one below the window reaches it.
        if (step > 0 && y >= height + window.reach) return false;
        if (y + lineHeight + window.reach <= 0 || y >= height + window.reach || y <= -kFarOff ||
            y >= kFarOff)
            return true;
        auto texts = PlaceLine(line, static_cast<int>(y), settings, window, measures, widths);
        if (!texts.ok()) {
            failure = texts.failure();
            return false;
        }
        for (PlacedText& p : texts.value()) placed.push_back(std::move(p));
        return true;
    });
    if (failure) return *failure;
    return placed;
}

// The lines of a text as RecordLines splits them, given one by one.
size_t CountLines(std::string_view text) {
    const auto breaks = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    return breaks + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

template <class Take>
void ForEachLine(std::string_view text, Take take) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        size_t end = lf == std::string_view::npos ? text.size() : lf;
        if (lf != std::string_view::npos && end > start && text[end - 1] == '\r') --end;
        if (!take(text.substr(start, end - start)) || lf == std::string_view::npos) return;
        start = lf + 1;
    }
}

std::string_view FirstLine(std::string_view text) {
    std::string_view first;
    ForEachLine(text, [&](std::string_view line) {
        first = line;
        return false;
    });
    return first;
}

}  // namespace

core::Result<std::vector<PlacedText>> StaticTextLayout(const std::vector<std::string>& lines,
                                                       const StaticTextSettings& settings,
                                                       int width, int height,
                                                       const FontMeasures& measures) {
    const auto each = [&](const auto& take) {
        for (const std::string& line : lines)
            if (!take(line)) return;
    };
    return LayOutLines(lines.size(), lines.empty() ? std::string_view() : lines.front(), each,
                       settings, width, height, measures);
}

core::Result<void> RenderStaticText(core::JZWenb& record, int width, int height,
                                    const FontMeasures& measures, platform::Bitmap& picture) {
    if (record.stream.empty()) return core::Done();
    StaticTextSettings settings;
    NumberReader numbers;
    numbers.Read("行距", record.hangj, settings.lineSpacing);
    numbers.Read("字距", record.zij, settings.charSpacing);
    auto font = RecordFont(record.zit, record.dax, record.b, record.i, record.u, record.yans);
    if (numbers.Error()) return *numbers.Error();
    if (!font.ok()) return font.failure();
    settings.font = font.value();
    settings.alignment = record.duiq;

    // A long text is walked line by line: only the lines the window shows are
    // laid out.
    const std::string text = platform::ShapeableText(record.stream);
    const auto each = [&](const auto& take) { ForEachLine(text, take); };
    const auto placed =
        LayOutLines(CountLines(text), FirstLine(text), each, settings, width, height, measures);
    if (!placed.ok()) return placed.failure();
    picture.SetSize(width, height);
    platform::Canvas canvas(picture);
    canvas.SetBrush(ColourOfName(record.bj).value_or(kDefaultBrushColour));
    canvas.FillRect({0, 0, width, height});
    canvas.SetFont(settings.font);
    // Opaque: each character's cell takes the background with its glyph.
    DrawPlacedTexts(canvas, placed.value());
    return core::Done();
}

}  // namespace render
