/*
 * Parses a decimal text with core::ParseIntValue, returning it as int or passing the failure on.
 */
#include "render/number_text.h"

#include <QString>

namespace render {

core::Result<int> WholeNumber(const std::string& text) {
    auto parsed = core::ParseIntValue(QString::fromStdString(text));
    if (!parsed.ok()) return parsed.failure();
    return static_cast<int>(parsed.value());
}

}  // namespace render
