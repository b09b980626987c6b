// A conversion made band by band on the calling thread gives the pixels Qt's
// own conversion of the whole picture gives, whatever the source's form, and
// nothing (a null picture) where there is no source.
#include "platform/picture_conversion.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>

#include "../support/qt_app.h"

namespace {

// Every pixel a different colour, with alpha where the form holds it.
QImage Varied(int w, int h, QImage::Format format) {
    QImage picture(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.setPixel(x, y,
                             qRgba((x * 7 + y) & 0xFF, (x + y * 5) & 0xFF, (x ^ y) & 0xFF,
                                   (x * 3 + y * 11) & 0xFF));
    return picture.convertToFormat(format);
}

// Rows spanning several bands, one band, and a row past Qt's band of pixels.
TEST(PictureConversion, GivesQtsPixelsForEveryForm) {
    testsupport::EnsureQtApp<QGuiApplication>();
    const QImage::Format sources[] = {
        QImage::Format_ARGB32,      QImage::Format_RGB32,
        QImage::Format_RGBX64,      QImage::Format_RGBA64,
        QImage::Format_Indexed8,    QImage::Format_MonoLSB,
        QImage::Format_Grayscale16, QImage::Format_ARGB32_Premultiplied,
        QImage::Format_RGB888,
    };
    const QSize sizes[] = {{1000, 203}, {7, 5}, {70000, 2}};
    for (const QImage::Format format : sources)
        for (const QSize size : sizes) {
            SCOPED_TRACE(std::to_string(format) + " at " + std::to_string(size.width()) + " x " +
                         std::to_string(size.height()));
            const QImage source = Varied(size.width(), size.height(), format);
            for (const QImage::Format to : {QImage::Format_BGR888, QImage::Format_RGB32}) {
                const QImage converted = platform::ConvertedHere(source, to);
                ASSERT_EQ(converted.format(), to);
                EXPECT_EQ(converted, source.convertToFormat(to));
            }
        }
}

// Over black: a pixel is its colour times its alpha, as a painter draws it.
TEST(PictureConversion, OverBlackIsWhatAPainterDraws) {
    testsupport::EnsureQtApp<QGuiApplication>();
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_Indexed8}) {
        const QImage source = Varied(300, 40, format);
        QImage painted(source.size(), QImage::Format_RGB32);
        painted.fill(Qt::black);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                const QRgb p = qPremultiply(source.pixel(x, y));
                painted.setPixel(x, y, qRgb(qRed(p), qGreen(p), qBlue(p)));
            }
        EXPECT_EQ(platform::OnBlackHere(source), painted) << format;
    }
}

TEST(PictureConversion, NoSourceGivesNoPicture) {
    EXPECT_TRUE(platform::ConvertedHere({}, QImage::Format_BGR888).isNull());
    EXPECT_TRUE(platform::OnBlackHere({}).isNull());
}

}  // namespace
