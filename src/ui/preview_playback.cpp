/*
 * Bundles the preview's player with its play controls; controls_ is built with player_, and the
 * player draws its effect randomness from render::EffectRandom.
 */
#include "ui/preview_playback.h"

#include "render/globals.h"

namespace ui {

PreviewPlayback::PreviewPlayback(core::ProjectDocument& document, render::PlayerHooks playerHooks,
                                 render::PlayControlHooks controlHooks)
    : player_(renderers_, clock_, std::move(playerHooks),
              [] { return static_cast<uint32_t>(render::EffectRandom()()); }),
      controls_(document, player_, std::move(controlHooks)) {}

render::PlayerHooks PreviewPlayerHooks(std::function<void(core::DocumentNode*)> showProgramImages,
                                       std::function<void()> captureDesktop,
                                       std::function<void()> endOfScreen) {
    render::PlayerHooks hooks;
    // The global hook is read at each call, so one set after the hooks are built still applies,
    // and an empty one does nothing.
    hooks.encodeScreenFrame = [] {
        if (render::EncodeScreenFrameHook) render::EncodeScreenFrameHook();
    };
    hooks.captureDesktop = std::move(captureDesktop);
    hooks.endOfScreen = std::move(endOfScreen);
    hooks.showProgramImages = std::move(showProgramImages);
    return hooks;
}

}  // namespace ui
