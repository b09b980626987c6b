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
#include <stdexcept>

#include "../support/qt_app.h"
#include "../support/result_checks.h"
#include "core/project_document.h"
#include "render/content_renderers.h"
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

// A picture that cannot be read leaves its page black and says why, naming
// the file; an item of a type that does not play, whatever its bytes, says
// so as the item list does. Every path that draws the item says it naming
// the window, and the check before a play or a send says the same unread.
TEST_F(ItemPagesTest, AnItemThatCannotBeDrawnSaysTheFileAndWhy) {
    const std::string gone = Path("gone.jpg");
    const std::string broken = WriteFile("broken.jpg", "not a picture");
    const std::string png = WritePicture("p.png", "PNG");
    const struct {
        std::string path;
        std::string reason;
        bool blackPage;
    } cases[] = {
        {gone, "无法打开文件“" + gone + "”：没有那个文件或目录", true},
        {broken, "无法打开文件“" + broken + "”：不是有效的图片", true},
        {png, "不能播放的文件类型：" + png, false},
        {WriteFile("empty.ico", ""), "不能播放的文件类型：" + Path("empty.ico"), false},
        {WriteFile("a.gif", "GIF89a"), "不能播放的文件类型：" + Path("a.gif"), false},
    };
    core::Neir window;
    window.Name = "图文";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        core::Tuw item = core::NewTuw(c.path);
        Pictures().Picture(item) = platform::Bitmap(4, 4);
        Pictures().Picture(item).Fill(0x123456);
        const auto prepared = render::PrepareTuwItem(item, {20, 10}, Pictures().Picture(item));
        ASSERT_FALSE(prepared.ok());
        EXPECT_EQ(prepared.failure().message, c.reason);
        const platform::Bitmap& page = Pictures().Picture(item);
        if (c.blackPage) {
            ASSERT_EQ(page.Height(), 10);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 20; ++x) ASSERT_EQ(page.Pixel(x, y), 0u);
        } else {
            EXPECT_TRUE(page.IsEmpty());
        }
        const std::string named = "窗口“图文”无法绘制：" + c.reason;
        const auto drawn =
            render::PrepareWindowTuwItem(window, {20, 10}, item, Pictures().Picture(item));
        ASSERT_FALSE(drawn.ok());
        EXPECT_EQ(drawn.failure().message, named);
        const auto checked = render::CheckTuwItemDrawable(window, item);
        ASSERT_FALSE(checked.ok());
        EXPECT_EQ(checked.failure().message, named);
    }
    const core::Tuw good = core::NewTuw(WritePicture("p.bmp", "BMP"));
    EXPECT_TRUE(testsupport::Succeeded(render::CheckTuwItemDrawable(window, good)));
}

// The player's renderers stop the frame with the same words.
TEST_F(ItemPagesTest, ThePlayersRenderersStopWithTheWindowTheFileAndWhy) {
    core::Neir window;
    window.Name = "图文";
    window.w = 20;
    window.h = 10;
    Pictures().Window(window).picture = platform::Bitmap(20, 10);
    core::Tuw item = core::NewTuw(Path("gone.jpg"));
    render::ContentRenderers renderers;
    try {
        renderers.PrepareTuwItem(Pictures(), window, item);
        ADD_FAILURE() << "the missing picture was drawn";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "窗口“图文”无法绘制：无法打开文件“" + Path("gone.jpg") + "”：没有那个文件或目录");
    }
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
        EXPECT_EQ(render::PrepareTuwItem(item, {64, line}, Pictures().Picture(item)).ok(),
                  c.pages > 0)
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
