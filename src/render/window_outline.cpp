#include "render/window_outline.h"

#include "platform/canvas.h"

namespace render {

uint32_t OutlineColour(const std::string& name) {
    if (name == "蓝") return 0xFF0000;
    if (name == "红") return 0x0000FF;
    if (name == "绿") return 0x00FF00;
    return 0x00FFFF;
}

void DrawOutline(platform::Bitmap& picture, const std::string& style, const std::string& colour) {
    if (picture.IsEmpty() || style == "无") return;
    const int w = picture.Width();
    const int h = picture.Height();
    // Each path is one move-to and four line-tos; a line-to leaves its end
    // point out, so the closing corner is painted by the first segment.
    struct Path {
        int pen;
        int left, top, right, bottom;
    };
    const Path path = style == "单线"   ? Path{1, 0, 0, w - 1, h - 1}
                      : style == "双线" ? Path{2, 1, 1, w - 1, h - 1}
                                        : Path{3, 1, 1, w - 2, h - 2};
    platform::Canvas canvas(picture);
    canvas.SetPen(OutlineColour(colour), path.pen);
    canvas.MoveTo(path.left, path.top);
    canvas.LineTo(path.left, path.bottom);
    canvas.LineTo(path.right, path.bottom);
    canvas.LineTo(path.right, path.top);
    canvas.LineTo(path.left, path.top);
}

void DrawWindowBorder(core::Neir& window) {
    DrawOutline(window.image.picture, window.Biank, window.BiankColor);
}

}  // namespace render
