#include "render/window_renderers.h"

#include "core/project_document.h"
#include "core/globals.h"
#include "render/analog_clock_renderer.h"
#include "render/countdown_renderer.h"
#include "render/digital_clock_renderer.h"
#include "render/single_line_renderer.h"
#include "render/static_text_renderer.h"
#include "render/text_panel_rules.h"
#include "render/window_outline.h"

namespace render {

namespace {

// Renders the window's record of type Record with `draw`, then shows its
// bitmap; a window without that record is left alone.
template <class Record, class Draw>
RenderMessage RenderRecord(core::Neir& window, Draw draw,
                           platform::Bitmap Record::*bitmap = &Record::bitmap) {
    Record* record = window.Content<Record>();
    if (record == nullptr) return std::nullopt;
    if (RenderMessage message = draw(*record)) return message;
    ShowOnPreview(window, record->*bitmap);
    return std::nullopt;
}

}  // namespace

std::string CurrentScreenMode() {
    return core::CurrentScreen() != nullptr ? core::CurrentScreen()->MS : std::string();
}

core::ClockLayout& SharedClockLayout() {
    // Made at start-up; a spare one stands in for a caller that runs before.
    if (core::CurrentClockLayout == nullptr)
        core::CurrentClockLayout = std::make_unique<core::ClockLayout>();
    return *core::CurrentClockLayout;
}

void ShowOnPreview(core::Neir& window, const platform::Bitmap& content) {
    platform::Bitmap picture(window.w, window.h);
    picture.Fill(0);
    platform::CopyPixels(picture, {0, 0, window.w, window.h}, content, {0, 0, window.w, window.h});
    window.image.picture = std::move(picture);
    DrawWindowBorder(window);
}

RenderMessage RenderStaticTextWindow(core::Neir& window, const FontMeasures& measures) {
    core::JZWenb* record = window.Content<core::JZWenb>();
    // An empty text leaves the content and the image as they were.
    if (record == nullptr || record->stream.empty()) return std::nullopt;
    return RenderRecord<core::JZWenb>(
        window, [&](core::JZWenb& r) { return RenderStaticText(r, window.w, window.h, measures); });
}

RenderMessage RenderSingleLineWindow(core::Neir& window, const FontMeasures& measures) {
    core::DHWenb* record = window.Content<core::DHWenb>();
    if (record == nullptr || SingleLineText(*record).empty()) return std::nullopt;
    return RenderRecord<core::DHWenb>(
        window, [&](core::DHWenb& r) { return RenderSingleLine(r, window.w, window.h, measures); },
        &core::DHWenb::strip);
}

RenderMessage RenderDigitalClockWindow(core::Neir& window, const std::string& screenMode,
                                       core::ClockLayout& layout, const QDateTime& now,
                                       const FontMeasures& measures) {
    return RenderRecord<core::Shiz>(window, [&](core::Shiz& r) {
        return RenderDigitalClock(r, window.w, window.h, now, DrawsClockPlaceholders(screenMode),
                                  layout, measures);
    });
}

RenderMessage RenderAnalogClockWindow(core::Neir& window, core::ClockLayout& layout,
                                      const QDateTime& now) {
    return RenderRecord<core::Shiz>(window, [&](core::Shiz& r) {
        return RenderAnalogClock(r, window.w, window.h, now, layout);
    });
}

RenderMessage RenderDateTimeWindow(core::Neir& window, const std::string& screenMode,
                                   core::ClockLayout& layout, const QDateTime& now,
                                   const FontMeasures& measures) {
    const core::Shiz* record = window.Content<core::Shiz>();
    if (record != nullptr && IsAnalogStyle(record->fengg))
        return RenderAnalogClockWindow(window, layout, now);
    return RenderDigitalClockWindow(window, screenMode, layout, now, measures);
}

RenderMessage RenderCountdownWindow(core::Neir& window, const QDateTime& now,
                                    const FontMeasures& measures) {
    return RenderRecord<core::Jis>(window, [&](core::Jis& r) {
        return RenderCountdown(r, window.w, window.h, now, measures);
    });
}

RenderMessage RenderStaticTextWindow(core::Neir& window) {
    return RenderStaticTextWindow(window, CanvasFontMeasures());
}

RenderMessage RenderSingleLineWindow(core::Neir& window) {
    return RenderSingleLineWindow(window, CanvasFontMeasures());
}

RenderMessage RenderDigitalClockWindow(core::Neir& window) {
    return RenderDigitalClockWindow(window, CurrentScreenMode(), SharedClockLayout(),
                                    QDateTime::currentDateTime(), CanvasFontMeasures());
}

RenderMessage RenderAnalogClockWindow(core::Neir& window) {
    return RenderAnalogClockWindow(window, SharedClockLayout(), QDateTime::currentDateTime());
}

RenderMessage RenderDateTimeWindow(core::Neir& window) {
    return RenderDateTimeWindow(window, CurrentScreenMode(), SharedClockLayout(),
                                QDateTime::currentDateTime(), CanvasFontMeasures());
}

RenderMessage RenderCountdownWindow(core::Neir& window) {
    return RenderCountdownWindow(window, QDateTime::currentDateTime(), CanvasFontMeasures());
}

}  // namespace render
