#pragma once
// Small windows and pages for the effect tests.

#include "core/project_document.h"
#include "core/window_records.h"
#include "platform/bitmap.h"

namespace effecttest {

// Every pixel its own value: blue 0x80, green y, red x (sizes below 256).
inline platform::Bitmap NumberedPage(int w, int h) {
    platform::Bitmap page(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) page.SetPixel(x, y, 0x800000u | (y & 0xFF) << 8 | (x & 0xFF));
    return page;
}

inline platform::Bitmap Flat(int w, int h, uint32_t colour) {
    platform::Bitmap b(w, h);
    b.Fill(colour);
    return b;
}

// The store the steps draw into when their target names none.
inline core::PictureStore& Pictures() {
    return core::ProgramDocument().Pictures();
}

// Makes `window` a window at (left, top) of w x h whose image shows `old`.
inline void Window(core::Neir& window, int w, int h, uint32_t old,
                   const std::string& outline = "无", int left = 0, int top = 0) {
    window.typet = "图文";
    window.Biank = outline;
    window.BiankColor = "红";
    window.x = left, window.y = top, window.w = w, window.h = h;
    core::PreviewImage& image = Pictures().Window(window);
    image.left = left;
    image.top = top;
    image.picture = Flat(w, h, old);
}

// The window's preview image.
inline platform::Bitmap& Image(const core::Neir& window) {
    return Pictures().Window(window).picture;
}

inline bool SameImage(const platform::Bitmap& a, const platform::Bitmap& b) {
    return a.Image() == b.Image();
}

}  // namespace effecttest
