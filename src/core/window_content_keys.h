// The content records a window holds, as the keys the stores beside the
// records (pictures, play state) file them under.
#pragma once

#include <type_traits>
#include <variant>

#include "core/window_records.h"

namespace core {

// Calls `visit(const void* record)` for each content record of `window`.
template <typename Visit>
void ForEachContentKey(const Neir& window, Visit&& visit) {
    std::visit(
        [&](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate>) {
                return;
            } else if constexpr (requires { held.Items(); }) {
                for (const auto& item : held.Items()) visit(static_cast<const void*>(item.get()));
            } else {
                if (held) visit(static_cast<const void*>(held.get()));
            }
        },
        window.content);
}

}  // namespace core
