#include "render/window_place.h"

#include "render/window_outline.h"

namespace render {

void PlaceWindow(core::Neir& window, const core::WindowRect& rect) {
    window.x = rect.left;
    window.y = rect.top;
    window.w = rect.width;
    window.h = rect.height;
    window.image.left = rect.left;
    window.image.top = rect.top;
    platform::Bitmap& picture = window.image.picture;
    if (picture.Width() == rect.width && picture.Height() == rect.height) return;
    picture.SetSize(rect.width, rect.height);
    picture.Fill(0);
    DrawWindowBorder(window);
}

}  // namespace render
