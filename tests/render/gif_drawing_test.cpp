// Drawing a GIF frame by frame stretched over a bitmap: every frame is drawn
// in turn, the last one stays, and a file that is no GIF leaves the bitmap.
#include "render/gif_drawing.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "../support/qt_app.h"
#include "../support/tiny_gif.h"

namespace {

using testsupport::GifFrame;
using testsupport::SolidFrame;
using testsupport::TinyGif;

class GifDrawing : public testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }
    std::string Write(const char* name, const QByteArray& bytes) {
        const QString path = temp.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }
    static uint32_t Bgr(Qt::GlobalColor colour) { return platform::BgrFromColor(QColor(colour)); }

    QTemporaryDir temp;
};

// The screen is 2 x 1: the first frame fills it with colour 1, the second draws colours 2 and 3
// over it. Stretched to 10 columns, each GIF pixel covers 5 columns: 0–4 take the left pixel
// (green), 5–9 the right (blue). Only the second frame's colours are checked, so the last frame is
// what remains.
TEST_F(GifDrawing, EveryFrameIsDrawnStretchedAndTheLastStays) {
    const std::string gif =
        Write("a.gif", TinyGif(2, 1, {SolidFrame(2, 1, 1), GifFrame{0, 0, 2, 1, {2, 3}}}));
    platform::Bitmap image(10, 6);
    image.Fill(Bgr(Qt::white));
    int shown = 0;
    // The return value counts frames drawn, and the callback must fire once per frame.
    EXPECT_EQ(render::DrawGifFramesStretched(gif, image, [&] { ++shown; }), 2);
    EXPECT_EQ(shown, 2) << "the view is told after each frame";
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(image.Pixel(0, y), Bgr(Qt::green));
        EXPECT_EQ(image.Pixel(4, y), Bgr(Qt::green));
        EXPECT_EQ(image.Pixel(5, y), Bgr(Qt::blue));
        EXPECT_EQ(image.Pixel(9, y), Bgr(Qt::blue));
    }
}

TEST_F(GifDrawing, AFileThatIsNoGifOrTooLargeLeavesTheBitmap) {
    const QByteArray small = TinyGif(2, 1, {SolidFrame(2, 1, 1)});
    // The cases are bytes that are no picture, a path never written, a small GIF with byte 5 of
    // its signature changed, and a 9000-pixel-wide screen.
    const std::string cases[] = {
        Write("b.gif", "not a picture"),
        temp.filePath("none.gif").toStdString(),
        Write("signature.gif", QByteArray(small).replace(5, 1, "\xE1")),
        Write("huge.gif", TinyGif(9000, 1, {SolidFrame(2, 1, 1)})),
    };
    for (const std::string& path : cases) {
        // Each case gets a fresh white bitmap, so an unchanged centre pixel shows that case drew
        // nothing.
        platform::Bitmap image(4, 4);
        image.Fill(Bgr(Qt::white));
        EXPECT_EQ(render::DrawGifFramesStretched(path, image), 0) << path;
        EXPECT_EQ(image.Pixel(2, 2), Bgr(Qt::white));
    }
}

}  // namespace
