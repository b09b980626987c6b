#pragma once
// A table item's pages from its own document, as the table editor, the item
// list, the deferred re-render and the table window's tick ask for them.

#include <optional>
#include <string>

#include "core/content_records.h"
#include "core/document_tree.h"
#include "core/picture_store.h"
#include "core/result.h"
#include "core/window_records.h"
#include "render/table_border.h"
#include "render/table_document.h"
#include "render/table_renderer.h"
#include "tabledoc/grid_model.h"

namespace render {

// Renders `model` into `item`'s pages (`pages`) for a window of width x height:
// the pages, `lastPage` and `border`; on a bad "fontsize" returns its
// message and changes nothing.
core::Result<void> RenderTableItemPages(const tabledoc::GridModel& model, core::Biaog& item,
                                        int width, int height, TableBorder& border,
                                        platform::Bitmap& pages);

// The table window's tick: the item's pages from its own document with the
// editor's current border, the window's image left to the tick. Throws
// std::runtime_error with the message when the document is missing or cannot
// be read or a "fontsize" is not a number, leaving the item as it was.
void PrepareTableItemForPlay(core::PictureStore& pictures, const core::Neir& window,
                             core::Biaog& item);

// Renders `model` into `item`'s pages for `window` (the size of its preview
// image): the pages and `lastPage`, the first page (the one a play starts
// with) in the window's image with the window's outline, and `border` taken
// from the table. When a "fontsize" is not a number, returns its message and
// leaves the item, the image and `border` as they were.
core::Result<void> RenderTableItem(core::PictureStore& pictures, const tabledoc::GridModel& model,
                                   core::Biaog& item, core::Neir& window, TableBorder& border);
// The same into the pictures of the window node's own tree, for the table
// editor; the item is marked prepared in that tree's play store.
core::Result<void> RenderTableItem(core::DocumentNode& windowNode, const tabledoc::GridModel& model,
                                   core::Biaog& item, TableBorder& border);

// Opens the item's document into a grid of its own and renders it; a file
// that cannot be read (or is missing, as `missing` says) keeps the item's
// pages. Gives the message to show.
core::Result<void> RenderTableItemFromFile(core::PictureStore& pictures, core::Biaog& item,
                                           core::Neir& window, TableBorder& border,
                                           MissingTable missing);

// The table item of a window node with the editor's current border: for the
// item list's update and the re-render after a resize a missing document is
// a new table (MissingTable::New); for what is played, sent or compiled it is
// refused (MissingTable::Refused). Gives the message to show.
core::Result<void> RenderTableItemOfWindow(core::DocumentNode& windowNode, core::Biaog& item,
                                           MissingTable missing);

// The table branch of the item list's update: the selected item of a table
// window shown in the window's image, with the editor's current border.
void ShowTableItem(core::PictureStore& pictures, core::Biaog& item, core::Neir& window);

// The table branch of the deferred re-render: every item of a table window, in
// list order, each from its own document, with the editor's current border.
void RerenderTableWindow(core::PictureStore& pictures, core::Neir& window);

// The pages of a table item's document, for tools that render without a
// window, read as a play reads it (a missing file refused): the grid's
// format message when the document cannot be opened, or the conversion
// message of a bad "fontsize".
core::Result<TablePages> RenderTableOfItem(const core::Biaog& item, int width, int height,
                                           const TableBorder& border);

}  // namespace render
