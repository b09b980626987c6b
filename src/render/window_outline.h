#pragma once
// A window's outline on its preview image, drawn after every rendering so the
// user sees where the window lies on the screen.

#include <cstdint>
#include <string>

#include "core/picture_store.h"
#include "core/window_records.h"
#include "platform/bitmap.h"

namespace render {

// Colour of an outline colour name as 0x00BBGGRR: "蓝" blue, "红" red, "绿"
// green, any other name yellow.
uint32_t OutlineColour(const std::string& name);

// Draws the outline given by a style ("无" nothing, "单线" one pixel on the
// edge, "双线" two pixels, any other text three pixels inset by one) and a
// colour name onto `picture`, whose size is the window's. An empty picture
// gets nothing.
void DrawOutline(platform::Bitmap& picture, const std::string& style, const std::string& colour);

// The outline of `window` (its `Biank` and `BiankColor`) on its preview image;
// without a store, on the program document's.
void DrawWindowBorder(core::PictureStore& pictures, const core::Neir& window);
void DrawWindowBorder(const core::Neir& window);

}  // namespace render
