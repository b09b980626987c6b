#include "render/content_renderers.h"

namespace render {

namespace {

void BlankPage(const core::Neir& window, platform::Bitmap& bitmap) {
    bitmap.SetSize(window.image.picture.Width(), window.image.picture.Height());
}

}  // namespace

void ContentRenderers::PrepareTuwItem(core::Neir& window, core::Tuw& item) {
    BlankPage(window, item.bitmap);
}

void ContentRenderers::PrepareWenbItem(core::Neir& window, core::Wenb& item) {
    BlankPage(window, item.bitmap);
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
