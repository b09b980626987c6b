// The copies every branch is built from. Same-rectangle copies are row
// copies; nothing is allocated.
#include <algorithm>
#include <cstring>

#include "render/effect_branches.h"

namespace render {

void CopyBand(const EffectStep& step, platform::Rect r) {
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    CopyPageRect(step, r, r);
}

void CopyPageRect(const EffectStep& step, const platform::Rect& to, const platform::Rect& from) {
    // Clip the destination to both bitmaps, moving the source along.
    const int dx = from.left - to.left, dy = from.top - to.top;
    const int left = std::max({to.left, 0, -dx});
    const int top = std::max({to.top, 0, -dy});
    const int right = std::min({to.right, step.W(), step.page.Width() - dx});
    const int bottom = std::min({to.bottom, step.H(), step.page.Height() - dy});
    if (right <= left || bottom <= top) return;
    QImage& image = step.image.Image();
    const QImage& page = step.page.Image();
    uchar* d = image.bits();
    const uchar* s = page.constBits();
    const qsizetype dStride = image.bytesPerLine(), sStride = page.bytesPerLine();
    const size_t bytes = static_cast<size_t>(right - left) * 3;
    for (int y = top; y < bottom; ++y)
        std::memcpy(d + y * dStride + left * 3, s + (y + dy) * sStride + (left + dx) * 3, bytes);
}

void CopyWholePage(const EffectStep& step) {
    CopyBand(step, {0, 0, step.W(), step.H()});
}

void CombinePage(const EffectStep& step) {
    const int w = std::min(step.W(), step.page.Width());
    const int h = std::min(step.H(), step.page.Height());
    const size_t bytes = static_cast<size_t>(w) * 3;
    for (int y = 0; y < h; ++y) {
        uint8_t* d = step.image.Row(y).data();
        const uint8_t* s = step.page.Row(y).data();
        size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {  // eight bytes at a time
            uint64_t a, b;
            std::memcpy(&a, d + i, 8);
            std::memcpy(&b, s + i, 8);
            a &= b;
            std::memcpy(d + i, &a, 8);
        }
        for (; i < bytes; ++i) d[i] &= s[i];
    }
}

}  // namespace render
