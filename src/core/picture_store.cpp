/*
 * Keeps window preview images in their own map keyed by window address. Item pictures, content
 * pictures and their drawn-from sources are keyed by record address.
 */
#include "core/picture_store.h"

#include "core/window_content_keys.h"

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
    // Content pictures and sources are keyed by the content records, not the window, so each key
    // ForEachContentKey yields is erased here as well.
    ForEachContentKey(window, [this](const void* record) {
        pictures_.erase(record);
        sources_.erase(record);
    });
}

void PictureStore::Clear() {
    pictures_.clear();
    windows_.clear();
    sources_.clear();
}

void PlacePreviewImage(PictureStore& pictures, const Neir& window, NodeId node) {
    PreviewImage& image = pictures.Window(window);
    image.left = window.x;
    image.top = window.y;
    image.picture.SetSize(window.w, window.h);
    image.tag = node;
}

}  // namespace core
