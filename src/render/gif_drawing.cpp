#include "render/gif_drawing.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace render {

int DrawGifFramesStretched(const std::string& gifPath, platform::Bitmap& image,
                           const std::function<void()>& afterFrame) {
    QImageReader reader(QString::fromStdString(gifPath), "gif");
    if (image.Width() <= 0 || image.Height() <= 0) return 0;
    int frames = 0;
    QImage frame;
    while (reader.read(&frame)) {
        QPainter painter(&image.Image());
        painter.drawImage(QRect(0, 0, image.Width(), image.Height()), frame);
        painter.end();
        ++frames;
        if (afterFrame) afterFrame();
    }
    return frames;
}

}  // namespace render
