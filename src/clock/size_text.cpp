/*
 * Converts a size text with the project's integer parser, giving the whole number or the parser's
 * error message.
 */
#include "clock/size_text.h"

#include <QString>

#include "core/project_xml_values.h"

namespace clocks {

std::variant<int, std::string> SizeValue(const std::string& text) {
    auto value = core::ParseIntValue(QString::fromStdString(text));
    if (const auto* error = std::get_if<core::ValueError>(&value)) return error->message;
    return std::get<int32_t>(value);
}

}  // namespace clocks
