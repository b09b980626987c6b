#pragma once
// A play, a build, a 发送 and a U盘 export take every window as its record
// holds it at that moment. The pictures of the one-record text windows are
// drawn as the records change, but a drawing may wait for the keys to pause or
// may have failed, leaving a picture of an earlier text: these are drawn again
// before anything takes them. A table's pages and an animation's frames show
// files that can change without their records: they are drawn again from the
// files; a picture item's file is read as the play reads it. A window that
// cannot be drawn, or that holds a value its fields do not take
// (window_values.h), stops the action with its name.

#include <string>

#include "core/document_tree.h"
#include "core/picture_store.h"
#include "core/result.h"
#include "core/window_records.h"
#include "render/font_measures.h"

namespace render {

// The message of a window that cannot be drawn: its name and the reason.
std::string CannotDrawMessage(const core::Neir& window, const std::string& reason);

// Draws each single-line and static-text window of the screen whose picture
// was not drawn from its record as it is now (drawn_source.h); a record with
// nothing to draw leaves no picture. Draws every table's pages from its
// document and extracts every animation's frames from its GIF as the files
// are now (their play states marked prepared and extracted). Each window is
// checked first (CheckWindowValues).
// Stops at the first window that cannot be drawn, with CannotDrawMessage.
// With PictureFiles::Read each picture item's file is read too, in its
// window's turn, as the play will read it (the check every path asks first);
// a play with renderers of its own leaves them unread.
enum class PictureFiles { Unread, Read };
core::Result<void> DrawCurrentPictures(const core::DocumentNode& screenNode,
                                       core::PictureStore& pictures, const FontMeasures& measures,
                                       PictureFiles files = PictureFiles::Unread);

}  // namespace render
