/*
 * Describes a window for the offline file. Its rectangle is drawn black on a white screen-sized
 * picture, that picture is encoded with the screen's own plane layout, and the row masks are read
 * from the red plane. The column bounds come from the window's position and the model family.
 */
#include "encode/offline_window.h"

#include "encode/plane_encoder.h"
#include "encode/plane_layout.h"

namespace encode {

std::vector<uint8_t> WindowRowMasksOf(const core::Scrn& screen, const core::Neir& window) {
    const auto layout = ChoosePlaneLayout(screen.Type, screen.MS, screen.SM, screen.ZL);
    // An unknown layout or a screen without area yields an empty mask list.
    if (!layout || screen.w <= 0 || screen.h <= 0) return {};
    platform::Bitmap picture(screen.w, screen.h);
    picture.Fill(0xFFFFFF);
    // The bounds clip the rectangle to the screen, so a window partly off screen marks only its
    // visible part.
    for (int y = std::max(window.y, 0); y < std::min(window.y + window.h, screen.h); ++y)
        for (int x = std::max(window.x, 0); x < std::min(window.x + window.w, screen.w); ++x)
            picture.SetPixel(x, y, 0x000000);
    const auto size = static_cast<std::size_t>(layout->PlaneSize(screen.w));
    std::vector<uint8_t> red(size, 0), green(size, 0);
    if (!EncodePlanes(picture, *layout, red, green)) return {};
    // Only the red plane is handed on; green is not read.
    const PagePlanes planes{red.data(), nullptr, size, screen.w};
    const bool older = ModelFamilyOf(screen.Type) == ModelFamily::Older;
    return RowMaskBytes(older, screen.SM, screen.ZL, layout->bandHeight, window.x, planes);
}

WindowDescriptor DescribeWindow(const core::Scrn& screen, const core::Neir& window,
                                uint8_t kindCode, uint32_t stripWidth, uint16_t digitWidth) {
    const bool older = ModelFamilyOf(screen.Type) == ModelFamily::Older;
    WindowDescriptor d;
    d.columnBounds = ColumnBounds(older, screen.ZL, window.x, window.w, window.y);
    d.rowMasks = WindowRowMasksOf(screen, window);
    d.kind = kindCode;
    // The height keeps only its low byte, so 300 becomes 44.
    d.height = static_cast<uint8_t>(window.h & 0xFF);
    d.width = static_cast<uint16_t>(window.w);
    d.stripWidth = stripWidth;
    d.digitWidth = digitWidth;
    return d;
}

}  // namespace encode
