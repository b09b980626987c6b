/*
 * Cell texts and font property values pass between UTF-8, which the callers use, and GBK, which
 * the grid model stores. Each getter reads through tabledoc and decodes with platform::FromGbk,
 * and each setter encodes with platform::ToGbk before storing, so the model never sees UTF-8.
 */
#include "render/table_text.h"

#include "platform/gbk.h"
#include "tabledoc/grid_members.h"

namespace render {

std::string CellTextUtf8(const tabledoc::GridModel& model, int32_t row, int32_t column) {
    return platform::FromGbk(tabledoc::CellGetValue(model, row, column));
}

void SetCellTextUtf8(tabledoc::GridModel& model, int32_t row, int32_t column,
                     const std::string& utf8) {
    tabledoc::CellSetValue(model, row, column, platform::ToGbk(utf8));
}

std::string CellFontPropertyUtf8(const tabledoc::GridModel& model, int32_t row, int32_t column,
                                 const std::string& name) {
    return platform::FromGbk(tabledoc::CellGetTextFontProperty(model, row, column, name));
}

// Only the value is converted; the property name goes to the model as given.
void SetCellFontPropertyUtf8(tabledoc::GridModel& model, int32_t row, int32_t column,
                             const std::string& name, const std::string& utf8) {
    tabledoc::CellSetTextFontProperty(model, row, column, name, platform::ToGbk(utf8));
}

}  // namespace render
