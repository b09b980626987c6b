/*
 * Renders a table item's grid into the item's page strip in a PictureStore and, for the editor and
 * the item list, shows the first page in the window's image. The file-based functions read the
 * document with ReadItemTable and render through RenderTableItemPages. They take the editor's
 * current border with CurrentTableBorder and store it back with SetCurrentTableBorder, so a
 * table's own border becomes the editor's. Failures come back as Results, which callers return,
 * show with ShowMessage or, for play, throw.
 */
#include "render/table_item.h"

#include <stdexcept>

#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "render/globals.h"
#include "render/table_document.h"
#include "render/table_renderer.h"
#include "render/window_outline.h"

namespace render {

core::Result<void> RenderTableItemPages(const tabledoc::GridModel& model, core::Biaog& item,
                                        int width, int height, TableBorder& border,
                                        platform::Bitmap& into) {
    // The item, `border` and `into` are written only after the render succeeds, so a failure
    // leaves all three as they were.
    auto rendered = RenderTablePages(model, width, height, border);
    if (!rendered.ok()) return rendered.failure();
    TablePages& pages = rendered.value();
    border = pages.border;
    // lastPage is the index of the last page: 3 pages give 2, and no pages give 0.
    item.lastPage = pages.pageCount > 0 ? static_cast<uint32_t>(pages.pageCount - 1) : 0;
    into = std::move(pages.pages);
    return core::Done();
}

void PrepareTableItemForPlay(core::PictureStore& pictures, const core::Neir& window,
                             core::Biaog& item) {
    TableBorder border = CurrentTableBorder();
    auto read = ReadItemTable(item, border, MissingTable::Refused);
    if (!read.ok()) throw std::runtime_error(read.failure().message);
    // The pages take the size of the window's existing image; this function neither sizes that
    // image nor draws into it.
    const platform::Bitmap& image = pictures.Window(window).picture;
    if (auto rendered = RenderTableItemPages(read.value().Model(), item, image.Width(),
                                             image.Height(), border, pictures.Picture(item));
        !rendered.ok())
        throw std::runtime_error(rendered.failure().message);
    // The border is stored only after reading and rendering both succeed; a throw leaves the
    // editor's border as it was.
    SetCurrentTableBorder(border);
}

core::Result<void> RenderTableItem(core::PictureStore& pictures, const tabledoc::GridModel& model,
                                   core::Biaog& item, core::Neir& window, TableBorder& border) {
    platform::Bitmap& image = pictures.Window(window).picture;
    // An image not made yet is sized to the window first, so the pages match it. A window with no
    // positive size leaves the image empty, and RenderTablePages then gives no pages.
    if (image.IsEmpty() && window.w > 0 && window.h > 0) image.SetSize(window.w, window.h);
    const int w = image.Width();
    const int h = image.Height();
    platform::Bitmap& pages = pictures.Picture(item);
    if (auto rendered = RenderTableItemPages(model, item, w, h, border, pages); !rendered.ok())
        return rendered;
    // The window shows the page a play starts with: the first.
    if (pages.Height() >= h && h > 0)
        platform::CopyPixels(image, {0, 0, w, h}, pages, {0, 0, w, h});
    // The outline is drawn after the copy so the page does not cover it.
    DrawWindowBorder(pictures, window);
    return core::Done();
}

core::Result<void> RenderTableItem(core::DocumentNode& windowNode, const tabledoc::GridModel& model,
                                   core::Biaog& item, TableBorder& border) {
    core::Neir* window = windowNode.Window();
    // A node with no window renders nothing and counts as done.
    if (window == nullptr) return core::Done();
    auto rendered = RenderTableItem(windowNode.Tree().Pictures(), model, item, *window, border);
    // The item is marked prepared only when rendering succeeded.
    if (rendered.ok()) windowNode.Tree().Play().Item(item).prepared = 1;
    return rendered;
}

core::Result<void> RenderTableItemFromFile(core::PictureStore& pictures, core::Biaog& item,
                                           core::Neir& window, TableBorder& border,
                                           MissingTable missing) {
    auto read = ReadItemTable(item, border, missing);
    // A failed read returns before rendering, so the item's earlier pages stay.
    if (!read.ok()) return read.failure();
    return RenderTableItem(pictures, read.value().Model(), item, window, border);
}

core::Result<void> RenderTableItemOfWindow(core::DocumentNode& windowNode, core::Biaog& item,
                                           MissingTable missing) {
    core::Neir* window = windowNode.Window();
    // Only table windows are rendered; any other node returns done without touching the item.
    if (window == nullptr || window->Kind() != core::WindowKind::Table) return core::Done();
    TableBorder border = CurrentTableBorder();
    auto rendered =
        RenderTableItemFromFile(windowNode.Tree().Pictures(), item, *window, border, missing);
    if (rendered.ok()) windowNode.Tree().Play().Item(item).prepared = 1;
    // The border is written back on failure too. It is unchanged then, because
    // RenderTableItemPages sets it only on success.
    SetCurrentTableBorder(border);
    return rendered;
}

void ShowTableItem(core::PictureStore& pictures, core::Biaog& item, core::Neir& window) {
    TableBorder border = CurrentTableBorder();
    if (const auto rendered =
            RenderTableItemFromFile(pictures, item, window, border, MissingTable::New);
        !rendered.ok())
        platform::ShowMessage(rendered.failure().message);
    SetCurrentTableBorder(border);
}

void RerenderTableWindow(core::PictureStore& pictures, core::Neir& window) {
    const auto* items = window.Items<core::Biaog>();
    if (items == nullptr) return;
    TableBorder border = CurrentTableBorder();
    // One border runs through all items, so each item's table border is the one the next item
    // starts from, and the last is stored. A failing item shows its message and the loop goes on.
    for (const auto& item : items->Items())
        if (const auto rendered =
                RenderTableItemFromFile(pictures, *item, window, border, MissingTable::New);
            !rendered.ok())
            platform::ShowMessage(rendered.failure().message);
    SetCurrentTableBorder(border);
}

core::Result<TablePages> RenderTableOfItem(const core::Biaog& item, int width, int height,
                                           const TableBorder& border) {
    // The border is const here, so the editor's current border is never changed.
    const auto read = ReadItemTable(item, border, MissingTable::Refused);
    if (!read.ok()) return read.failure();
    return RenderTablePages(read.value().Model(), width, height, border);
}

}  // namespace render
