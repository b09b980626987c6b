// Pictures by their size: any picture within the program's pixel budget
// decodes, however much of the decoder's memory it takes (a phone's photo is
// no "invalid picture"); one past the budget is refused by its header, naming
// its size and the limit, before anything of its size is allocated.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include "../support/qt_app.h"
#include "core/document_limits.h"
#include "core/file_io.h"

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
    const QSize cases[] = {{12000, 12000}, {16384, 8193}};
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

}  // namespace
