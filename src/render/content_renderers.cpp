#include "render/content_renderers.h"

#include <QImage>
#include <stdexcept>

#include "core/file_io.h"
#include "platform/app_dir.h"
#include "render/analog_clock_renderer.h"
#include "render/countdown_renderer.h"
#include "render/current_pictures.h"
#include "render/digital_clock_renderer.h"
#include "render/font_measures.h"
#include "render/gif_frames.h"
#include "render/item_pages.h"
#include "render/single_line_renderer.h"
#include "render/table_item.h"
#include "render/window_renderers.h"

namespace render {

namespace {

// The size of the window's preview image, which the pages take.
WindowSize ImageSize(core::PictureStore& pictures, const core::Neir& window) {
    const platform::Bitmap& image = pictures.Window(window).picture;
    return {image.Width(), image.Height()};
}

}  // namespace

// Pictures and rich text from the item's own file or stream; a picture or
// text file that cannot be read ends the frame with the build's words: the
// window, the file and the reason.
void ContentRenderers::PrepareTuwItem(core::PictureStore& pictures, core::Neir& window,
                                      core::Tuw& item) {
    const WindowSize size = ImageSize(pictures, window);
    if (auto prepared = PrepareWindowTuwItem(window, size, item, pictures.Picture(item));
        !prepared.ok())
        throw std::runtime_error(prepared.failure().message);
}

void ContentRenderers::PrepareWenbItem(core::PictureStore& pictures, core::Neir& window,
                                       core::Wenb& item) {
    const WindowSize size = ImageSize(pictures, window);
    if (auto prepared = PrepareWindowWenbItem(window, size, item, pictures.Picture(item));
        !prepared.ok())
        throw std::runtime_error(prepared.failure().message);
}

void ContentRenderers::PrepareBiaogItem(core::PictureStore& pictures, core::Neir& window,
                                        core::Biaog& item) {
    PrepareTableItemForPlay(pictures, window, item);
}

// The one-record kinds and animations by their own renderers. A setting that
// does not convert leaves the picture as it was and shows nothing here: the
// clock windows re-render once a second, and the editor showed the message
// when the setting was rendered there.
void ContentRenderers::PrepareStrip(core::PictureStore& pictures, core::Neir& window,
                                    core::DHWenb& content) {
    static_cast<void>(RenderSingleLine(content, window.w, window.h, CanvasFontMeasures(),
                                       pictures.Picture(content)));
}

void ContentRenderers::ExtractGifFrames(core::PictureStore&, core::Neir&, core::Dongh& item,
                                        core::ItemPlay& state) {
    render::ExtractGifFrames(item, state);
}

void ContentRenderers::LoadFrame(core::PictureStore& pictures, core::Neir& window,
                                 core::Dongh& item, uint32_t frameIndex) {
    const auto path =
        GifFrameFile(platform::WorkFolder("gif"), item.bianh, static_cast<int>(frameIndex));
    if (!path)
        throw std::runtime_error(CannotDrawMessage(window, "动画帧文件名无效：" + item.bianh));
    // A frame file removed or spoilt since it was written: the window, the
    // file and the system's reason.
    auto frame = ReadGifFrame(*path, item.name);
    if (!frame.ok()) throw std::runtime_error(CannotDrawMessage(window, frame.failure().message));
    pictures.Picture(item) = std::move(frame).value();
}

void ContentRenderers::RenderDateTime(core::PictureStore& pictures, core::Neir& window,
                                      core::Shiz& clock, const QDateTime& now) {
    if (clock.fengg == "模拟时钟") {
        static_cast<void>(RenderAnalogClock(clock, window.w, window.h, now, SharedClockLayout(),
                                            pictures.Picture(clock)));
        return;
    }
    static_cast<void>(RenderDigitalClock(
        clock, window.w, window.h, now, DrawsClockPlaceholders(CurrentScreenMode()),
        SharedClockLayout(), CanvasFontMeasures(), pictures.Picture(clock)));
}

void ContentRenderers::RenderCountdown(core::PictureStore& pictures, core::Neir& window,
                                       core::Jis& countdown, const QDateTime& now) {
    static_cast<void>(render::RenderCountdown(countdown, window.w, window.h, now,
                                              CanvasFontMeasures(), pictures.Picture(countdown)));
}

}  // namespace render
