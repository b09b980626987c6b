#include "core/play_store.h"

#include <type_traits>
#include <variant>

namespace core {

void PlayStore::ForgetWindow(const Neir& window) {
    windows_.erase(&window);
    sectors_.erase(&window);
    std::visit(
        [&](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate>) {
                return;
            } else if constexpr (requires { held.Items(); }) {
                for (const auto& item : held.Items()) items_.erase(item.get());
            } else {
                if (held) items_.erase(held.get());
            }
        },
        window.content);
}

void PlayStore::Clear() {
    items_.clear();
    windows_.clear();
    sectors_.clear();
}

}  // namespace core
