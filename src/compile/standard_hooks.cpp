#include "compile/standard_hooks.h"

#include <QImageReader>

#include "compile/page_pictures.h"
#include "compile/play_once.h"
#include "clock/compile_clock.h"
#include "core/globals.h"
#include "core/project_document.h"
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

// A picture the renderer would leave black stops the build instead, naming
// the file: the card must not get a black page for a lost picture.
StepError PrepareTuw(core::Neir& window, core::Tuw& item) {
    if (render::IsPictureType(item.type) &&
        !QImageReader(QString::fromStdString(item.FileN)).canRead())
        return UnreadableFileMessage(item.FileN);
    if (auto message = render::PrepareTuwItem(item, SizeOf(window))) return message;
    if (item.bitmap.IsEmpty()) item.bitmap.SetSize(window.w, window.h);  // a type with no page
    return std::nullopt;
}

StepError PrepareWenb(core::Neir& window, core::Wenb& item) {
    if (auto message = render::PrepareWenbItem(item, SizeOf(window))) return message;
    if (item.bitmap.IsEmpty()) item.bitmap.SetSize(window.w, window.h);
    return std::nullopt;
}

}  // namespace

ContentHooks StandardContentHooks(std::function<QDateTime()> now) {
    ContentHooks hooks = BlankContentHooks();
    hooks.prepareTuw = PrepareTuw;
    hooks.prepareWenb = PrepareWenb;
    hooks.prepareBiaog = [](core::Neir&, core::Biaog& item) -> StepError {
        if (core::ProgramDocument().PlayWindowNode() == nullptr) return std::nullopt;
        return render::RenderTableItemOfWindow(*core::ProgramDocument().PlayWindowNode(), item);
    };
    hooks.renderStrip = [](core::Neir& window) -> StepError {
        return render::RenderSingleLineWindow(window, render::CanvasFontMeasures());
    };
    hooks.renderStaticText = [](core::Neir& window) -> StepError {
        return render::RenderStaticTextWindow(window, render::CanvasFontMeasures());
    };
    hooks.extractGifFrames = [](core::Neir&, core::Dongh& item) -> StepError {
        render::ExtractGifFrames(item);
        return std::nullopt;
    };
    const clocks::ClockWindowRenderer renderClock =
        [now](core::Neir& window, core::ClockLayout& layout) -> StepError {
        const std::string mode = core::CurrentScreen() ? core::CurrentScreen()->MS : std::string();
        return render::RenderDateTimeWindow(window, mode, layout, now(),
                                            render::CanvasFontMeasures());
    };
    hooks.renderClock = renderClock;
    hooks.compileClockWindow = [](const core::Scrn& screen, const core::Neir& window,
                                  core::ClockLayout& layout, const platform::Bitmap& picture,
                                  encode::SectorSink& sink) -> StepError {
        return clocks::CompileClockWindow(screen, window, layout, picture, sink);
    };
    hooks.compileScreenClockWindows = [renderClock](const core::Scrn& screen,
                                                    const core::DocumentNode& screenNode,
                                                    core::ClockLayout& layout,
                                                    encode::SectorSink& sink) -> StepError {
        return clocks::CompileScreenClockWindows(screen, screenNode, layout, sink, renderClock);
    };
    return hooks;
}

PlayScreenOnce StandardPlayScreenOnce(QDateTime start) {
    return SimulatedPlayScreenOnce(std::move(start), {});
}

}  // namespace compile
