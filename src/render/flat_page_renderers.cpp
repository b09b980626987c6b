/*
 * Builds flat-colour test pictures sized from the window's preview image, which must be sized
 * first. List items get count_ pages stacked downward and strips get count_ window widths side by
 * side. Animations report count_ frames and fill each loaded frame with one colour, while clocks
 * and countdowns get a picture of the image's size with no time drawn. Each colour comes from
 * FlatPageColour, using the item's position in its window's list.
 */
#include "render/flat_page_renderers.h"

#include <optional>

#include "platform/canvas.h"

namespace render {

namespace {

// The item's position in the window's list of its type, or 0 when the window has no such list or
// the list lacks the item, so such an item shares the first item's colours.
template <class Item>
int IndexIn(const core::Neir& window, const Item& item) {
    const auto* list = window.Items<Item>();
    const auto index = list != nullptr ? list->IndexOf(item) : std::nullopt;
    return index ? static_cast<int>(*index) : 0;
}

// `count` pages of the window's size, one below the other or side by side.
void FlatPages(const platform::Bitmap& image, int item, int count, bool sideBySide,
               platform::Bitmap& pages) {
    const int w = image.Width();
    const int h = image.Height();
    // With no pages or an empty window the result is a default bitmap rather than a size of zero
    // or less.
    if (count <= 0 || w <= 0 || h <= 0) {
        pages = platform::Bitmap();
        return;
    }
    // For a 64×32 window and a count of 3 stacked, pages is 64×96 and page 1 fills rows 32 to 63.
    pages.SetSize(sideBySide ? w * count : w, sideBySide ? h : h * count);
    platform::Canvas canvas(pages);
    for (int j = 0; j < count; ++j)
        canvas.FillRect(sideBySide ? platform::Rect{j * w, 0, j * w + w, h}
                                   : platform::Rect{0, j * h, w, j * h + h},
                        FlatPageColour(item, j));
}

// A blank picture of the size of the window's preview image.
void SizeLikeImage(core::PictureStore& pictures, const core::Neir& window,
                   platform::Bitmap& picture) {
    const platform::Bitmap& image = pictures.Window(window).picture;
    picture.SetSize(image.Width(), image.Height());
}

}  // namespace

uint32_t FlatPageColour(int item, int page) {
    // Each channel wraps at 256: item 0 page 0 gives 0x801010, and item 15 gives red 256 & 0xFF =
    // 0.
    const uint32_t red = static_cast<uint32_t>(16 * (item + 1)) & 0xFF;
    const uint32_t green = static_cast<uint32_t>(16 * (page + 1)) & 0xFF;
    return 128u << 16 | green << 8 | red;
}

void FlatPageRenderers::PrepareTuwItem(core::PictureStore& pictures, core::Neir& window,
                                       core::Tuw& item) {
    FlatPages(pictures.Window(window).picture, IndexIn(window, item), count_, false,
              pictures.Picture(item));
}

void FlatPageRenderers::PrepareWenbItem(core::PictureStore& pictures, core::Neir& window,
                                        core::Wenb& item) {
    FlatPages(pictures.Window(window).picture, IndexIn(window, item), count_, false,
              pictures.Picture(item));
}

void FlatPageRenderers::PrepareBiaogItem(core::PictureStore& pictures, core::Neir& window,
                                         core::Biaog& item) {
    FlatPages(pictures.Window(window).picture, IndexIn(window, item), count_, false,
              pictures.Picture(item));
}

void FlatPageRenderers::PrepareStrip(core::PictureStore& pictures, core::Neir& window,
                                     core::DHWenb& content) {
    FlatPages(pictures.Window(window).picture, 0, count_, true, pictures.Picture(content));
}

void FlatPageRenderers::ExtractGifFrames(core::PictureStore&, core::Neir&, core::Dongh&,
                                         core::ItemPlay& state) {
    // Only the first call sets the frame count; later calls leave it as it is.
    if (state.extracted != 0) return;
    state.frameCount = count_;
    state.extracted = 1;
}

void FlatPageRenderers::LoadFrame(core::PictureStore& pictures, core::Neir& window,
                                  core::Dongh& item, uint32_t frameIndex) {
    platform::Bitmap& frame = pictures.Picture(item);
    SizeLikeImage(pictures, window, frame);
    frame.Fill(FlatPageColour(IndexIn(window, item), static_cast<int>(frameIndex)));
}

void FlatPageRenderers::RenderDateTime(core::PictureStore& pictures, core::Neir& window,
                                       core::Shiz& clock, const QDateTime&) {
    SizeLikeImage(pictures, window, pictures.Picture(clock));
}

void FlatPageRenderers::RenderCountdown(core::PictureStore& pictures, core::Neir& window,
                                        core::Jis& countdown, const QDateTime&) {
    SizeLikeImage(pictures, window, pictures.Picture(countdown));
}

}  // namespace render
