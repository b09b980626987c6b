#include "render/static_text_renderer.h"

#include "platform/shapeable_text.h"

namespace render {

namespace {

// Texts placed farther than this from the window are left out: no glyph
// reaches the window from there, and their places would pass an int.
constexpr int64_t kFarOff = int64_t{1} << 30;

// x of each character of a line whose characters are `chars`, or one entry
// for the whole line; empty when the alignment draws nothing. A line whose
// width its alignment needs and that cannot be drawn is refused.
core::Result<std::vector<PlacedText>> PlaceLine(const std::string& line, int y,
                                                const StaticTextSettings& settings, int width,
                                                const FontMeasures& measures) {
    const std::vector<std::string> chars = Characters(line);
    const int m = static_cast<int>(chars.size());
    const int c = settings.charSpacing;
    std::vector<PlacedText> placed;
    const auto place = [&](int64_t x, const std::string& text) {
        if (x > -kFarOff && x < kFarOff) placed.push_back({static_cast<int>(x), y, text});
    };
    const auto run = [&](int64_t x0) {
        int64_t x = 0;
        for (const std::string& ch : chars) {
            place(x0 + x, ch);
            x += measures.Width(settings.font, ch) + c - 1;
        }
    };
    const std::string& a = settings.alignment;
    if (a == "左对齐") {
        run(0);
        return placed;
    }
    if (a != "右对齐" && a != "居中" && (a != "平分" || m == 0)) return placed;
    const std::optional<int64_t> lineTextWidth = measures.LongWidth(settings.font, line);
    if (!lineTextWidth) return core::Failure{UndrawableTextMessage()};
    if (a == "右对齐" || a == "居中") {
        const int64_t lineWidth = *lineTextWidth + int64_t{c - 1} * (m - 1);
        run(a == "右对齐" ? width - lineWidth : width / 2 - lineWidth / 2);
    } else if (*lineTextWidth >= width) {
        place(0, line);
    } else {
        const int cell = width / m;
        for (int j = 0; j < m; ++j)
            place(cell * j + cell / 2 - measures.Width(settings.font, chars[j]) / 2, chars[j]);
    }
    return placed;
}

}  // namespace

core::Result<std::vector<PlacedText>> StaticTextLayout(const std::vector<std::string>& lines,
                                                       const StaticTextSettings& settings,
                                                       int width, int height,
                                                       const FontMeasures& measures) {
    std::vector<PlacedText> placed;
    if (lines.empty()) return placed;
    const int n = static_cast<int>(lines.size());
    const int s = settings.lineSpacing;
    const int lineHeight = measures.Height(settings.font, lines.front());
    const int blockHeight = n * lineHeight + (n - 1) * (s - 1);
    const int top = height / 2 - blockHeight / 2;
    for (int k = 0; k < n; ++k) {
        const int y = top + k * (lineHeight + s - 1);
        auto line = PlaceLine(lines[k], y, settings, width, measures);
        if (!line.ok()) return line.failure();
        for (PlacedText& p : line.value()) placed.push_back(std::move(p));
    }
    return placed;
}

core::Result<void> RenderStaticText(core::JZWenb& record, int width, int height,
                                    const FontMeasures& measures, platform::Bitmap& picture) {
    if (record.stream.empty()) return core::Done();
    StaticTextSettings settings;
    NumberReader numbers;
    numbers.Read(record.hangj, settings.lineSpacing);
    numbers.Read(record.zij, settings.charSpacing);
    auto font = RecordFont(record.zit, record.dax, record.b, record.i, record.u, record.yans);
    if (numbers.Error()) return *numbers.Error();
    if (!font.ok()) return font.failure();
    settings.font = font.value();
    settings.alignment = record.duiq;

    const auto placed = StaticTextLayout(RecordLines(platform::ShapeableText(record.stream)),
                                         settings, width, height, measures);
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
