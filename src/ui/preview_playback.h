#pragma once
// The main window's player: the renderers, the clock and the generator the
// player draws its random effects from, the player itself and its play
// controls. The main window wires its buttons to the controls; the send
// installs its end of an arbitrary-partition screen here.

#include <functional>

#include "core/project_document.h"
#include "render/content_renderers.h"
#include "render/play_controls.h"
#include "render/player.h"

namespace ui {

class PreviewPlayback {
  public:
    PreviewPlayback(core::ProjectDocument& document, render::PlayerHooks playerHooks,
                    render::PlayControlHooks controlHooks);
    PreviewPlayback(const PreviewPlayback&) = delete;
    PreviewPlayback& operator=(const PreviewPlayback&) = delete;

    render::PlayControls& Controls() { return controls_; }
    render::Player& Player() { return player_; }

  private:
    render::ContentRenderers renderers_;
    render::SystemClock clock_;
    render::Player player_;
    render::PlayControls controls_;
};

// The player's hooks of a preview: the frame to the frame encoder (once one is
// installed), the desktop under the preview in the desktop modes, the images
// of the program that plays, and the end of an arbitrary-partition screen
// through `endOfScreen` (empty: nothing, as in a preview).
render::PlayerHooks PreviewPlayerHooks(std::function<void(core::DocumentNode*)> showProgramImages,
                                       std::function<void()> captureDesktop,
                                       std::function<void()> endOfScreen);

}  // namespace ui
