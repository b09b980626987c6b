#pragma once
// Text measures as the renderers take them: the canvas's font metrics in the
// program, fixed widths in layout tests.

#include <QSize>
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
};

// The measures a canvas takes with the same font: the installed faces through
// Qt's font metrics.
class CanvasFontMeasures final : public FontMeasures {
  public:
    QSize Extent(const platform::FontSpec& font, std::string_view utf8) const override;
};

}  // namespace render
