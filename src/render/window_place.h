#pragma once
// A window given a new place on the screen: its record and its preview image
// follow the rectangle.

#include "core/picture_store.h"
#include "core/window_placement.h"
#include "core/window_records.h"

namespace render {

// The window takes the rectangle: its position and size, and its preview
// image's corner. A size that differs from the image's makes the image black
// with the window's outline until the content is drawn again; a move keeps
// the content.
void PlaceWindow(core::PictureStore& pictures, core::Neir& window, const core::WindowRect& rect);

}  // namespace render
