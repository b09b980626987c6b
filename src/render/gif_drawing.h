#pragma once
// Draws an animated GIF into a bitmap frame by frame, each frame stretched
// over the whole bitmap, as a quick look at what the animation holds. The
// frame delays play no part; the last frame stays in the bitmap.

#include <functional>
#include <string>

#include "platform/bitmap.h"

namespace render {

// The number of frames drawn; 0 (the bitmap unchanged) when the file is no
// readable GIF or one MayDecodeGif refuses. `afterFrame` runs after each
// frame, so a view can show it.
int DrawGifFramesStretched(const std::string& gifPath, platform::Bitmap& image,
                           const std::function<void()>& afterFrame = {});

}  // namespace render
