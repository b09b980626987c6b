/*
 * Draws a window's outline onto its preview image in the picture store, with the colour and pen
 * width taken from the window's outline colour name and style. DrawWindowBorder looks up the
 * window's image, and DrawOutline paints one closed rectangle path on it.
 */
#include "render/window_outline.h"

#include "core/project_document.h"
#include "core/record_texts.h"
#include "platform/canvas.h"

namespace render {

using namespace core::texts;

uint32_t OutlineColour(const std::string& name) {
    if (name == kColourBlue) return 0xFF0000;
    if (name == kColourRed) return 0x0000FF;
    if (name == kColourGreen) return 0x00FF00;
    // Every unlisted name, an empty one included, gives yellow.
    return 0x00FFFF;
}

void DrawOutline(platform::Bitmap& picture, const std::string& style, const std::string& colour) {
    if (picture.IsEmpty() || style == kOutlineNone) return;
    const int w = picture.Width();
    const int h = picture.Height();
    // Each path is one move-to and four line-tos; a line-to leaves its end
    // point out, so the closing corner is painted by the first segment.
    struct Path {
        int pen;
        int left, top, right, bottom;
    };
    // Example for a 10x6 picture: single is a 1-pixel pen on the rectangle from (0,0) to (9,5).
    // Double is a 2-pixel pen from (1,1) to (9,5). Any other style is a 3-pixel pen from (1,1) to
    // (8,4).
    const Path path = style == kOutlineSingle   ? Path{1, 0, 0, w - 1, h - 1}
                      : style == kOutlineDouble ? Path{2, 1, 1, w - 1, h - 1}
                                                : Path{3, 1, 1, w - 2, h - 2};
    // The canvas draws straight into the picture's pixels, so the outline lands on whatever
    // content is already there.
    platform::Canvas canvas(picture);
    canvas.SetPen(OutlineColour(colour), path.pen);
    canvas.MoveTo(path.left, path.top);
    canvas.LineTo(path.left, path.bottom);
    canvas.LineTo(path.right, path.bottom);
    canvas.LineTo(path.right, path.top);
    canvas.LineTo(path.left, path.top);
}

void DrawWindowBorder(core::PictureStore& pictures, const core::Neir& window) {
    DrawOutline(pictures.Window(window).picture, window.Biank, window.BiankColor);
}

void DrawWindowBorder(const core::Neir& window) {
    DrawWindowBorder(core::ProgramDocument().Pictures(), window);
}

}  // namespace render
