/*
 * Pixel steps on bitmaps of three bytes per pixel, with pixel x at byte x*3 of Bitmap::Row. The
 * steps are a clipped rectangle copy, a nearest-pixel stretch and a colour key. Each works row by
 * row and writes only pixels inside both the target and the given area.
 */
#include "compile/page_pictures.h"

#include <QImage>
#include <algorithm>
#include <cstring>

namespace compile {

void CopyArea(const platform::Bitmap& source, int sx, int sy, int w, int h,
              platform::Bitmap& target, int tx, int ty) {
    // Clip against the source, then against the target, moving both origins.
    const auto clip = [&](int& from, int& to, int& size, int fromLimit, int toLimit) {
        // A negative source origin shrinks the size by the overshoot and moves the target origin
        // by the same amount. For example, from -5, to 10, size 20 becomes from 0, to 15, size 15.
        if (from < 0) {
            size += from;
            to -= from;
            from = 0;
        }
        if (to < 0) {
            size += to;
            from -= to;
            to = 0;
        }
        // What is left is cut to fit both bitmaps. A result of zero or less is caught by the check
        // below.
        size = std::min({size, fromLimit - from, toLimit - to});
    };
    clip(sx, tx, w, source.Width(), target.Width());
    clip(sy, ty, h, source.Height(), target.Height());
    if (w <= 0 || h <= 0) return;
    for (int row = 0; row < h; ++row) {
        const auto from = source.Row(sy + row).subspan(static_cast<size_t>(sx) * 3);
        auto to = target.Row(ty + row).subspan(static_cast<size_t>(tx) * 3);
        std::memcpy(to.data(), from.data(), static_cast<size_t>(w) * 3);
    }
}

void StretchInto(const platform::Bitmap& source, platform::Bitmap& target, const Area& area) {
    if (source.IsEmpty() || area.w <= 0 || area.h <= 0) return;
    const int sw = source.Width();
    const int sh = source.Height();
    for (int y = 0; y < area.h; ++y) {
        const int ty = area.y + y;
        // Out-of-range target rows and columns are skipped one by one instead of clipped in
        // advance. The source position therefore stays relative to the whole area.
        if (ty < 0 || ty >= target.Height()) continue;
        // The source row is y*sh/area.h, computed in 64 bits. With sh 10 and area.h 40, target
        // rows 0-3 take source row 0 and rows 4-7 take row 1.
        const auto from = source.Row(static_cast<int>(static_cast<int64_t>(y) * sh / area.h));
        auto to = target.Row(ty);
        for (int x = 0; x < area.w; ++x) {
            const int tx = area.x + x;
            if (tx < 0 || tx >= target.Width()) continue;
            const auto sx = static_cast<size_t>(static_cast<int64_t>(x) * sw / area.w) * 3;
            std::memcpy(&to[static_cast<size_t>(tx) * 3], &from[sx], 3);
        }
    }
}

void ApplyColourKey(const std::string& key, platform::Bitmap& picture, const Area& area) {
    const bool white = key == "白色";
    const bool black = key == "黑色";
    if (!white && !black) return;
    // The area is clamped to the picture's bounds first.
    const int x0 = std::max(area.x, 0);
    const int x1 = std::min(area.x + area.w, picture.Width());
    const int y0 = std::max(area.y, 0);
    const int y1 = std::min(area.y + area.h, picture.Height());
    for (int y = y0; y < y1; ++y) {
        uint8_t* p = picture.Row(y).data() + static_cast<size_t>(x0) * 3;
        for (int x = x0; x < x1; ++x, p += 3) {
            // 0x80 meets both tests, so a pixel of 0x80, 0x80, 0x80 is changed by either key.
            if (white && p[0] >= 0x80 && p[1] >= 0x80 && p[2] >= 0x80)
                p[0] = p[1] = p[2] = 0x00;
            else if (black && p[0] <= 0x80 && p[1] <= 0x80 && p[2] <= 0x80)
                p[0] = p[1] = p[2] = 0xFF;
        }
    }
}

std::string UnreadableFileMessage(const std::filesystem::path& path) {
    return "文件无法读取：" + path.string();
}

}  // namespace compile
