/*
 * Implements the content renderers for the single-record kinds and animations by forwarding each
 * call to that kind's own renderer. Each call passes the window's width and height, and the shared
 * font measures or clock layout where the renderer takes them.
 */
#include "render/record_renderers.h"

#include <QImage>
#include <stdexcept>

#include "platform/app_dir.h"
#include "render/analog_clock_renderer.h"
#include "render/countdown_renderer.h"
#include "render/digital_clock_renderer.h"
#include "render/font_measures.h"
#include "render/gif_frames.h"
#include "render/single_line_renderer.h"
#include "render/window_renderers.h"

namespace render {

void RecordRenderers::PrepareStrip(core::Neir& window, core::DHWenb& content) {
    RenderSingleLine(content, window.w, window.h, CanvasFontMeasures());
}

void RecordRenderers::ExtractGifFrames(core::Neir&, core::Dongh& item) {
    render::ExtractGifFrames(item);
}

void RecordRenderers::LoadFrame(core::Neir&, core::Dongh& item) {
    const auto path =
        GifFrameFile(platform::WorkFolder("gif"), item.bianh, static_cast<int>(item.frame));
    // A missing path leaves a null image, which is treated the same as a file that cannot be read.
    const QImage frame = path ? QImage(QString::fromStdString(path->string())) : QImage();
    if (frame.isNull())
        throw std::runtime_error("动画帧文件无法读取：" + (path ? path->string() : item.bianh));
    item.bitmap = platform::Bitmap(frame);
}

void RecordRenderers::RenderDateTime(core::Neir& window, core::Shiz& clock, const QDateTime& now) {
    // Only the exact style text "模拟时钟" draws an analog clock; every other style is digital.
    // Placeholder drawing depends on the current screen mode.
    if (clock.fengg == "模拟时钟") {
        RenderAnalogClock(clock, window.w, window.h, now, SharedClockLayout());
        return;
    }
    RenderDigitalClock(clock, window.w, window.h, now, DrawsClockPlaceholders(CurrentScreenMode()),
                       SharedClockLayout(), CanvasFontMeasures());
}

void RecordRenderers::RenderCountdown(core::Neir& window, core::Jis& countdown,
                                      const QDateTime& now) {
    render::RenderCountdown(countdown, window.w, window.h, now, CanvasFontMeasures());
}

}  // namespace render
