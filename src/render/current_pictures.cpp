/*
 * Brings every window's pictures up to date with its record and files before a play or export
 * takes them. DrawCurrentPictures walks the screen, program and window nodes. For each window
 * record it checks the values, redraws a stale single-line or static-text picture through Current,
 * optionally reads the picture items' files, and then redraws tables and extracts animations. The
 * first failure ends the walk, and windows handled before it stay drawn.
 */
#include "render/current_pictures.h"

#include "core/content_records.h"
#include "platform/quoted_input.h"
#include "render/drawn_source.h"
#include "render/gif_frames.h"
#include "render/item_pages.h"
#include "render/single_line_renderer.h"
#include "render/table_item.h"
#include "render/window_renderers.h"
#include "render/window_values.h"

namespace render {
namespace {

// Skips a content already drawn from `source`. A content with nothing to draw gets an empty
// picture, and only in that case is `source` recorded here. A drawing's failure is prefixed with
// the window's name.
template <class Content, class Draw>
core::Result<void> Current(core::Neir& window, Content& content, core::PictureStore& pictures,
                           const std::string& source, bool nothingToDraw, const Draw& draw) {
    if (pictures.IsDrawnFrom(content, source)) return core::Done();
    if (nothingToDraw) {
        pictures.Picture(content) = platform::Bitmap();
        pictures.SetDrawnFrom(content, source);
        return core::Done();
    }
    if (auto drawn = draw(); !drawn.ok())
        return core::Failure{CannotDrawMessage(window, drawn.failure().message)};
    return core::Done();
}

// A table's pages and an animation's frames show files (the table document,
// the GIF) that may have changed since they were drawn: drawn again from the
// files as they are now.
core::Result<void> CurrentItemPictures(core::DocumentNode& windowNode) {
    // The node must hold a window record; DrawCurrentPictures calls this only for nodes whose
    // Window() is non-null.
    core::Neir& window = *windowNode.Window();
    core::Result<void> drawn;
    if (auto* tables = window.Items<core::Biaog>())
        for (const auto& item : tables->Items())
            if (drawn = RenderTableItemOfWindow(windowNode, *item, MissingTable::Refused);
                !drawn.ok())
                break;
    if (auto* animations = window.Items<core::Dongh>())
        for (const auto& item : animations->Items())
            if (drawn = ExtractCurrentGifFrames(*item, windowNode.Tree().Play().Item(*item));
                !drawn.ok())
                break;
    // The failure is wrapped with the window's name once, after both loops.
    if (!drawn.ok()) return core::Failure{CannotDrawMessage(window, drawn.failure().message)};
    return core::Done();
}

// A window whose content is neither of these kinds has nothing to draw here and passes.
core::Result<void> CurrentPicture(core::Neir& window, core::PictureStore& pictures,
                                  const FontMeasures& measures) {
    // A text too long to draw is refused before it is converted, whatever it
    // holds.
    if (auto* line = window.Content<core::DHWenb>())
        return Current(window, *line, pictures, SingleLineSource(window),
                       !SingleLineTooLong(line->stream) && SingleLineText(*line).empty(),
                       [&] { return RenderSingleLineWindow(window, pictures, measures); });
    if (auto* text = window.Content<core::JZWenb>())
        return Current(window, *text, pictures, StaticTextSource(window), text->stream.empty(),
                       [&] { return RenderStaticTextWindow(window, pictures, measures); });
    return core::Done();
}

// A picture item's file read as its play will read it, so that what the play
// refuses is refused before it starts.
core::Result<void> PictureFilesReadable(const core::Neir& window) {
    // Stops at the first unreadable item and returns its result as CheckTuwItemDrawable gave it,
    // without CannotDrawMessage.
    if (const auto* items = window.Items<core::Tuw>())
        for (const auto& item : items->Items())
            if (auto readable = CheckTuwItemDrawable(window, *item); !readable.ok())
                return readable;
    return core::Done();
}

}  // namespace

std::string CannotDrawMessage(const core::Neir& window, const std::string& reason) {
    // The text is "窗口", then the quoted window name, then "无法绘制：", then the reason, one after
    // another.
    return "窗口" + platform::QuotedInput(window.Name) + "无法绘制：" + reason;
}

core::Result<void> DrawCurrentPictures(const core::DocumentNode& screenNode,
                                       core::PictureStore& pictures, const FontMeasures& measures,
                                       PictureFiles files) {
    for (const auto& program : screenNode.Children())
        for (const auto& window : program->Children())
            if (core::Neir* record = window->Window()) {
                // The order for each window is values, text picture, picture files, then table
                // pages and animation frames; each step returns at once on failure.
                if (auto checked = CheckWindowValues(*record); !checked.ok()) return checked;
                if (auto drawn = CurrentPicture(*record, pictures, measures); !drawn.ok())
                    return drawn;
                if (files == PictureFiles::Read)
                    if (auto readable = PictureFilesReadable(*record); !readable.ok())
                        return readable;
                if (auto drawn = CurrentItemPictures(*window); !drawn.ok()) return drawn;
            }
    return core::Done();
}

}  // namespace render
