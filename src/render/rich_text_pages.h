#pragma once
// Rich text laid out into window-sized pages, stacked one below the other in
// one bitmap, as the text and picture-text items play them.
//
// The text is laid out once at the page width with no margin; pages are then
// cut between lines: a page shows the lines from where the previous page
// stopped whose bottom stays within the page height, drawn from `topOffset`
// pixels below the page's top (the lowest `topOffset` rows of the layout area
// fall outside the page). A first line taller than the page stands alone on
// its page and is cut, so every page moves on; pages end at the document's
// last character, so an empty last paragraph starts no page.

#include <QTextDocument>
#include <cstdint>
#include <string>
#include <vector>

#include "core/document_limits.h"
#include "platform/bitmap.h"
#include "render/rich_text_model.h"

namespace render {

// How the pages are laid out.
enum class RichTextMode {
    Pages,       // page after page, broken between lines
    Column,      // one column as many window heights high as the text needs
    SingleLine,  // one line cut into window-wide slices, one below the other
};

// The editor's own rendering: "上移" and "下移" scroll a column, else the
// single-line choice, else pages.
RichTextMode EditorLayoutMode(const std::string& effect, bool singleLine);
// Item preparation for playback: the single line or pages.
RichTextMode PlaybackLayoutMode(bool singleLine);

struct PageGeometry {
    int width = 0;      // W, the window's width
    int height = 0;     // H, the window's height
    int topOffset = 0;  // m, pixels
    // The most pixels the rendered pages may take; the pages past it are cut.
    int64_t maxPixels = core::kProjectPixelBudget;
};

// One laid-out line: its first character and its vertical extent in the
// layout, in pixels.
struct LineBox {
    int start = 0;
    int top = 0;
    int bottom = 0;
};

// The lines of a layout document (pixel units) at its text width that hold
// characters of the document (an empty last paragraph holds none).
std::vector<LineBox> ContentLines(QTextDocument& layout);

// The stand-in for the rich-edit control's range formatting: from line
// `first`, the index of the first line of the next page of height `height`.
// At least one line is placed.
size_t NextPageStart(const std::vector<LineBox>& lines, size_t first, int height);

// How many pages a whole text needs: more than a rendering holds when the
// text was cut at the most pixels a rendered text may take. Pages are laid
// out no further than the first line past the last page kept, so for them
// only that the text goes on is known: `count` is then a lower bound.
struct NeededPages {
    int count = 0;
    bool atLeast = false;  // the text needs `count` pages or more
    bool operator==(const NeededPages&) const = default;
};

// The text rendered into a bitmap W wide and a whole number of pages high,
// each page filled with `background` (0x00BBGGRR) first. A width or height
// below 1 gives an empty bitmap. Pages: at least one page. Column: 0 pages
// for an empty text. Single line: the paragraphs joined into one line for the
// layout; a line taller than the page is cut.
platform::Bitmap RenderRichText(const RichText& text, const PageGeometry& page, RichTextMode mode,
                                uint32_t background);
// The same, giving the pages the whole text needs in `neededPages`.
platform::Bitmap RenderRichText(const RichText& text, const PageGeometry& page, RichTextMode mode,
                                uint32_t background, NeededPages& neededPages);
// The same of a text read as far as its pages go: pages and a column take the
// paragraphs up to the first line past the most pixels kept, with at most as
// many again beside them; a single line takes them all.
platform::Bitmap RenderRichText(const ParagraphReader& read, const PageGeometry& page,
                                RichTextMode mode, uint32_t background, NeededPages& neededPages);

// The pages of a layout document (pixel units, as FillDocument makes it for
// the layout), as RenderRichText renders them in the Pages mode. Its blocks
// past the first line after the last page kept are never laid out.
platform::Bitmap RenderDocumentPages(QTextDocument& layout, const PageGeometry& page,
                                     uint32_t background, NeededPages& neededPages);

// The number of pages a rendered bitmap holds.
inline int PageCount(const platform::Bitmap& pages, int pageHeight) {
    return pageHeight > 0 ? pages.Height() / pageHeight : 0;
}

}  // namespace render
