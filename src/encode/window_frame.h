#pragma once
// Window frames as card pixels: a ring of 1, 2 or 3 pixels along the inside
// edge of a window rectangle, drawn into the picture about to be encoded.
// The ring is filled directly, clipped to the picture.

#include <cstdint>
#include <string>

#include "core/window_records.h"
#include "platform/bitmap.h"

namespace encode {

struct FrameStyle {
    int width = 0;        // 0: no frame
    uint32_t colour = 0;  // 0x00BBGGRR
};

// Style by the window's 边框 text and colour text. blueShows: the screen
// picture of the clock windows draws "蓝" as blue; the window pictures of the
// program compiler leave a blue-framed window without a frame.
FrameStyle FrameStyleOf(const std::string& biank, const std::string& biankColor, bool blueShows);

// Fills the ring of style.width pixels inside (x, y, w, h).
void PaintFrameRing(platform::Bitmap& picture, int x, int y, int w, int h, const FrameStyle& style);

// The window's frame around (x, y, w, h) of a screen-size picture.
void PaintScreenWindowFrame(const std::string& biank, const std::string& biankColor, int x, int y,
                            int w, int h, platform::Bitmap& screen);
// The window's frame along the edges of a picture of the window's own size
// (or of the window's rectangle inside a larger picture).
void PaintWindowPictureFrame(const std::string& biank, const std::string& biankColor,
                             platform::Bitmap& picture);
void PaintWindowPictureFrameAt(const std::string& biank, const std::string& biankColor, int x,
                               int y, int w, int h, platform::Bitmap& picture);

// The same for a window record: its frame around its rectangle on a screen
// picture (blue shows), and along the edges of its own picture (a blue frame
// is left out).
void PaintScreenWindowBorder(const core::Neir& window, platform::Bitmap& screen);
void PaintWindowBitmapBorder(const core::Neir& window, platform::Bitmap& picture);

}  // namespace encode
