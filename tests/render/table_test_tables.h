#pragma once
// Tables built in code for the renderer and editor tests, as the editor makes
// them: black cells, yellow text, a yellow 1-pixel border.

#include <QGuiApplication>
#include <string>
#include <vector>

#include "../support/qt_app.h"
#include "platform/bitmap.h"
#include "platform/fonts.h"
#include "render/table_document.h"
#include "render/table_text.h"
#include "tabledoc/grid_members.h"

namespace rendertest {

inline void EnsureFonts() {
    testsupport::EnsureQtApp<QGuiApplication>();
    static const bool installed = [] {
        platform::InstallFontSubstitutions();
        return true;
    }();
    (void)installed;
}

// A table of the given data column widths and data row heights.
inline tabledoc::GridModel TableOf(const std::vector<int>& widths,
                                   const std::vector<int>& heights) {
    tabledoc::GridModel m = render::NewTableGrid({}).Model();
    tabledoc::RowSetCount(m, static_cast<int32_t>(heights.size()) + 1);
    tabledoc::ColumnSetCount(m, static_cast<int32_t>(widths.size()) + 1);
    for (size_t c = 0; c < widths.size(); ++c)
        tabledoc::ColumnSetWidth(m, static_cast<int32_t>(c) + 1, widths[c]);
    for (size_t r = 0; r < heights.size(); ++r)
        tabledoc::RowSetHeight(m, static_cast<int32_t>(r) + 1, heights[r]);
    render::ApplyEditorGridDefaults(m, {});
    return m;
}

// The bitmap's pixels of one colour.
inline int CountColour(const platform::Bitmap& b, uint32_t colour, int top = 0, int bottom = -1) {
    int n = 0;
    if (bottom < 0) bottom = b.Height();
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == colour ? 1 : 0;
    return n;
}

}  // namespace rendertest
