#pragma once
// A window's picture on the preview belongs to the view that shows it: it
// stands at the window's place and has the window's size, whatever path (an
// edit, a rule of the document, a move between programs or screens) put the
// record there.

#include "core/picture_store.h"
#include "core/window_records.h"

namespace ui {

// Puts the window's preview image at the record's place; an image of another
// size than the record's becomes black with the window's outline at the
// record's size, until the window is drawn again.
core::PreviewImage& SizePreviewImage(core::PictureStore& pictures, const core::Neir& window);

}  // namespace ui
