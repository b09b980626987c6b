#pragma once
// The playback ticks: each advances one window by one step in a frame. The
// paged kinds bring their pages in with the item's entry effect and hold each
// for its stay time, the static text is drawn once, the animations show one
// frame per tick, and the clocks redraw once a second.

#include <optional>
#include <string>

#include "core/play_store.h"
#include "core/window_records.h"
#include "render/content_renderers.h"
#include "render/transition_step.h"

namespace render {

// What the player needs around a tick.
struct TickContext {
    ContentRenderers& renderers;
    const PlaybackClock& clock;
    TransitionTarget target;
    core::PlayStore& play;  // the pages, stays and marks the ticks count in
};

// What one tick of one window did: the item and page that took a step, the
// page count, the effect drawn and the progress passed with the result; all
// empty when nothing stepped. `stay` and `done` are the window's after the tick.
struct WindowStep {
    std::string kind;
    std::optional<int> item;
    std::optional<int> page;
    std::optional<int> pages;
    std::optional<std::string> effect;
    std::optional<int> progress;
    std::optional<bool> complete;
    int stay = 0;
    bool done = false;
};

WindowStep TickTuwWindow(core::Neir& window, TickContext& context);
WindowStep TickWenbWindow(core::Neir& window, TickContext& context);
WindowStep TickBiaogWindow(core::Neir& window, TickContext& context);
WindowStep TickDHWenbWindow(core::Neir& window, TickContext& context);
WindowStep TickJZWenbWindow(core::Neir& window, TickContext& context);
WindowStep TickDonghWindow(core::Neir& window, TickContext& context);
WindowStep TickShizWindow(core::Neir& window, TickContext& context);
WindowStep TickJisWindow(core::Neir& window, TickContext& context);

// The tick of the window's kind. A window without size, of a kind without a
// tick, or without its content record counts as done and draws nothing.
WindowStep TickWindow(core::Neir& window, TickContext& context);

// A window that does not tick in this frame (stage mode holding): its state.
WindowStep HeldWindow(const core::Neir& window, const core::PlayStore& play);

}  // namespace render
