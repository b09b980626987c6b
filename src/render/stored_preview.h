#pragma once
// A window's preview image made again from the pictures the store already
// holds, drawing nothing anew: what the preview shows of a window while
// nobody plays it. A send's end (停止) leaves every window black inside its
// outline, as the end of a play does; the send changed no record, so each
// window shows again what it showed before.

#include <cstddef>

#include "core/picture_store.h"
#include "core/window_records.h"

namespace render {

// The window's preview image from its content's picture (a one-record
// window), or from the first page of item `item` of its list (the first item
// when there is no such item), with the window's outline. A window with
// nothing drawn shows black inside its outline.
void ShowStoredPicture(core::PictureStore& pictures, core::Neir& window, size_t item);

}  // namespace render
