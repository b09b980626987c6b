#pragma once
// Text measures as the renderers take them: the canvas's font metrics in the
// program, fixed widths in layout tests.

#include <QSize>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/canvas.h"
#include "platform/fonts.h"

namespace render {

// A text measured for both its width and its drawing.
struct LineMeasure {
    std::optional<int64_t> width;  // as LongWidth gives it
    // What a canvas draws the text from, kept by the canvas's measures so
    // that a long text is not cut and measured again to be drawn; none from
    // other measures, whose text the canvas measures as it draws it.
    std::optional<platform::MeasuredLine> line;
};

class FontMeasures {
  public:
    virtual ~FontMeasures() = default;
    // Width and height of `utf8` in `font`: an empty text is 0 wide and one
    // line high.
    virtual QSize Extent(const platform::FontSpec& font, std::string_view utf8) const = 0;

    int Width(const platform::FontSpec& font, std::string_view utf8) const {
        return Extent(font, utf8).width();
    }
    int Height(const platform::FontSpec& font, std::string_view utf8) const {
        return Extent(font, utf8).height();
    }
    // The width of a text of any length, which an int may not hold; none for
    // one that cannot be drawn (past Qt's reach with no sound cut, see
    // platform/text_parts.h). The fixed widths of layout tests fit an int.
    virtual std::optional<int64_t> LongWidth(const platform::FontSpec& font,
                                             std::string_view utf8) const {
        return Width(font, utf8);
    }
    virtual LineMeasure Line(const platform::FontSpec& font, std::string_view utf8) const {
        return {LongWidth(font, utf8), std::nullopt};
    }
};

// The measures a canvas takes with the same font: the installed faces through
// Qt's font metrics.
class CanvasFontMeasures final : public FontMeasures {
  public:
    QSize Extent(const platform::FontSpec& font, std::string_view utf8) const override;
    std::optional<int64_t> LongWidth(const platform::FontSpec& font,
                                     std::string_view utf8) const override;
    LineMeasure Line(const platform::FontSpec& font, std::string_view utf8) const override;
};

}  // namespace render
