// The copies every branch is built from. Same-rectangle copies are row
// copies; nothing is allocated.
#include <algorithm>
#include <cstring>

#include "render/effect_branches.h"

namespace render {

void CopyBand(const EffectStep& step, platform::Rect r) {
    // Swapping lets a reversed rectangle copy the band between its edges. For example, left 30 and
    // right 10 copies columns 10 to 29, which is how SplitOpen grows a band up or left from the
    // middle.
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    CopyPageRect(step, r, r);
}

void CopyPageRect(const EffectStep& step, const platform::Rect& to, const platform::Rect& from) {
    // Clip the destination to both bitmaps, moving the source along.
    const int dx = from.left - to.left, dy = from.top - to.top;
    // Each bound is clipped to the image and, through the offset dx, dy, to the page. For example,
    // a source 10 columns right of the destination (dx 10) stops the copy 10 columns before the
    // page's right edge.
    const int left = std::max({to.left, 0, -dx});
    const int top = std::max({to.top, 0, -dy});
    const int right = std::min({to.right, step.W(), step.page.Width() - dx});
    const int bottom = std::min({to.bottom, step.H(), step.page.Height() - dy});
    // A rectangle that clips to nothing copies nothing.
    if (right <= left || bottom <= top) return;
    QImage& image = step.image.Image();
    const QImage& page = step.page.Image();
    uchar* d = image.bits();
    const uchar* s = page.constBits();
    const qsizetype dStride = image.bytesPerLine(), sStride = page.bytesPerLine();
    // Both bitmaps are read as three bytes per pixel, with rows reached through each one's own
    // stride, so image and page may pad their rows differently.
    const size_t bytes = static_cast<size_t>(right - left) * 3;
    for (int y = top; y < bottom; ++y)
        std::memcpy(d + y * dStride + left * 3, s + (y + dy) * sStride + (left + dx) * 3, bytes);
}

void CopyWholePage(const EffectStep& step) {
    CopyBand(step, {0, 0, step.W(), step.H()});
}

void CombinePage(const EffectStep& step) {
    // Only the overlap of image and page is combined; image pixels beyond a smaller page keep
    // their value.
    const int w = std::min(step.W(), step.page.Width());
    const int h = std::min(step.H(), step.page.Height());
    for (int y = 0; y < h; ++y)
        platform::AndBytes(step.image.Row(y).data(), step.page.Row(y).data(),
                           static_cast<size_t>(w) * 3);
}

namespace {

// Covers columns [from, to) of image row d (page row s, null where the page
// does not reach) as `cover` says.
void CoverColumns(uint8_t* d, const uint8_t* s, int from, int to, Cover cover) {
    // An empty or reversed range covers nothing, which lets CoverRun pass ranges cut short by the
    // reach.
    if (to <= from) return;
    const size_t at = static_cast<size_t>(from) * 3, bytes = static_cast<size_t>(to - from) * 3;
    switch (cover) {
        case Cover::Keep:
            break;
        case Cover::Page:
            std::memcpy(d + at, s + at, bytes);
            break;
        case Cover::PageAnd:
            platform::AndBytes(d + at, s + at, bytes);
            break;
        case Cover::Black:
            std::memset(d + at, 0, bytes);
            break;
        case Cover::White:
            std::memset(d + at, 0xFF, bytes);
            break;
    }
}

// Covers [from, to) of a row where the page reaches up to column `reach`.
void CoverRun(uint8_t* d, const uint8_t* s, int reach, int from, int to, Cover cover,
              Cover beyond) {
    // The range splits at reach: columns before it take `cover`, columns from it on take `beyond`.
    // For example, reach 40 with [30, 60) covers 30 to 39 with cover and 40 to 59 with beyond.
    CoverColumns(d, s, from, std::min(to, reach), cover);
    CoverColumns(d, s, std::max(from, reach), to, beyond);
}

}  // namespace

void CoverShape(const EffectStep& step, std::span<const platform::RowRun> runs,
                const ShapeCover& cover) {
    const int W = step.W();
    const int h = std::min(step.H(), step.page.Height());
    // Rows past the end of runs are left untouched.
    for (int y = 0; y < step.H() && y < static_cast<int>(runs.size()); ++y) {
        uint8_t* d = step.image.Row(y).data();
        // Rows below a shorter page get a null page row and reach 0, so their whole width takes
        // the beyond covers.
        const uint8_t* s = y < h ? step.page.Row(y).data() : nullptr;
        const int reach = s != nullptr ? std::min(W, step.page.Width()) : 0;
        const platform::RowRun run = runs[static_cast<size_t>(y)];
        // The run is clamped into [0, W] with right never before left, so a reversed run, or one
        // outside the row, leaves an empty inside and the whole row takes the outside covers.
        const int left = std::clamp(run.left, 0, W), right = std::clamp(run.right, left, W);
        CoverRun(d, s, reach, 0, left, cover.outside, cover.outsideBeyond);
        CoverRun(d, s, reach, left, right, cover.inside, cover.insideBeyond);
        CoverRun(d, s, reach, right, W, cover.outside, cover.outsideBeyond);
    }
}

}  // namespace render
