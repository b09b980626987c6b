#pragma once
// The table editor's current border: one line colour, style and width for the
// whole table. The renderer takes it from the table's first data cell each time
// it draws, so it follows the document.

#include <cstdint>

namespace render {

struct TableBorder {
    uint32_t color = 0x00FFFF;  // TableBorderColor, 0x00BBGGRR, yellow
    int32_t style = 0;          // TableBorderStyle, 0 the solid line
    int32_t width = 1;          // TableBorderWidth, pixels
    bool operator==(const TableBorder&) const = default;
};

}  // namespace render
