#pragma once
// Number texts of the content records (sizes, spacings, offsets, target dates)
// converted as the renderers read them: a whole decimal number, or the
// conversion message the user is shown.

#include <string>

#include "core/project_xml_values.h"

namespace render {

core::Result<int> WholeNumber(const std::string& text);

}  // namespace render
