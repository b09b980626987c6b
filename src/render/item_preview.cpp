/*
 * Drives a window's preview image from its item list. ShowItemInPreview picks an item by index
 * through ItemAt. For picture-text and text windows, ShowListItem renders that item into its pages
 * with the matching Prepare function, stores the outcome in the play store's prepared flag, and
 * copies the first page over the window's picture before its border is drawn. RerenderAfterResize
 * clears prepared, or extracted for animations, on every item of a list kind so the items are
 * rendered again, then refreshes the panel; other kinds go to the hooks given. Animation and table
 * items are drawn only through hooks, and a missing hook reports Done.
 */
#include "render/item_preview.h"

#include <algorithm>

#include "core/record_texts.h"
#include "platform/canvas.h"
#include "render/item_pages.h"
#include "render/window_outline.h"

namespace render {

namespace {

// The item's first page into the window's preview image, then the outline.
void ShowFirstPage(core::PictureStore& pictures, core::Neir& window,
                   const platform::Bitmap& pages) {
    // Source and destination rectangles both take the picture's own size at the origin, so only
    // the region of `pages` matching the window picture, its first page, is copied.
    platform::Bitmap& picture = pictures.Window(window).picture;
    platform::CopyPixels(picture, {0, 0, picture.Width(), picture.Height()}, pages,
                         {0, 0, picture.Width(), picture.Height()});
    // The border is drawn after the copy so the page does not cover it.
    DrawWindowBorder(pictures, window);
}

// Item `index`, or item 0 when no index is given; null when the window has no list of this type,
// the list is empty or the index is past the end (index 3 of a 3-item list gives null).
template <class Item>
Item* ItemAt(core::Neir& window, std::optional<size_t> index) {
    auto* items = window.Items<Item>();
    if (items == nullptr || items->Empty()) return nullptr;
    const size_t at = index.value_or(0);
    return at < items->Size() ? &items->At(at) : nullptr;
}

template <class Item, class Prepare>
core::Result<void> ShowListItem(const core::DocumentTree& tree, core::Neir& window,
                                std::optional<size_t> index, Prepare prepare) {
    Item* item = ItemAt<Item>(window, index);
    // An empty list or an out-of-range index is not an error: nothing is shown and Done is
    // returned.
    if (item == nullptr) return core::Done();
    core::PictureStore& pictures = tree.Pictures();
    platform::Bitmap& pages = pictures.Picture(*item);
    std::string cut;
    // `prepare` renders the item into `pages` at the window's size and may fill `cut` with a
    // message when text ran past the page limit.
    core::Result<void> prepared = prepare(*item, WindowSize{window.w, window.h}, pages, cut);
    // Pages that could not be drawn are not taken for the play's: the play
    // draws them again and stops with the reason.
    tree.Play().Item(*item).prepared = prepared.ok() ? 1 : 0;
    // The page is copied even when preparing failed, so whatever `pages` holds is shown.
    ShowFirstPage(pictures, window, pages);
    // A text cut at the page limit is shown as far as it goes, and said.
    if (prepared.ok() && !cut.empty()) return core::Failure{cut};
    return prepared;
}

// True only for a list of this type with at least one item; the resize path uses it to skip the
// panel refresh for empty windows.
template <class Item>
bool HasItems(const core::Neir& window) {
    const auto* items = window.Items<Item>();
    return items != nullptr && !items->Empty();
}

// Applies `clear` to each item; the list yields pointers, hence the dereference. A window without
// such a list is left alone.
template <class Item, class Clear>
void ForEachItem(core::Neir& window, Clear clear) {
    if (auto* items = window.Items<Item>())
        for (const auto& item : items->Items()) clear(*item);
}

// An unset hook leaves that window kind undrawn instead of failing.
void Call(const std::function<void(core::DocumentNode&)>& hook, core::DocumentNode& node) {
    if (hook) hook(node);
}

}  // namespace

core::Result<void> ShowItemInPreview(core::DocumentNode& windowNode, std::optional<size_t> index,
                                     const ItemPreviewHooks& hooks) {
    core::Neir* window = windowNode.Window();
    // A node without a window record, and any kind not listed below, returns Done without touching
    // the preview.
    if (window == nullptr) return core::Done();
    switch (window->Kind()) {
        case core::WindowKind::PictureText:
            // The lambda captures the window so the Prepare function gets the window record along
            // with the size ShowListItem passes.
            return ShowListItem<core::Tuw>(windowNode.Tree(), *window, index,
                                           [window](core::Tuw& item, WindowSize size,
                                                    platform::Bitmap& pages, std::string& cut) {
                                               return PrepareWindowTuwItem(*window, size, item,
                                                                           pages, &cut);
                                           });
        case core::WindowKind::Text:
            return ShowListItem<core::Wenb>(windowNode.Tree(), *window, index,
                                            [window](core::Wenb& item, WindowSize size,
                                                     platform::Bitmap& pages, std::string& cut) {
                                                return PrepareWindowWenbItem(*window, size, item,
                                                                             pages, &cut);
                                            });
        case core::WindowKind::Animation:
            // Needs both an item at the index and an installed hook; the hook returns nothing, so
            // this case always reports Done.
            if (auto* item = ItemAt<core::Dongh>(*window, index); item && hooks.animationItem)
                hooks.animationItem(windowNode, *item);
            return core::Done();
        case core::WindowKind::Table:
            // The table hook's result is returned as it is, so a failed render reaches the caller.
            if (auto* item = ItemAt<core::Biaog>(*window, index); item && hooks.tableItem)
                return hooks.tableItem(windowNode, *item);
            return core::Done();
        default:
            return core::Done();
    }
}

core::Result<void> RerenderAfterResize(core::DocumentNode& windowNode, const ResizeHooks& hooks) {
    core::Neir* window = windowNode.Window();
    if (window == nullptr) return core::Done();
    // The flags live in the play store, so clearing them makes the next show or play render each
    // item again at the new size.
    core::PlayStore& play = windowNode.Tree().Play();
    const auto refreshPanel = [&] {
        if (hooks.panelUpdate) hooks.panelUpdate();
    };
    switch (window->Kind()) {
        case core::WindowKind::PictureText:
            // An empty list returns before the panel refresh.
            if (!HasItems<core::Tuw>(*window)) return core::Done();
            ForEachItem<core::Tuw>(*window, [&](core::Tuw& item) { play.Item(item).prepared = 0; });
            refreshPanel();
            return core::Done();
        case core::WindowKind::Text:
            if (!HasItems<core::Wenb>(*window)) return core::Done();
            ForEachItem<core::Wenb>(*window,
                                    [&](core::Wenb& item) { play.Item(item).prepared = 0; });
            refreshPanel();
            return core::Done();
        case core::WindowKind::Animation:
            if (!HasItems<core::Dongh>(*window)) return core::Done();
            ForEachItem<core::Dongh>(*window,
                                     [&](core::Dongh& item) { play.Item(item).extracted = 0; });
            refreshPanel();
            return core::Done();
        case core::WindowKind::SingleLineText:
            Call(hooks.singleLineText, windowNode);
            break;
        case core::WindowKind::StaticText:
            Call(hooks.staticText, windowNode);
            break;
        case core::WindowKind::DateTime: {
            const core::Shiz* clock = window->Content<core::Shiz>();
            // A window with no Shiz content counts as digital.
            const bool analog = clock != nullptr && clock->fengg == core::texts::kClockAnalog;
            Call(analog ? hooks.analogClock : hooks.digitalClock, windowNode);
            break;
        }
        case core::WindowKind::Countdown:
            Call(hooks.countdown, windowNode);
            break;
        case core::WindowKind::Table:
            // Without a table hook nothing is drawn.
            if (!hooks.tableItem) return core::Done();
            if (!HasItems<core::Biaog>(*window)) return core::Done();
            // Items render in list order; the first failure returns at once and leaves the later
            // items undrawn.
            for (const auto& item : window->Items<core::Biaog>()->Items())
                if (auto rendered = hooks.tableItem(windowNode, *item); !rendered.ok())
                    return rendered;
            break;
        // Kinds that break out here end in Done without the panel refresh the list kinds get.
        case core::WindowKind::None:
            break;
    }
    return core::Done();
}

}  // namespace render
