#include "core/picture_store.h"

#include <type_traits>
#include <variant>

namespace core {

PreviewImage& PictureStore::Window(const Neir& window) {
    return windows_[&window];
}

const PreviewImage* PictureStore::FindWindow(const Neir& window) const {
    const auto found = windows_.find(&window);
    return found != windows_.end() ? &found->second : nullptr;
}

void PictureStore::ForgetWindow(const Neir& window) {
    windows_.erase(&window);
    std::visit(
        [&](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate>) {
                return;
            } else if constexpr (requires { held.Items(); }) {
                for (const auto& item : held.Items()) pictures_.erase(item.get());
            } else {
                if (held) pictures_.erase(held.get());
            }
        },
        window.content);
}

void PictureStore::Clear() {
    pictures_.clear();
    windows_.clear();
}

void PlacePreviewImage(PictureStore& pictures, const Neir& window, NodeId node) {
    PreviewImage& image = pictures.Window(window);
    image.left = window.x;
    image.top = window.y;
    image.picture.SetSize(window.w, window.h);
    image.tag = node;
}

}  // namespace core
