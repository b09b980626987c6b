// The copies every branch is built from. Same-rectangle copies are row
// copies; nothing is allocated.
#include <algorithm>
#include <cstring>

#include "render/effect_branches.h"

namespace render {

void CopyBand(const EffectStep& step, platform::Rect r) {
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    const int right = std::min({r.right, step.W(), step.page.Width()});
    const int bottom = std::min({r.bottom, step.H(), step.page.Height()});
    const int left = std::max(r.left, 0);
    const int top = std::max(r.top, 0);
    if (right <= left || bottom <= top) return;
    const size_t bytes = static_cast<size_t>(right - left) * 3;
    for (int y = top; y < bottom; ++y)
        std::memcpy(step.image.Row(y).data() + left * 3, step.page.Row(y).data() + left * 3, bytes);
}

void CopyWholePage(const EffectStep& step) {
    CopyBand(step, {0, 0, step.W(), step.H()});
}

void CombinePage(const EffectStep& step) {
    const int w = std::min(step.W(), step.page.Width());
    const int h = std::min(step.H(), step.page.Height());
    for (int y = 0; y < h; ++y) {
        uint8_t* d = step.image.Row(y).data();
        const uint8_t* s = step.page.Row(y).data();
        for (int i = 0; i < w * 3; ++i) d[i] &= s[i];
    }
}

}  // namespace render
