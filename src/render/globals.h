#pragma once
// Process-wide state of the renderers, read only by their text-shaped entry
// points; the renderers themselves take it as parameters.

#include <cstdint>

#include "render/table_border.h"

namespace render {

// The table editor's current border (one for every table).
extern uint32_t TableBorderColor;
extern uint8_t TableBorderStyle;
extern uint8_t TableBorderWidth;

TableBorder CurrentTableBorder();
void SetCurrentTableBorder(const TableBorder& border);

}  // namespace render
