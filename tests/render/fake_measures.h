#pragma once
// Text measures with fixed widths for layout tables: every character below
// 128 is `narrow` wide, every other `wide`, every text `height` high; whole
// texts may be given their own width.

#include <QString>
#include <map>
#include <string>

#include "render/font_measures.h"

namespace testsupport {

class FakeMeasures final : public render::FontMeasures {
  public:
    int narrow = 8;
    int wide = 16;
    int height = 16;
    std::map<std::string, int> widths;

    QSize Extent(const platform::FontSpec&, std::string_view utf8) const override {
        const std::string text(utf8);
        if (const auto it = widths.find(text); it != widths.end()) return {it->second, height};
        int width = 0;
        for (const char32_t c : QString::fromStdString(text).toUcs4())
            width += c < 128 ? narrow : wide;
        return {width, height};
    }
};

}  // namespace testsupport
