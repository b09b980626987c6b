#include "render/number_text.h"

#include <QString>

namespace render {

std::variant<int, core::ValueError> WholeNumber(const std::string& text) {
    auto parsed = core::ParseIntValue(QString::fromStdString(text));
    if (auto* error = std::get_if<core::ValueError>(&parsed)) return *error;
    return static_cast<int>(std::get<int32_t>(parsed));
}

}  // namespace render
