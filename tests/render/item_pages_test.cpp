// Picture-text and text items prepared for playback: pictures stretched by
// nearest pixel, text files and streams laid out into pages, the playable
// types compared without case.
#include "render/item_pages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextDocument>

#include "../support/qt_app.h"
#include "../support/result_checks.h"
#include "core/project_document.h"
#include "render/rich_text_pages.h"
#include "render/rtf_writer.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    return core::ProgramDocument().Pictures();
}

class ItemPagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        ASSERT_TRUE(folder_.isValid());
    }

    std::string Path(const char* name) const { return folder_.filePath(name).toStdString(); }

    std::string WriteFile(const char* name, const QByteArray& bytes) const {
        QFile file(QString::fromStdString(Path(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }

    // A 64 x 32 picture whose every pixel has its own colour.
    std::string WritePicture(const char* name, const char* format) const {
        QImage picture(64, 32, QImage::Format_RGB888);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) picture.setPixelColor(x, y, QColor(x * 4, y * 8, 128));
        EXPECT_TRUE(picture.save(QString::fromStdString(Path(name)), format));
        return Path(name);
    }

    QTemporaryDir folder_;
};

// Height of one line of default text in the layout.
int DefaultLineHeight() {
    QTextDocument layout;
    render::FillDocument(layout, render::RichTextOfPlainText("X"), render::FontUnits::LayoutPixels);
    layout.setTextWidth(100);
    const auto lines = render::ContentLines(layout);
    return lines.empty() ? 0 : lines[0].bottom - lines[0].top;
}

TEST_F(ItemPagesTest, PictureFillsTheWindowByNearestPixel) {
    const std::string bmp = WritePicture("p.bmp", "BMP");
    core::Tuw item = core::NewTuw(bmp);
    ASSERT_TRUE(
        testsupport::Succeeded(render::PrepareTuwItem(item, {128, 16}, Pictures().Picture(item))));
    ASSERT_EQ(Pictures().Picture(item).Width(), 128);
    ASSERT_EQ(Pictures().Picture(item).Height(), 16);
    EXPECT_EQ(item.lastPage, 0u);
    const QImage picture(QString::fromStdString(bmp));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(Pictures().Picture(item).Pixel(x, y),
                      platform::BgrFromColor(picture.pixelColor(x / 2, y * 2)))
                << x << "," << y;
}

TEST_F(ItemPagesTest, UnreadablePictureLeavesThePageBlack) {
    core::Tuw item = core::NewTuw(WriteFile("broken.jpg", "not a picture"));
    Pictures().Picture(item) = platform::Bitmap(4, 4);
    Pictures().Picture(item).Fill(0x123456);
    EXPECT_TRUE(
        testsupport::Succeeded(render::PrepareTuwItem(item, {20, 10}, Pictures().Picture(item))));
    ASSERT_EQ(Pictures().Picture(item).Height(), 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(Pictures().Picture(item).Pixel(x, y), 0u);
}

TEST_F(ItemPagesTest, PlayableTypesIgnoreCase) {
    const int line = DefaultLineHeight();
    ASSERT_GT(line, 0);
    const std::string jpg = WritePicture("p.JPG", "JPEG");
    const std::string gif = WriteFile("a.gif", "GIF89a");
    const std::string txt = WriteFile("three.txt", "one\r\ntwo\r\nthree\r\n");
    const std::string rtf = WriteFile("two.RTF", "{\\rtf1 one\\par two}");
    const struct {
        std::string path;
        int pages;  // 0: no page
    } cases[] = {{jpg, 1}, {gif, 0}, {txt, 3}, {rtf, 2}};
    for (const auto& c : cases) {
        core::Tuw item = core::NewTuw(c.path);
        EXPECT_EQ(render::IsPlayablePictureTextType(item.type), c.pages > 0) << item.type;
        EXPECT_TRUE(testsupport::Succeeded(
            render::PrepareTuwItem(item, {64, line}, Pictures().Picture(item))))
            << item.type;
        EXPECT_EQ(render::PageCount(Pictures().Picture(item), line), c.pages) << item.type;
        EXPECT_EQ(item.lastPage, static_cast<uint32_t>(std::max(0, c.pages - 1))) << item.type;
    }
    for (const char* type : {".jpeg", ".JPEG", ".Bmp", ".rtf", ".TXT"})
        EXPECT_TRUE(render::IsPlayablePictureTextType(type)) << type;
    for (const char* type : {".gif", ".png", "", "jpg", ".jpg "})
        EXPECT_FALSE(render::IsPlayablePictureTextType(type)) << type;
}

TEST_F(ItemPagesTest, TextFileThatCannotBeReadGivesItsMessage) {
    core::Tuw item = core::NewTuw(Path("missing.rtf"));
    const auto prepared = render::PrepareTuwItem(item, {64, 16}, Pictures().Picture(item));
    ASSERT_FALSE(prepared.ok());
    EXPECT_NE(prepared.failure().message.find("missing.rtf"), std::string::npos);
    EXPECT_TRUE(Pictures().Picture(item).IsEmpty());
}

// A text cut at the page limit names the item and the pages shown, and the
// total only where it is known: pages stop being laid out past the limit.
TEST_F(ItemPagesTest, TheCutMessageGivesTheTotalOnlyWhenItIsKnown) {
    EXPECT_EQ(render::PagesCutMessage("a.txt", 65536, {1770053, false}),
              "“a.txt”的文字超过可显示的页数，只显示前 65536 页（共 1770053 页）");
    EXPECT_EQ(render::PagesCutMessage("a.txt", 65536, {65537, true}),
              "“a.txt”的文字超过可显示的页数，只显示前 65536 页");
}

TEST_F(ItemPagesTest, TextItemRendersItsOwnStreamWithItsOwnSettings) {
    core::Wenb item = core::NewWenb();
    item.bj = "红";
    item.stream = render::WriteRtf(render::RichTextOfPlainText("A\nB\nC")).toStdString();
    const int line = DefaultLineHeight();
    EXPECT_TRUE(testsupport::Succeeded(
        render::PrepareWenbItem(item, {40, line}, Pictures().Picture(item))));
    EXPECT_EQ(item.lastPage, 2u);
    EXPECT_EQ(Pictures().Picture(item).Pixel(0, 0), 0x0000FFu);

    // The top offset moves the text; single line puts it on one page.
    item.topOffset = 0;
    ASSERT_TRUE(testsupport::Succeeded(
        render::PrepareWenbItem(item, {40, line}, Pictures().Picture(item))));
    const platform::Bitmap atTop = Pictures().Picture(item);
    item.topOffset = 2;
    ASSERT_TRUE(testsupport::Succeeded(
        render::PrepareWenbItem(item, {40, line}, Pictures().Picture(item))));
    for (int x = 0; x < 40; ++x) EXPECT_EQ(Pictures().Picture(item).Pixel(x, 1), 0x0000FFu);
    EXPECT_NE(atTop.Image(), Pictures().Picture(item).Image());
    item.singleLine = 1;
    ASSERT_TRUE(testsupport::Succeeded(
        render::PrepareWenbItem(item, {40, line}, Pictures().Picture(item))));
    EXPECT_EQ(item.lastPage, 0u);
}

TEST_F(ItemPagesTest, BackgroundNames) {
    const struct {
        const char* name;
        uint32_t colour;
    } cases[] = {{"黑", 0x000000}, {"红", 0x0000FF}, {"绿", 0x00FF00},
                 {"黄", 0x00FFFF}, {"蓝", 0xABCDEF}, {"", 0xABCDEF}};
    for (const auto& c : cases)
        EXPECT_EQ(render::TextBackground(c.name, 0xABCDEF), c.colour) << c.name;
}

}  // namespace
