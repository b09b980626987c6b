#include "render/static_text_renderer.h"

#include "platform/shapeable_text.h"

namespace render {

namespace {

// x of each character of a line whose characters are `chars`, or one entry
// for the whole line; empty when the alignment draws nothing.
std::vector<PlacedText> PlaceLine(const std::string& line, int y,
                                  const StaticTextSettings& settings, int width,
                                  const FontMeasures& measures) {
    const std::vector<std::string> chars = Characters(line);
    const int m = static_cast<int>(chars.size());
    const int c = settings.charSpacing;
    const int lineTextWidth = measures.Width(settings.font, line);
    std::vector<PlacedText> placed;
    const auto run = [&](int x0) {
        int x = 0;
        for (const std::string& ch : chars) {
            placed.push_back({x0 + x, y, ch});
            x += measures.Width(settings.font, ch) + c - 1;
        }
    };
    const std::string& a = settings.alignment;
    if (a == "左对齐") {
        run(0);
    } else if (a == "右对齐" || a == "居中") {
        const int lineWidth = lineTextWidth + (c - 1) * (m - 1);
        run(a == "右对齐" ? width - lineWidth : width / 2 - lineWidth / 2);
    } else if (a == "平分") {
        if (m == 0) return placed;
        if (lineTextWidth >= width) {
            placed.push_back({0, y, line});
            return placed;
        }
        const int cell = width / m;
        for (int j = 0; j < m; ++j)
            placed.push_back(
                {cell * j + cell / 2 - measures.Width(settings.font, chars[j]) / 2, y, chars[j]});
    }
    return placed;
}

}  // namespace

std::vector<PlacedText> StaticTextLayout(const std::vector<std::string>& lines,
                                         const StaticTextSettings& settings, int width, int height,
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
        for (PlacedText& p : PlaceLine(lines[k], y, settings, width, measures))
            placed.push_back(std::move(p));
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
    picture.SetSize(width, height);
    platform::Canvas canvas(picture);
    canvas.SetBrush(ColourOfName(record.bj).value_or(kDefaultBrushColour));
    canvas.FillRect({0, 0, width, height});
    canvas.SetFont(settings.font);
    // Opaque: each character's cell takes the background with its glyph.
    DrawPlacedTexts(canvas, placed);
    return core::Done();
}

}  // namespace render
