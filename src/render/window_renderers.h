#pragma once
// One entry per window kind that renders a given window: the content drawn
// from the window's record into its picture in the store, copied onto the
// window's preview image there with the window's outline. The main form's buttons
// (`TForm1::Button12Click`, `Button8Click`, `Button16Click`, `Button15Click`,
// `Button27Click`) are one-line wrappers over these: they pass the selected
// window or the window node they are given and show the message returned.
//
// A rendering stopped by a setting that does not convert returns its message
// and leaves the content and the preview image as they were.

#include <QDateTime>
#include <optional>
#include <string>

#include "core/clock_layout.h"
#include "core/picture_store.h"
#include "core/result.h"
#include "core/window_records.h"
#include "render/font_measures.h"
#include "render/single_line_renderer.h"

namespace render {

// The name a digital clock's font size goes by in messages.
inline constexpr const char* kClockFontSizeField = "字体大小";

// Static text ("静止文本").
core::Result<void> RenderStaticTextWindow(core::Neir& window, core::PictureStore& pictures,
                                          const FontMeasures& measures);

// Single-line text ("单行文本"): the image shows the strip's first page.
// This and the static text note in the store what their picture was drawn
// from (drawn_source.h). An empty text has no picture: the window shows black
// inside its outline, as it plays.
core::Result<void> RenderSingleLineWindow(core::Neir& window, core::PictureStore& pictures,
                                          const FontMeasures& measures);

// A strip DrawSingleLine drew from a copy of the window's record becomes its
// picture and the preview's, as RenderSingleLineWindow leaves them, noted as
// drawn from `source`: the SingleLineSource of the window and record it was
// drawn from. No strip (an empty text) shows black inside the outline.
void ShowSingleLineStrip(core::Neir& window, core::PictureStore& pictures,
                         std::optional<DrawnStrip> drawn, const std::string& source);

// Date/time ("时间") with a digital style; `screenMode` is the current
// screen's mode, which decides the placeholder digits.
core::Result<void> RenderDigitalClockWindow(core::Neir& window, core::PictureStore& pictures,
                                            const std::string& screenMode,
                                            core::ClockLayout& layout, const QDateTime& now,
                                            const FontMeasures& measures);

// Date/time ("时间") drawn as the analog clock.
core::Result<void> RenderAnalogClockWindow(core::Neir& window, core::PictureStore& pictures,
                                           core::ClockLayout& layout, const QDateTime& now);

// Date/time by its style: "模拟时钟" analog, any other digital.
core::Result<void> RenderDateTimeWindow(core::Neir& window, core::PictureStore& pictures,
                                        const std::string& screenMode, core::ClockLayout& layout,
                                        const QDateTime& now, const FontMeasures& measures);

// Countdown ("计时").
core::Result<void> RenderCountdownWindow(core::Neir& window, core::PictureStore& pictures,
                                         const QDateTime& now, const FontMeasures& measures);

// The same for the callers of the main form: the canvas's font measures, the
// computer's local time, the current screen's mode and the shared clock
// layout (`CurrentScreen`, `CurrentClockLayout`), into the program document's
// pictures.
core::Result<void> RenderStaticTextWindow(core::Neir& window);
core::Result<void> RenderSingleLineWindow(core::Neir& window);
core::Result<void> RenderDigitalClockWindow(core::Neir& window);
core::Result<void> RenderAnalogClockWindow(core::Neir& window);
core::Result<void> RenderDateTimeWindow(core::Neir& window);
core::Result<void> RenderCountdownWindow(core::Neir& window);

// The current screen's mode ("" with no current screen) and the shared clock
// layout the date/time renderers fill.
std::string CurrentScreenMode();
core::ClockLayout& SharedClockLayout();

// The first width x height pixels of `content` become the window's preview
// picture, with the window's outline drawn on it.
void ShowOnPreview(core::PictureStore& pictures, core::Neir& window,
                   const platform::Bitmap& content);

}  // namespace render
