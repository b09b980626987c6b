// The zooms: the whole page scaled into a rectangle that grows from the centre
// or from a corner, keeping the window's aspect by the difference d of its
// sides.
#include "render/effect_branches.h"

namespace render {

bool Zoom(const EffectStep& s, int anchor) {
    const int W = s.W(), H = s.H();
    const int size = s.p + s.g;
    const bool wide = H <= W;
    platform::Rect to;
    bool complete = false;
    if (anchor == kZoomCentre) {
        const int d = wide ? (W - H) / 2 : (H - W) / 2;
        const int across = wide ? size + d : size;
        const int down = wide ? size : size + d;
        to = {W / 2 - across, H / 2 - down, W / 2 + across, H / 2 + down};
        complete = W / 2 + across >= W;
    } else {
        const int d = wide ? W - H : H - W;
        const int across = wide ? size + d : size;
        const int down = wide ? size : size + d;
        const bool left = anchor == kTopLeft || anchor == kBottomLeft;
        const bool top = anchor == kTopLeft || anchor == kTopRight;
        to = {left ? 0 : W - across, top ? 0 : H - down, left ? across : W, top ? down : H};
        complete = across >= W;
    }
    platform::CopyPixels(s.image, to, s.page, {0, 0, W, H});
    return complete;
}

}  // namespace render
