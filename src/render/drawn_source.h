#pragma once
// What a one-record window's picture is drawn from, spelled as one string:
// every field its renderer reads and the window's size. Two records that read
// the same draw the same picture, so a picture noted with the string of the
// record as it is now may be taken again instead of drawn anew.

#include <string>

#include "core/window_records.h"

namespace render {

// The single-line text's strip: its text, font, colours, effect and offset.
// Empty for a window of another kind.
std::string SingleLineSource(const core::Neir& window);

// The static text's picture: its text, font, colours, spacing and alignment.
// Empty for a window of another kind.
std::string StaticTextSource(const core::Neir& window);

}  // namespace render
