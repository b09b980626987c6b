// `probe render` for the one-record kinds (static and single-line text,
// date/time, countdown) and for animation items.
#include <QImage>
#include <QJsonArray>
#include <QString>

#include "core/clock_layout.h"
#include "core/file_io.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "core/window_records.h"
#include "platform/app_dir.h"
#include "platform/canvas.h"
#include "render/analog_clock_renderer.h"
#include "render/countdown_renderer.h"
#include "render/digital_clock_renderer.h"
#include "render/font_measures.h"
#include "render/gif_frames.h"
#include "render/single_line_renderer.h"
#include "render/static_text_renderer.h"
#include "render_kinds.h"

namespace probe {

namespace {

// The window's single content record of the given type, or a failure when the window holds none.
template <class Record>
core::Result<Record*> RecordOf(const RenderRequest& request) {
    Record* record = request.window.Content<Record>();
    if (record == nullptr) return core::Failure{"the window has no content record"};
    return record;
}

// Without --at the current time is used, so clocks and countdowns render differently from one run
// to the next.
QDateTime ClockOf(const RenderRequest& request) {
    return request.at.value_or(QDateTime::currentDateTime());
}

// Each rect becomes a four-number array [x, y, w, h] in the JSON answer.
QJsonArray RectsJson(const auto& rects) {
    QJsonArray all;
    for (const core::ClockRect& r : rects) all.append(QJsonArray{r.x, r.y, r.w, r.h});
    return all;
}

}  // namespace

// Draws into the record's bitmap in the tree's picture store; a failing render is worded through
// CannotDraw.
RenderOutcome RenderStaticTextWindow(const RenderRequest& request) {
    auto found = RecordOf<core::JZWenb>(request);
    if (!found.ok()) return found.failure();
    core::JZWenb& record = *found.value();
    const core::Neir& window = request.window;
    platform::Bitmap& picture = request.windowNode.Tree().Pictures().Picture(record);
    if (auto rendered = render::RenderStaticText(record, window.w, window.h,
                                                 render::CanvasFontMeasures(), picture);
        !rendered.ok())
        return CannotDraw(request, rendered.failure().message);
    return RenderedPages{picture, {}};
}

// The strip comes back side by side, and tail_width and digit_width are read from the record after
// RenderSingleLine has run.
RenderOutcome RenderSingleLineWindow(const RenderRequest& request) {
    auto found = RecordOf<core::DHWenb>(request);
    if (!found.ok()) return found.failure();
    core::DHWenb& record = *found.value();
    const core::Neir& window = request.window;
    platform::Bitmap& strip = request.windowNode.Tree().Pictures().Picture(record);
    if (auto rendered = render::RenderSingleLine(record, window.w, window.h,
                                                 render::CanvasFontMeasures(), strip);
        !rendered.ok())
        return CannotDraw(request, rendered.failure().message);
    return RenderedPages{
        strip, {{"tail_width", record.tailWidth}, {"digit_width", record.digitWidth}}, true};
}

RenderOutcome RenderDateTimeWindow(const RenderRequest& request) {
    auto found = RecordOf<core::Shiz>(request);
    if (!found.ok()) return found.failure();
    core::Shiz& record = *found.value();
    const core::Neir& window = request.window;
    // The current screen is set from the window's node so that its MS value can decide whether the
    // digital clock draws placeholders; with no current screen the mode is empty.
    core::ProgramDocument().SetCurrentScreenFromNode(&request.windowNode);
    const std::string mode = core::CurrentScreen() != nullptr ? core::CurrentScreen()->MS : "";
    core::ClockLayout layout;
    platform::Bitmap& picture = request.windowNode.Tree().Pictures().Picture(record);
    // Only this exact style text selects the analog clock; any other style is drawn as a digital
    // clock.
    if (record.fengg == "模拟时钟") {
        if (auto rendered = render::RenderAnalogClock(record, window.w, window.h, ClockOf(request),
                                                      layout, picture);
            !rendered.ok())
            return rendered.failure();
        // The analog renderer fills layout.analogRects, which are reported here; renderer failures
        // in this function are returned unchanged, not through CannotDraw.
        return RenderedPages{picture, {{"analog_rects", RectsJson(layout.analogRects)}}};
    }
    if (auto rendered = render::RenderDigitalClock(record, window.w, window.h, ClockOf(request),
                                                   render::DrawsClockPlaceholders(mode), layout,
                                                   render::CanvasFontMeasures(), picture);
        !rendered.ok())
        return rendered.failure();
    return RenderedPages{picture, {{"field_rects", RectsJson(layout.fieldRects)}}};
}

// Counts from the time given by --at, or from now, and returns the renderer's failure unchanged.
RenderOutcome RenderCountdownWindow(const RenderRequest& request) {
    auto found = RecordOf<core::Jis>(request);
    if (!found.ok()) return found.failure();
    core::Jis& record = *found.value();
    const core::Neir& window = request.window;
    platform::Bitmap& picture = request.windowNode.Tree().Pictures().Picture(record);
    if (auto rendered = render::RenderCountdown(record, window.w, window.h, ClockOf(request),
                                                render::CanvasFontMeasures(), picture);
        !rendered.ok())
        return rendered.failure();
    return RenderedPages{picture, {}};
}

// Extracts the item's GIF frames into the work folder's "gif" folder and stacks one window-sized
// page per frame.
RenderOutcome RenderAnimationItem(const RenderRequest& request) {
    auto* items = request.window.Items<core::Dongh>();
    if (items == nullptr || request.item >= items->Size())
        return core::Failure{"no item " + std::to_string(request.item) + " in the window"};
    core::Dongh& item = items->At(request.item);
    const auto folder = platform::WorkFolder("gif");
    const render::GifExtraction extraction =
        render::ExtractGifFramesInto(folder, item.name, item.bianh);
    const int32_t frameCount = extraction.frameCount;
    // The frame count and the extracted flag are stored in the item's play state before the
    // extraction message is checked, so they are set even when extraction fails.
    core::ItemPlay& state = request.windowNode.Tree().Play().Item(item);
    state.frameCount = frameCount;
    state.extracted = 1;
    if (extraction.message) return CannotDraw(request, *extraction.message);
    // Each frame stretched over the window by nearest pixel, as the tick shows it.
    const int w = request.window.w, h = request.window.h;
    // With no frames the bitmap has height 0, which Render then reports as an item with no page.
    platform::Bitmap pages(w, frameCount * h);
    for (int n = 0; n < frameCount; ++n) {
        const auto path = render::GifFrameFile(folder, item.bianh, n);
        // A frame that cannot be read stops the whole render, worded through CannotDraw.
        const auto read = render::ReadGifFrame(*path, item.name);
        if (!read.ok()) return CannotDraw(request, read.failure().message);
        const platform::Bitmap& frame = read.value();
        platform::CopyPixels(pages, {0, n * h, w, (n + 1) * h}, frame,
                             {0, 0, frame.Width(), frame.Height()});
    }
    return RenderedPages{pages, {}};
}

}  // namespace probe
