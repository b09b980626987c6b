#pragma once
// Renderers of flat test pages, so that playback can be followed without the
// real renderers: every list item has `count` pages, every animation `count`
// frames and every single-line strip `count` window widths. Page or frame j
// of the window's item i is one flat colour: red 16(i + 1), green 16(j + 1),
// blue 128 (each mod 256).

#include <cstdint>

#include "render/content_renderers.h"

namespace render {

// The colour of page j of item i, as 0x00BBGGRR.
uint32_t FlatPageColour(int item, int page);

class FlatPageRenderers : public ContentRenderers {
  public:
    explicit FlatPageRenderers(int count) : count_(count) {}

    void PrepareTuwItem(core::PictureStore& pictures, core::Neir& window, core::Tuw& item) override;
    void PrepareWenbItem(core::PictureStore& pictures, core::Neir& window,
                         core::Wenb& item) override;
    void PrepareBiaogItem(core::PictureStore& pictures, core::Neir& window,
                          core::Biaog& item) override;
    void PrepareStrip(core::PictureStore& pictures, core::Neir& window,
                      core::DHWenb& content) override;
    void ExtractGifFrames(core::PictureStore& pictures, core::Neir& window, core::Dongh& item,
                          core::ItemPlay& state) override;
    void LoadFrame(core::PictureStore& pictures, core::Neir& window, core::Dongh& item,
                   uint32_t frame) override;
    // Clocks and countdowns: a black picture of the window's size.
    void RenderDateTime(core::PictureStore& pictures, core::Neir& window, core::Shiz& clock,
                        const QDateTime& now) override;
    void RenderCountdown(core::PictureStore& pictures, core::Neir& window, core::Jis& countdown,
                         const QDateTime& now) override;

  private:
    int count_;
};

}  // namespace render
