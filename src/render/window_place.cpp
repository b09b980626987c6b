/*
 * Moves and resizes a window. Its record takes the whole rectangle and its preview image takes the
 * corner. Only a change of size clears the image to black and redraws the outline.
 */
#include "render/window_place.h"

#include "render/window_outline.h"

namespace render {

void PlaceWindow(core::PictureStore& pictures, core::Neir& window, const core::WindowRect& rect) {
    window.x = rect.left;
    window.y = rect.top;
    window.w = rect.width;
    window.h = rect.height;
    core::PreviewImage& image = pictures.Window(window);
    image.left = rect.left;
    image.top = rect.top;
    platform::Bitmap& picture = image.picture;
    if (picture.Width() == rect.width && picture.Height() == rect.height) return;
    picture.SetSize(rect.width, rect.height);
    picture.Fill(0);
    DrawWindowBorder(pictures, window);
}

}  // namespace render
