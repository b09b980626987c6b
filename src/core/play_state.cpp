#include "core/play_state.h"

#include <type_traits>
#include <variant>

namespace core {

namespace {

// The paged items share their play fields.
template <class Item>
void ResetPagedItem(Item& item) {
    item.page = 0;
    item.progress = 0;
    item.done = 0;
    item.prepared = 0;
}

}  // namespace

void ResetPlayState(Scrn& screen) {
    screen.programCount = 0;
}

void ResetPlayState(Prgrm& program) {
    program.played = 0;
}

void ResetPlayState(Tuw& item) {
    ResetPagedItem(item);
}

void ResetPlayState(Wenb& item) {
    ResetPagedItem(item);
}

void ResetPlayState(Biaog& item) {
    ResetPagedItem(item);
}

void ResetPlayState(Dongh& item) {
    item.plays = 0;
    item.frame = 0;
    item.done = 0;
}

void ResetPlayState(DHWenb& line) {
    line.page = 0;
    line.progress = 0;
    line.done = 0;
}

void ResetPlayState(JZWenb& text) {
    text.progress = 0;
    text.done = 0;
}

void ResetPlayState(Neir& window) {
    window.done = 0;
    window.stay = 0;
    window.pickedEffect.clear();
    std::visit(
        [](auto& content) {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, std::monostate>) {
                // no content
            } else if constexpr (requires { content.Items(); }) {
                for (const auto& item : content.Items()) ResetPlayState(*item);
            } else if constexpr (requires { ResetPlayState(*content); }) {
                if (content) ResetPlayState(*content);
            }
        },
        window.content);
}

}  // namespace core
