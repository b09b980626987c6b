// Pictures by their size: any picture within the program's pixel budget
// decodes, however much of the decoder's memory it takes (a phone's photo is
// no "invalid picture"); one past the budget is refused by its header, naming
// its size and the limit, before anything of its size is allocated. One that
// cannot be decoded for lack of memory says so.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include "../support/qt_app.h"
#include "../support/scoped_hook.h"
#include "core/document_limits.h"
#include "core/file_io.h"
#include "core/picture_decoder.h"

namespace {

class PictureSizesTest : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        ASSERT_TRUE(dir_.isValid());
    }
    std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

    QTemporaryDir dir_;
};

// The header of a 24-bit BMP of w x h; its pixels are left out.
QByteArray BmpHeader(int32_t w, int32_t h) {
    QByteArray header(54, '\0');
    char* p = header.data();
    p[0] = 'B';
    p[1] = 'M';
    const auto put32 = [p](int at, uint32_t value) { qToLittleEndian(value, p + at); };
    const auto put16 = [p](int at, uint16_t value) { qToLittleEndian(value, p + at); };
    const uint64_t pixels = uint64_t(w) * uint64_t(h) * 3;
    put32(2, static_cast<uint32_t>(std::min<uint64_t>(54 + pixels, UINT32_MAX)));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    put16(26, 1);
    put16(28, 24);
    return header;
}

// 6000 x 6000 decodes to 144 MB, past the decoder's default allocation limit
// of 128 MB and far inside the budget of 2^27 pixels.
TEST_F(PictureSizesTest, APhotoLargerThanTheDecodersDefaultReads) {
    const std::string path = Path("photo.jpg");
    {
        QImage photo(6000, 6000, QImage::Format_RGB888);
        photo.fill(QColor(200, 40, 40));
        ASSERT_TRUE(photo.save(QString::fromStdString(path), "JPEG", 10));
    }
    const auto read = core::ReadValidPicture(path);
    ASSERT_TRUE(read.ok()) << read.failure().message;
    EXPECT_EQ(read.value().size(), QSize(6000, 6000));
}

TEST_F(PictureSizesTest, APicturePastTheBudgetIsRefusedNamingItsSizeAndTheLimit) {
    // Only the header is there: a picture within the budget would be
    // allocated before its missing pixels fail it.
    // Past 16384 x 16384 the BMP decoder gives no size: the header names it.
    const QSize cases[] = {{12000, 12000}, {16384, 8193}, {20000, 20000}, {70000, 3000}};
    for (const QSize& size : cases) {
        const std::string text =
            std::to_string(size.width()) + " x " + std::to_string(size.height());
        SCOPED_TRACE(text);
        const std::string path = Path("huge.bmp");
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(BmpHeader(size.width(), size.height()));
        file.close();
        const auto read = core::ReadValidPicture(path);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.failure().message, "无法打开文件“" + path + "”：图片有 " + text +
                                              " 像素，超过 " +
                                              std::to_string(core::kMaxPicturePixels) + " 像素");
    }
}

// A JPEG of a few bytes: the start, a frame header of the given marker
// claiming w x h (8 bits, three components), and the end; no scan.
QByteArray JpegHeader(uint8_t frameMarker, int w, int h) {
    QByteArray bytes = QByteArray::fromHex("FFD8FF");
    bytes += static_cast<char>(frameMarker);
    bytes += QByteArray::fromHex("001108");
    for (const int side : {h, w}) {
        bytes += static_cast<char>(side >> 8);
        bytes += static_cast<char>(side & 0xFF);
    }
    return bytes + QByteArray::fromHex("03012200021101031101FFD9");
}

// The JPEG decoder reads no side longer than 65,500 pixels and then gives no
// size at all; the frame header gives it, so the refusal names it with the
// limit it is past, never calling it no picture.
TEST_F(PictureSizesTest, AJpegPastTheDecodersSidesIsRefusedNamingItsSizeAndTheLimit) {
    const std::string pixels = std::to_string(core::kMaxPicturePixels);
    const struct {
        uint8_t marker;
        int w;
        int h;
        std::string reason;
    } cases[] = {
        {0xC0, 65535, 65535, "图片有 65535 x 65535 像素，超过 " + pixels + " 像素"},
        {0xC2, 65535, 65535, "图片有 65535 x 65535 像素，超过 " + pixels + " 像素"},
        {0xC0, 65501, 16, "JPEG 图片有 65501 x 16 像素，超过解码器能读的每边 65500 像素"},
        {0xC1, 16, 65535, "JPEG 图片有 16 x 65535 像素，超过解码器能读的每边 65500 像素"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const std::string path = Path("huge.jpg");
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(JpegHeader(c.marker, c.w, c.h));
        file.close();
        const auto read = core::ReadValidPicture(path);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.failure().message, "无法打开文件“" + path + "”：" + c.reason);
        EXPECT_EQ(core::ReadPictureFile(path).failure().message, read.failure().message);
    }
}

// A picture the decoder has not the memory for says so; with the memory it
// reads. Bytes that are no picture stay no picture whatever the memory.
TEST_F(PictureSizesTest, APictureThatCannotBeDecodedForLackOfMemorySaysSo) {
    const std::string photo = Path("photo.jpg");
    {
        QImage image(1024, 1024, QImage::Format_RGB888);
        image.fill(QColor(20, 200, 40));
        ASSERT_TRUE(image.save(QString::fromStdString(photo), "JPEG", 10));
    }
    const std::string cut = Path("cut.png");
    {
        QImage image(64, 64, QImage::Format_RGB888);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(QString::fromStdString(cut), "PNG"));
        QFile file(QString::fromStdString(cut));
        ASSERT_TRUE(file.resize(40));  // the header and no picture
    }
    {
        // 1 MiB for the decoder: the photo needs 4.
        const testsupport::ScopedHook limit(core::PictureDecodeLimitMiB(), 1);
        const auto read = core::ReadValidPicture(photo);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.failure().message, "无法打开文件“" + photo + "”：内存不足");
        EXPECT_TRUE(core::ReadPictureOrNull(photo).isNull());
        const auto junk = core::ReadValidPicture(cut);
        ASSERT_FALSE(junk.ok());
        EXPECT_EQ(junk.failure().message, "无法打开文件“" + cut + "”：不是有效的图片");
    }
    const auto read = core::ReadValidPicture(photo);
    ASSERT_TRUE(read.ok()) << read.failure().message;
    EXPECT_EQ(read.value().size(), QSize(1024, 1024));
    EXPECT_EQ(core::ReadValidPicture(cut).failure().message,
              "无法打开文件“" + cut + "”：不是有效的图片");
}

}  // namespace
