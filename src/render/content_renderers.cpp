#include "render/content_renderers.h"

#include <stdexcept>

#include "render/item_pages.h"

namespace render {

namespace {

void BlankPage(const core::Neir& window, platform::Bitmap& bitmap) {
    bitmap.SetSize(window.image.picture.Width(), window.image.picture.Height());
}

}  // namespace

// Pictures and rich text from the item's own file or stream; a text file
// that cannot be read ends the frame with its message.
void ContentRenderers::PrepareTuwItem(core::Neir& window, core::Tuw& item) {
    const WindowSize size{window.image.picture.Width(), window.image.picture.Height()};
    if (auto message = render::PrepareTuwItem(item, size)) throw std::runtime_error(*message);
}

void ContentRenderers::PrepareWenbItem(core::Neir& window, core::Wenb& item) {
    const WindowSize size{window.image.picture.Width(), window.image.picture.Height()};
    if (auto message = render::PrepareWenbItem(item, size)) throw std::runtime_error(*message);
}

void ContentRenderers::PrepareBiaogItem(core::Neir& window, core::Biaog& item) {
    BlankPage(window, item.bitmap);
}

void ContentRenderers::PrepareStrip(core::Neir& window, core::DHWenb& content) {
    BlankPage(window, content.strip);
}

void ContentRenderers::ExtractGifFrames(core::Neir&, core::Dongh& item) {
    if (item.extracted != 0) return;
    item.frameCount = 1;
    item.extracted = 1;
}

void ContentRenderers::LoadFrame(core::Neir& window, core::Dongh& item) {
    BlankPage(window, item.bitmap);
}

void ContentRenderers::RenderDateTime(core::Neir& window, core::Shiz& clock, const QDateTime&) {
    BlankPage(window, clock.bitmap);
}

void ContentRenderers::RenderCountdown(core::Neir& window, core::Jis& countdown, const QDateTime&) {
    BlankPage(window, countdown.bitmap);
}

}  // namespace render
