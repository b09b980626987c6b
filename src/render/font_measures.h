#pragma once
// Text measures as the renderers take them: the canvas's font metrics in the
// program, fixed widths in layout tests.

#include <QSize>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/fonts.h"

namespace render {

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
};

// The measures a canvas takes with the same font: the installed faces through
// Qt's font metrics.
class CanvasFontMeasures final : public FontMeasures {
  public:
    QSize Extent(const platform::FontSpec& font, std::string_view utf8) const override;
    std::optional<int64_t> LongWidth(const platform::FontSpec& font,
                                     std::string_view utf8) const override;
};

}  // namespace render
