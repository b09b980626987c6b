/*
 * Places a window's preview image at the record's position and, only on a size mismatch, resizes
 * it, clears it to 0 and draws the window border.
 */
#include "ui/preview_image_size.h"

#include "render/window_outline.h"

namespace ui {

core::PreviewImage& SizePreviewImage(core::PictureStore& pictures, const core::Neir& window) {
    core::PreviewImage& image = pictures.Window(window);
    image.left = window.x;
    image.top = window.y;
    platform::Bitmap& picture = image.picture;
    if (picture.Width() == window.w && picture.Height() == window.h) return image;
    picture.SetSize(window.w, window.h);
    picture.Fill(0);
    render::DrawWindowBorder(pictures, window);
    return image;
}

}  // namespace ui
