#pragma once
// The player's renderers for the one-record kinds and animations: the
// single-line strip, the GIF frames, the date/time and countdown pictures,
// drawn by the renderers of each kind. The list items keep what the base
// gives until their renderers are installed the same way.
//
// During playback a setting that does not convert leaves the picture as it
// was and shows nothing: the clock windows re-render once a second, and the
// editor already showed the message when the setting was rendered there.

#include "render/content_renderers.h"

namespace render {

class RecordRenderers : public ContentRenderers {
  public:
    void PrepareStrip(core::Neir& window, core::DHWenb& content) override;
    void ExtractGifFrames(core::Neir& window, core::Dongh& item) override;
    // Loads "gif/<bianh>-<frame>.bmp"; throws std::runtime_error naming the
    // file when it cannot be read.
    void LoadFrame(core::Neir& window, core::Dongh& item) override;
    void RenderDateTime(core::Neir& window, core::Shiz& clock, const QDateTime& now) override;
    void RenderCountdown(core::Neir& window, core::Jis& countdown, const QDateTime& now) override;
};

}  // namespace render
