/*
 * Reads the editor's QTextDocument back into the rich-text model and draws it through the same
 * pages path that playback uses.
 */
#include "render/editor_pages.h"

#include "render/rich_text_model.h"

namespace render {

platform::Bitmap RenderEditorDocument(const QTextDocument& document, const PageGeometry& page,
                                      RichTextMode mode, uint32_t background) {
    return RenderRichText(RichTextOfDocument(document), page, mode, background);
}

}  // namespace render
