// `probe render` for the list kinds of rich text and pictures.
#include <QString>
#include <cstdio>
#include <string>

#include "core/document_tree.h"
#include "core/window_records.h"
#include "render/item_pages.h"
#include "render_kinds.h"

namespace probe {

namespace {

// A window with no list of this item type, or an index at or past its size, gives the same "no
// item" failure.
template <class Item>
core::Result<Item*> ItemOf(const RenderRequest& request) {
    auto* items = request.window.Items<Item>();
    if (items == nullptr || request.item >= items->Size())
        return core::Failure{"no item " + std::to_string(request.item) + " in the window"};
    return &items->At(request.item);
}

// The item's bitmap in the tree's picture store is filled by prepare, which also sets cut when the
// text was cut at the page limit; a failure from prepare is passed on unchanged.
template <class Item, class Prepare>
RenderOutcome RenderListItem(const RenderRequest& request, Prepare prepare) {
    auto found = ItemOf<Item>(request);
    if (!found.ok()) return found.failure();
    Item& item = *found.value();
    platform::Bitmap& pages = request.windowNode.Tree().Pictures().Picture(item);
    std::string cut;
    if (auto prepared =
            prepare(item, render::WindowSize{request.window.w, request.window.h}, pages, cut);
        !prepared.ok())
        return prepared.failure();
    // The JSON answer keeps its keys; a text cut at the page limit is said
    // beside it.
    if (!cut.empty()) std::fprintf(stderr, "%s\n", cut.c_str());
    // The pages stack vertically, the default of RenderedPages, with no extra JSON keys.
    return RenderedPages{pages, {}};
}

}  // namespace

// The picture-text kind reads Tuw items and prepares them with the window's own size.
RenderOutcome RenderPictureTextItem(const RenderRequest& request) {
    return RenderListItem<core::Tuw>(
        request, [&request](core::Tuw& item, render::WindowSize size, platform::Bitmap& pages,
                            std::string& cut) {
            return render::PrepareWindowTuwItem(request.window, size, item, pages, &cut);
        });
}

// The text kind reads Wenb items the same way.
RenderOutcome RenderTextItem(const RenderRequest& request) {
    return RenderListItem<core::Wenb>(
        request, [&request](core::Wenb& item, render::WindowSize size, platform::Bitmap& pages,
                            std::string& cut) {
            return render::PrepareWindowWenbItem(request.window, size, item, pages, &cut);
        });
}

}  // namespace probe
