// `probe render` for table windows: the item's pages from its own document.
#include "core/window_records.h"
#include "render/globals.h"
#include "render/table_item.h"
#include "render_kinds.h"

namespace probe {

// Takes the item by index from the window's table list; a failure of the table renderer is worded
// through CannotDraw, with the current table border passed in.
RenderOutcome RenderTableItemKind(const RenderRequest& request) {
    auto* items = request.window.Items<core::Biaog>();
    if (items == nullptr || request.item >= items->Size())
        return core::Failure{"no item " + std::to_string(request.item) + " in the window"};
    const core::Biaog& item = items->At(request.item);
    auto rendered = render::RenderTableOfItem(item, request.window.w, request.window.h,
                                              render::CurrentTableBorder());
    if (!rendered.ok()) return CannotDraw(request, rendered.failure().message);
    return RenderedPages{std::move(rendered).value().pages, {}};
}

}  // namespace probe
