#include "render/flat_page_renderers.h"

#include <optional>

#include "platform/canvas.h"

namespace render {

namespace {

template <class Item>
int IndexIn(const core::Neir& window, const Item& item) {
    const auto* list = window.Items<Item>();
    const auto index = list != nullptr ? list->IndexOf(item) : std::nullopt;
    return index ? static_cast<int>(*index) : 0;
}

// `count` pages of the window's size, one below the other or side by side.
void FlatPages(const core::Neir& window, int item, int count, bool sideBySide,
               platform::Bitmap& pages) {
    const int w = window.image.picture.Width();
    const int h = window.image.picture.Height();
    if (count <= 0 || w <= 0 || h <= 0) {
        pages = platform::Bitmap();
        return;
    }
    pages.SetSize(sideBySide ? w * count : w, sideBySide ? h : h * count);
    platform::Canvas canvas(pages);
    for (int j = 0; j < count; ++j)
        canvas.FillRect(sideBySide ? platform::Rect{j * w, 0, j * w + w, h}
                                   : platform::Rect{0, j * h, w, j * h + h},
                        FlatPageColour(item, j));
}

}  // namespace

uint32_t FlatPageColour(int item, int page) {
    const uint32_t red = static_cast<uint32_t>(16 * (item + 1)) & 0xFF;
    const uint32_t green = static_cast<uint32_t>(16 * (page + 1)) & 0xFF;
    return 128u << 16 | green << 8 | red;
}

void FlatPageRenderers::PrepareTuwItem(core::Neir& window, core::Tuw& item) {
    FlatPages(window, IndexIn(window, item), count_, false, item.bitmap);
}

void FlatPageRenderers::PrepareWenbItem(core::Neir& window, core::Wenb& item) {
    FlatPages(window, IndexIn(window, item), count_, false, item.bitmap);
}

void FlatPageRenderers::PrepareBiaogItem(core::Neir& window, core::Biaog& item) {
    FlatPages(window, IndexIn(window, item), count_, false, item.bitmap);
}

void FlatPageRenderers::PrepareStrip(core::Neir& window, core::DHWenb& content) {
    FlatPages(window, 0, count_, true, content.strip);
}

void FlatPageRenderers::ExtractGifFrames(core::Neir&, core::Dongh& item) {
    if (item.extracted != 0) return;
    item.frameCount = count_;
    item.extracted = 1;
}

void FlatPageRenderers::LoadFrame(core::Neir& window, core::Dongh& item) {
    item.bitmap.SetSize(window.image.picture.Width(), window.image.picture.Height());
    item.bitmap.Fill(FlatPageColour(IndexIn(window, item), static_cast<int>(item.frame)));
}

void FlatPageRenderers::RenderDateTime(core::Neir& window, core::Shiz& clock, const QDateTime&) {
    clock.bitmap.SetSize(window.image.picture.Width(), window.image.picture.Height());
}

void FlatPageRenderers::RenderCountdown(core::Neir& window, core::Jis& countdown,
                                        const QDateTime&) {
    countdown.bitmap.SetSize(window.image.picture.Width(), window.image.picture.Height());
}

}  // namespace render
