/*
 * Erases a window's window, sector and content entries by the records' addresses, or empties all
 * three maps at once.
 */
#include "core/play_store.h"

#include "core/window_content_keys.h"

namespace core {

void PlayStore::ForgetWindow(const Neir& window) {
    windows_.erase(&window);
    sectors_.erase(&window);
    ForEachContentKey(window, [this](const void* record) { items_.erase(record); });
}

void PlayStore::Clear() {
    items_.clear();
    windows_.clear();
    sectors_.clear();
}

}  // namespace core
