#pragma once
// The item list's view of a window while the user edits: the selected item
// shown in the window's preview image, and a window drawn anew once its size
// has changed. Kinds drawn by other parts of the program (animations,
// tables, the one-record kinds) come in as hooks the main window installs.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/document_tree.h"
#include "core/result.h"

namespace render {

struct ItemPreviewHooks {
    // An animation item: its frames extracted, the window's current frame shown.
    std::function<void(core::DocumentNode& window, core::Dongh& item)> animationItem;
    // A table item: its document opened and rendered into its pages and the
    // window's preview image.
    std::function<core::Result<void>(core::DocumentNode& window, core::Biaog& item)> tableItem;
};

// Shows item `index` (the first when none is given) of the window's list in
// its preview image: pictures and texts are rendered from the item's own file
// or stream, their first page copied into the image with the window's
// outline, and the item counts as prepared. An empty list shows nothing.
core::Result<void> ShowItemInPreview(core::DocumentNode& windowNode, std::optional<size_t> index,
                                     const ItemPreviewHooks& hooks);

struct ResizeHooks {
    std::function<void()> panelUpdate;                        // refreshes the panel and its item
    std::function<void(core::DocumentNode&)> singleLineText;  // "单行文本"
    std::function<void(core::DocumentNode&)> staticText;      // "静止文本"
    std::function<void(core::DocumentNode&)> analogClock;     // "时间", "模拟时钟"
    std::function<void(core::DocumentNode&)> digitalClock;    // "时间", any other style
    std::function<void(core::DocumentNode&)> countdown;       // "计时"
    std::function<core::Result<void>(core::DocumentNode&, core::Biaog&)> tableItem;  // "表格"
};

// The deferred re-render after a size change, by the window's kind: list
// items lose their pages (they are rendered anew when shown or played) and
// the panel shows the selected item again; table items are rendered in list
// order; the one-record kinds are drawn by their hooks.
core::Result<void> RerenderAfterResize(core::DocumentNode& windowNode, const ResizeHooks& hooks);

}  // namespace render
