#include "render/globals.h"

#include <algorithm>

namespace render {

uint32_t TableBorderColor = 0x00FFFF;
uint8_t TableBorderStyle = 0;
uint8_t TableBorderWidth = 1;

TableBorder CurrentTableBorder() {
    return {TableBorderColor, TableBorderStyle, TableBorderWidth};
}

void SetCurrentTableBorder(const TableBorder& border) {
    TableBorderColor = border.color;
    TableBorderStyle = static_cast<uint8_t>(std::clamp(border.style, 0, 255));
    TableBorderWidth = static_cast<uint8_t>(std::clamp(border.width, 0, 255));
}

}  // namespace render
