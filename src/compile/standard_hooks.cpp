/*
 * Fills a `ContentHooks`, starting from the blank set, with lambdas that forward to the render and
 * clock code. Pictures and texts are prepared into the screen's picture store; tables, strips,
 * static text, GIF frames and date/time windows are drawn; clock windows are compiled. One clock
 * renderer, bound to `now`, serves both the drawing hook and the whole-screen clock compilation,
 * so both see one time source. Cuts reported by the preparers reach the optional note.
 */
#include "compile/standard_hooks.h"

#include "clock/compile_clock.h"
#include "compile/play_once.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "render/current_pictures.h"
#include "render/font_measures.h"
#include "render/gif_frames.h"
#include "render/item_pages.h"
#include "render/table_item.h"
#include "render/window_renderers.h"

namespace compile {
namespace {

render::WindowSize SizeOf(const core::Neir& window) {
    return {window.w, window.h};
}

// Speaks only when a note was given and the preparer left a non-empty cut.
void Tell(const PageNote& note, const std::string& cut) {
    if (note && !cut.empty()) note(cut);
}

// A picture that cannot be read stops the build, naming the window, the file
// and why: the card must not get a black page for a lost picture. The
// build's reads keep a picture that later items use again.
core::Result<void> PrepareTuw(core::PictureStore& pictures, core::Neir& window, core::Tuw& item,
                              PictureReads& reads, const PageNote& note) {
    // The store hands out the item's bitmap by reference, so the preparer writes its pages
    // straight into the store.
    platform::Bitmap& pages = pictures.Picture(item);
    std::string cut;
    if (auto prepared = render::PrepareWindowTuwItem(
            window, SizeOf(window), item, pages, &cut,
            [&reads](const std::string& path) { return reads.Read(path); });
        !prepared.ok())
        return prepared;
    Tell(note, cut);
    if (pages.IsEmpty()) pages.SetSize(window.w, window.h);  // a type with no page
    return core::Done();
}

core::Result<void> PrepareWenb(core::PictureStore& pictures, core::Neir& window, core::Wenb& item,
                               const PageNote& note) {
    platform::Bitmap& pages = pictures.Picture(item);
    std::string cut;
    if (auto prepared = render::PrepareWindowWenbItem(window, SizeOf(window), item, pages, &cut);
        !prepared.ok())
        return prepared;
    Tell(note, cut);
    // As for pictures, an empty result still leaves a window-sized bitmap, so later steps find a
    // page of the window's size.
    if (pages.IsEmpty()) pages.SetSize(window.w, window.h);
    return core::Done();
}

}  // namespace

ContentHooks StandardContentHooks(std::function<QDateTime()> now, PageNote note) {
    ContentHooks hooks = BlankContentHooks();
    hooks.prepareTuw = [note](core::PictureStore& pictures, core::Neir& window, core::Tuw& item,
                              PictureReads& reads) {
        return PrepareTuw(pictures, window, item, reads, note);
    };
    hooks.prepareWenb = [note](core::PictureStore& pictures, core::Neir& window, core::Wenb& item) {
        return PrepareWenb(pictures, window, item, note);
    };
    hooks.prepareBiaog = [](core::PictureStore&, core::Neir&,
                            core::Biaog& item) -> core::Result<void> {
        // With no play window node the table hook does nothing and succeeds; otherwise a missing
        // table is refused.
        if (core::ProgramDocument().PlayWindowNode() == nullptr) return core::Done();
        return render::RenderTableItemOfWindow(*core::ProgramDocument().PlayWindowNode(), item,
                                               render::MissingTable::Refused);
    };
    hooks.renderStrip = [](core::PictureStore& pictures, core::Neir& window) -> core::Result<void> {
        return render::RenderSingleLineWindow(window, pictures, render::CanvasFontMeasures());
    };
    hooks.renderStaticText = [](core::PictureStore& pictures,
                                core::Neir& window) -> core::Result<void> {
        return render::RenderStaticTextWindow(window, pictures, render::CanvasFontMeasures());
    };
    hooks.extractGifFrames = [](core::Neir&, core::Dongh& item,
                                core::ItemPlay& state) -> core::Result<void> {
        return render::ExtractCurrentGifFrames(item, state);
    };
    const auto renderClock = [now](core::PictureStore& pictures, core::Neir& window,
                                   core::ClockLayout& layout) -> core::Result<void> {
        // The mode is the current screen's, or empty when none is set. During a partition build's
        // play, `PlayAndComplete` makes the built screen current.
        const std::string mode = core::CurrentScreen() ? core::CurrentScreen()->MS : std::string();
        return render::RenderDateTimeWindow(window, pictures, mode, layout, now(),
                                            render::CanvasFontMeasures());
    };
    hooks.renderClock = renderClock;
    hooks.compileClockWindow = [](const core::Scrn& screen, const core::Neir& window,
                                  core::ClockLayout& layout, const platform::Bitmap& picture,
                                  encode::SectorSink& sink) -> core::Result<void> {
        return clocks::CompileClockWindow(screen, window, layout, picture, sink);
    };
    hooks.compileScreenClockWindows =
        [renderClock](const core::Scrn& screen, const core::DocumentNode& screenNode,
                      core::ClockLayout& layout, encode::SectorSink& sink) -> core::Result<void> {
        // The pictures come from the screen node's own tree, so clock windows draw into the same
        // store the screen uses.
        core::PictureStore& pictures = screenNode.Tree().Pictures();
        // Adapts `renderClock` to the clock compiler's two-argument renderer. It captures by
        // reference and lives only for this call.
        const clocks::ClockWindowRenderer render =
            [&](core::Neir& window, core::ClockLayout& into) -> core::Result<void> {
            return renderClock(pictures, window, into);
        };
        return clocks::CompileScreenClockWindows(screen, screenNode, layout, sink, render);
    };
    return hooks;
}

PlayScreenOnce StandardPlayScreenOnce(QDateTime start) {
    return SimulatedPlayScreenOnce(std::move(start), {});
}

}  // namespace compile
