/*
 * Renders each window kind into the picture store. A renderer draws the window's content record
 * into that record's picture, then ShowOnPreview copies it onto a fresh black, window-sized
 * preview image and draws the outline. Static and single-line texts also note in the store what
 * their picture was drawn from, and an empty text clears the content picture instead of drawing.
 * The one-argument overloads call the full versions with the program document's store, the canvas
 * font measures, the current local time, the current screen's mode and the shared clock layout.
 */
#include "render/window_renderers.h"

#include "core/conversion_messages.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "render/analog_clock_renderer.h"
#include "render/countdown_renderer.h"
#include "render/digital_clock_renderer.h"
#include "render/drawn_source.h"
#include "render/number_text.h"
#include "render/single_line_renderer.h"
#include "render/static_text_renderer.h"
#include "render/text_panel_rules.h"
#include "render/window_outline.h"
#include "render/window_values.h"

namespace render {

namespace {

// Renders the window's record of type Record with `draw` into its picture,
// then shows the picture; a window without that record is left alone.
template <class Record, class Draw>
core::Result<void> RenderRecord(core::Neir& window, core::PictureStore& pictures, Draw draw) {
    // A window with no record of this type gives null here, and that counts as done, not as an
    // error.
    Record* record = window.Content<Record>();
    if (record == nullptr) return core::Done();
    platform::Bitmap& picture = pictures.Picture(*record);
    // A failed draw returns before ShowOnPreview, so the preview image keeps its old pixels.
    if (auto drawn = draw(*record, picture); !drawn.ok()) return drawn;
    ShowOnPreview(pictures, window, picture);
    return core::Done();
}

// A text with nothing to draw: no content picture (as play and the build
// take it), and black inside the window's outline.
template <class Record>
core::Result<void> ShowNoText(core::Neir& window, core::PictureStore& pictures, Record& record,
                              std::string source) {
    // The content picture becomes an empty bitmap rather than a black one.
    pictures.Picture(record) = platform::Bitmap();
    pictures.SetDrawnFrom(record, std::move(source));
    // The preview is rebuilt black at the window's current size, whatever size it had before.
    platform::Bitmap picture(window.w, window.h);
    picture.Fill(0);
    pictures.Window(window).picture = std::move(picture);
    DrawWindowBorder(pictures, window);
    return core::Done();
}

core::PictureStore& ProgramPictures() {
    return core::ProgramDocument().Pictures();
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

void ShowOnPreview(core::PictureStore& pictures, core::Neir& window,
                   const platform::Bitmap& content) {
    // The preview starts black at the window's size on every call, replacing the previous one. The
    // outline is drawn last, so the content never covers it.
    platform::Bitmap picture(window.w, window.h);
    picture.Fill(0);
    platform::CopyPixels(picture, {0, 0, window.w, window.h}, content, {0, 0, window.w, window.h});
    pictures.Window(window).picture = std::move(picture);
    DrawWindowBorder(pictures, window);
}

core::Result<void> RenderStaticTextWindow(core::Neir& window, core::PictureStore& pictures,
                                          const FontMeasures& measures) {
    core::JZWenb* record = window.Content<core::JZWenb>();
    if (record == nullptr) return core::Done();
    // An empty stream skips the renderer but still notes the source, so the store sees this state
    // as drawn from the current settings.
    if (record->stream.empty())
        return ShowNoText(window, pictures, *record, StaticTextSource(window));
    auto drawn =
        RenderRecord<core::JZWenb>(window, pictures, [&](core::JZWenb& r, platform::Bitmap& p) {
            return RenderStaticText(r, window.w, window.h, measures, p);
        });
    // The source is noted only after a successful draw. On failure, the earlier note stays with
    // the earlier picture.
    if (drawn.ok()) pictures.SetDrawnFrom(*record, StaticTextSource(window));
    return drawn;
}

core::Result<void> RenderSingleLineWindow(core::Neir& window, core::PictureStore& pictures,
                                          const FontMeasures& measures) {
    const core::DHWenb* record = window.Content<core::DHWenb>();
    if (record == nullptr) return core::Done();
    // The strip is drawn apart from the store first, so a failure returns its message before the
    // record's picture or the preview changes.
    auto drawn = DrawSingleLine(*record, window.w, window.h, measures);
    if (!drawn.ok()) return drawn.failure();
    ShowSingleLineStrip(window, pictures, std::move(drawn).value(), SingleLineSource(window));
    return core::Done();
}

void ShowSingleLineStrip(core::Neir& window, core::PictureStore& pictures,
                         std::optional<DrawnStrip> drawn, const std::string& source) {
    core::DHWenb* record = window.Content<core::DHWenb>();
    if (record == nullptr) return;
    // No strip means an empty text. ShowNoText always returns Done, so its result is dropped.
    if (!drawn) {
        (void)ShowNoText(window, pictures, *record, source);
        return;
    }
    platform::Bitmap& picture = pictures.Picture(*record);
    // KeepStrip fills the record's picture from the strip. The preview then shows its first
    // window-sized part, and the source is noted last.
    KeepStrip(*std::move(drawn), *record, picture);
    ShowOnPreview(pictures, window, picture);
    pictures.SetDrawnFrom(*record, source);
}

core::Result<void> RenderDigitalClockWindow(core::Neir& window, core::PictureStore& pictures,
                                            const std::string& screenMode,
                                            core::ClockLayout& layout, const QDateTime& now,
                                            const FontMeasures& measures) {
    return RenderRecord<core::Shiz>(window, pictures, [&](core::Shiz& r, platform::Bitmap& p) {
        // The size a project file can hold as any text: named with its window.
        if (auto size = WholeNumber(r.dax); !size.ok())
            return core::Result<void>(core::Failure{core::WindowFieldMessage(
                window.Name, kClockFontSizeField, size.failure().message)});
        // The screen mode only decides, through DrawsClockPlaceholders, whether placeholder digits
        // are drawn.
        return RenderDigitalClock(r, window.w, window.h, now, DrawsClockPlaceholders(screenMode),
                                  layout, measures, p);
    });
}

core::Result<void> RenderAnalogClockWindow(core::Neir& window, core::PictureStore& pictures,
                                           core::ClockLayout& layout, const QDateTime& now) {
    return RenderRecord<core::Shiz>(window, pictures, [&](core::Shiz& r, platform::Bitmap& p) {
        return RenderAnalogClock(r, window.w, window.h, now, layout, p);
    });
}

core::Result<void> RenderDateTimeWindow(core::Neir& window, core::PictureStore& pictures,
                                        const std::string& screenMode, core::ClockLayout& layout,
                                        const QDateTime& now, const FontMeasures& measures) {
    const core::Shiz* record = window.Content<core::Shiz>();
    // Only a record whose style is analog takes the analog path. A window without a Shiz record
    // goes to the digital renderer, whose RenderRecord returns Done for it.
    if (record != nullptr && IsAnalogStyle(record->fengg))
        return RenderAnalogClockWindow(window, pictures, layout, now);
    return RenderDigitalClockWindow(window, pictures, screenMode, layout, now, measures);
}

core::Result<void> RenderCountdownWindow(core::Neir& window, core::PictureStore& pictures,
                                         const QDateTime& now, const FontMeasures& measures) {
    // A target that is no date is said as every play and delivery says it.
    if (auto target = CheckCountdownTarget(window); !target.ok()) return target;
    // The countdown is drawn only after its target passed the check above.
    return RenderRecord<core::Jis>(window, pictures, [&](core::Jis& r, platform::Bitmap& p) {
        return RenderCountdown(r, window.w, window.h, now, measures, p);
    });
}

core::Result<void> RenderStaticTextWindow(core::Neir& window) {
    // These wrappers read shared state at the moment of the call, so each render uses the program
    // document's current store.
    return RenderStaticTextWindow(window, ProgramPictures(), CanvasFontMeasures());
}

core::Result<void> RenderSingleLineWindow(core::Neir& window) {
    return RenderSingleLineWindow(window, ProgramPictures(), CanvasFontMeasures());
}

core::Result<void> RenderDigitalClockWindow(core::Neir& window) {
    // The screen mode and the time are taken fresh on each call, so two renders can show different
    // seconds.
    return RenderDigitalClockWindow(window, ProgramPictures(), CurrentScreenMode(),
                                    SharedClockLayout(), QDateTime::currentDateTime(),
                                    CanvasFontMeasures());
}

core::Result<void> RenderAnalogClockWindow(core::Neir& window) {
    return RenderAnalogClockWindow(window, ProgramPictures(), SharedClockLayout(),
                                   QDateTime::currentDateTime());
}

core::Result<void> RenderDateTimeWindow(core::Neir& window) {
    return RenderDateTimeWindow(window, ProgramPictures(), CurrentScreenMode(), SharedClockLayout(),
                                QDateTime::currentDateTime(), CanvasFontMeasures());
}

core::Result<void> RenderCountdownWindow(core::Neir& window) {
    return RenderCountdownWindow(window, ProgramPictures(), QDateTime::currentDateTime(),
                                 CanvasFontMeasures());
}

}  // namespace render
