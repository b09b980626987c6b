/*
 * Zeroes playback counters before a play. Screens and programs hold theirs in their own records.
 * Windows and playlist items hold theirs in the PlayStore, and a window reset also reaches down
 * into its content.
 */
#include "core/play_state.h"

#include <type_traits>
#include <variant>

namespace core {

namespace {

// The paged items share their play fields.
template <class Item>
void ResetPagedItem(PlayStore& play, const Item& item) {
    ItemPlay& state = play.Item(item);
    state.page = 0;
    state.progress = 0;
    state.done = 0;
    state.prepared = 0;
}

}  // namespace

void ResetPlayState(Scrn& screen) {
    screen.programCount = 0;
}

void ResetPlayState(Prgrm& program) {
    program.played = 0;
}

void ResetPlayState(PlayStore& play, const Tuw& item) {
    ResetPagedItem(play, item);
}

void ResetPlayState(PlayStore& play, const Wenb& item) {
    ResetPagedItem(play, item);
}

void ResetPlayState(PlayStore& play, const Biaog& item) {
    ResetPagedItem(play, item);
}

// Animation items count plays and frames instead of pages, so they skip the paged reset.
void ResetPlayState(PlayStore& play, const Dongh& item) {
    ItemPlay& state = play.Item(item);
    state.plays = 0;
    state.frame = 0;
    state.done = 0;
}

// Single-line text resets its page and progress but has no prepared flag, unlike the paged items.
void ResetPlayState(PlayStore& play, const DHWenb& line) {
    ItemPlay& state = play.Item(line);
    state.page = 0;
    state.progress = 0;
    state.done = 0;
}

// Static text has no pages: only its progress and done flag restart.
void ResetPlayState(PlayStore& play, const JZWenb& text) {
    ItemPlay& state = play.Item(text);
    state.progress = 0;
    state.done = 0;
}

void ResetPlayState(PlayStore& play, Neir& window) {
    WindowPlay& state = play.Window(window);
    state.done = 0;
    state.stay = 0;
    window.pickedEffect.clear();
    // Dispatches on the content kind. List contents reset every item, through the overload for the
    // item's type. Single-record contents reset their record when the pointer is set. An empty
    // window resets nothing further.
    std::visit(
        [&](const auto& content) {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, std::monostate>) {
                // no content
            } else if constexpr (requires { content.Items(); }) {
                for (const auto& item : content.Items()) ResetPlayState(play, *item);
            } else if constexpr (requires { ResetPlayState(play, *content); }) {
                if (content) ResetPlayState(play, *content);
            }
        },
        window.content);
}

}  // namespace core
