#pragma once
// The table renderer: a table drawn at its own column widths and row heights
// (one pixel per LED), centred in a window of W x H, cut into pages of whole
// rows stacked vertically. Only the columns that fit the width are drawn, on
// every page. A row taller than the window goes alone on a page of its own,
// drawn from the top and cut at the bottom; a window 0 high or 0 wide gives
// no page. Of a cell only its text, back colour, text colour and font size
// are drawn: every text is one line centred in its cell, in the CJK face.
//
// The pages take at most the pixels of a rendered text; the rows past the
// last page kept are not drawn. Only what can show is looked at: the columns
// that fit, the rows of the pages kept and, of those, the cells with an
// inside to fill, and the merged blocks of the cells the document holds. So
// a table's cost follows the cells its pages show, whatever its row and
// column counts.

#include <cstdint>
#include <string>
#include <variant>

#include "core/document_limits.h"
#include "core/result.h"
#include "platform/bitmap.h"
#include "render/table_border.h"
#include "tabledoc/grid_model.h"

namespace render {

struct TablePages {
    platform::Bitmap pages;  // W x (page count x H); empty when there is no page
    int32_t pageCount = 0;
    TableBorder border;  // the border the lines were drawn with
};

// `current` is the editor's border, kept when the first data cell has none.
// Fails with the conversion message of a bad "fontsize" of a cell drawn, or
// when the pages together pass `maxPixels` ("表格有 N 页，共 P 像素，超过 M
// 像素"): no page is dropped unsaid. One page is drawn whatever its size.
core::Result<TablePages> RenderTablePages(const tabledoc::GridModel& model, int width, int height,
                                          const TableBorder& current,
                                          int64_t maxPixels = core::kProjectPixelBudget);

// The point size a cell's "fontsize" text gives: the default cell font's size
// when empty, none when the text is not a whole decimal number.
core::Result<int> TableFontSize(const std::string& fontsize);
// The largest size a cell's text is drawn at; a larger one is drawn at it.
inline constexpr int kMaxTableFontPoints = 1000;

// The default cell font's size in points (a height of 12 pixels at 96 dpi).
inline constexpr int kDefaultTableFontPoints = 9;

}  // namespace render
