/*
 * Rebuilds a window's preview from pictures the store already holds. StoredPicture picks the
 * lookup by the window's kind: the four one-record kinds ask the store for their content record's
 * picture, the four list kinds ask for one item's picture, and any other kind finds nothing.
 * ShowStoredPicture passes what was found, or an empty bitmap when nothing was, to ShowOnPreview
 * along with the store and the window.
 */
#include "render/stored_preview.h"

#include "render/window_renderers.h"

namespace render {
namespace {

// Null when the window holds no record of this type; the store is not asked then.
template <class Record>
const platform::Bitmap* ContentPicture(const core::PictureStore& pictures,
                                       const core::Neir& window) {
    const Record* record = window.Content<Record>();
    return record != nullptr ? pictures.Find(*record) : nullptr;
}

// An index past the list's end falls back to item 0, so item 5 of a three-item list shows item 0.
// An absent or empty list gives null.
template <class Item>
const platform::Bitmap* ItemPicture(const core::PictureStore& pictures, core::Neir& window,
                                    size_t item) {
    auto* items = window.Items<Item>();
    if (items == nullptr || items->Empty()) return nullptr;
    return pictures.Find(items->At(item < items->Size() ? item : 0));
}

const platform::Bitmap* StoredPicture(const core::PictureStore& pictures, core::Neir& window,
                                      size_t item) {
    switch (window.Kind()) {
        case core::WindowKind::SingleLineText:
            return ContentPicture<core::DHWenb>(pictures, window);
        case core::WindowKind::StaticText:
            return ContentPicture<core::JZWenb>(pictures, window);
        case core::WindowKind::DateTime:
            return ContentPicture<core::Shiz>(pictures, window);
        case core::WindowKind::Countdown:
            return ContentPicture<core::Jis>(pictures, window);
        case core::WindowKind::PictureText:
            return ItemPicture<core::Tuw>(pictures, window, item);
        case core::WindowKind::Text:
            return ItemPicture<core::Wenb>(pictures, window, item);
        case core::WindowKind::Table:
            return ItemPicture<core::Biaog>(pictures, window, item);
        case core::WindowKind::Animation:
            return ItemPicture<core::Dongh>(pictures, window, item);
        default:
            return nullptr;
    }
}

}  // namespace

void ShowStoredPicture(core::PictureStore& pictures, core::Neir& window, size_t item) {
    if (const platform::Bitmap* stored = StoredPicture(pictures, window, item))
        ShowOnPreview(pictures, window, *stored);
    else
        ShowOnPreview(pictures, window, platform::Bitmap());
}

}  // namespace render
