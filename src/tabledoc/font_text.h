#pragma once
// The font text of a cell: the grid's XML notation of a font, one `font`
// element whose attributes hold the properties the table editor sets
// ("fontname", "fontsize", "weight", "italic", "underline") and the others the
// notation knows ("charset", "orientation", "strikeout"). Values are texts in
// the grid's code page, carried as they are.

#include <optional>
#include <string>
#include <string_view>

#include "tabledoc/font_record.h"

namespace tabledoc {

// The value of one property of a font text; none when the text does not hold
// it (an empty or unreadable text holds nothing).
std::optional<std::string> FontTextProperty(std::string_view fontText, std::string_view name);

// The font text with one property set, the others kept; properties are written
// in the notation's order, then any others in the order they were found.
std::string WithFontTextProperty(std::string_view fontText, std::string_view name,
                                 std::string_view value);

// The property of a font text a font gives: its face name, its size in points
// at 96 dots per inch, "FW_BOLD" or "FW_NORMAL", "1" or "0" for the switches;
// "" for a name the notation does not know.
std::string FontRecordProperty(const FontRecord& font, std::string_view name);

}  // namespace tabledoc
