#include "render/gif_drawing.h"

#include <QImage>
#include <QPainter>

#include "core/document_limits.h"
#include "core/file_io.h"
#include "core/picture_decoder.h"
#include "render/gif_bounds.h"

namespace render {

int DrawGifFramesStretched(const std::string& gifPath, platform::Bitmap& image,
                           const std::function<void()>& afterFrame) {
    if (image.Width() <= 0 || image.Height() <= 0) return 0;
    // Read whole from a regular file first: a FIFO named as the GIF is
    // refused, never waited on. Its frames are measured before any decodes.
    auto bytes = core::ReadWholeFile(gifPath, core::kMaxGifFileBytes);
    if (!bytes.ok()) return 0;
    const int32_t measured = DecodableGifFrames(bytes.value());
    if (measured == 0) return 0;
    core::PictureDecoder decoder(bytes.value(), "gif");
    int frames = 0;
    QImage frame;
    while (frames < measured && decoder.ReadFrame(frame)) {
        QPainter painter(&image.Image());
        painter.drawImage(QRect(0, 0, image.Width(), image.Height()), frame);
        painter.end();
        ++frames;
        if (afterFrame) afterFrame();
    }
    return frames;
}

}  // namespace render
