#pragma once
// Cell texts and font properties in UTF-8, as the program shows and types
// them; the document holds them in its code page (GBK).

#include <cstdint>
#include <string>

#include "tabledoc/grid_model.h"

namespace render {

std::string CellTextUtf8(const tabledoc::GridModel& model, int32_t row, int32_t column);
void SetCellTextUtf8(tabledoc::GridModel& model, int32_t row, int32_t column,
                     const std::string& utf8);
std::string CellFontPropertyUtf8(const tabledoc::GridModel& model, int32_t row, int32_t column,
                                 const std::string& name);
void SetCellFontPropertyUtf8(tabledoc::GridModel& model, int32_t row, int32_t column,
                             const std::string& name, const std::string& utf8);

}  // namespace render
