#pragma once
// What the rich-text editor holds, as its item's pages: the editor's document
// (font sizes in points) read back as rich text and laid out in pixels. The
// editor's first page in its window and the pages it gives playback both come
// from here.

#include <QTextDocument>
#include <cstdint>

#include "platform/bitmap.h"
#include "render/rich_text_pages.h"

namespace render {

platform::Bitmap RenderEditorDocument(const QTextDocument& document, const PageGeometry& page,
                                      RichTextMode mode, uint32_t background);

}  // namespace render
