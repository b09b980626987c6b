// The unattended mode's check tick over a temporary folder whose files' times
// the tests set themselves.
#include "link/unattended_check.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>

#include "../support/qt_app.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Every test works in its own temporary folder, writing bitmaps whose last-write times it sets
// itself.
class UnattendedFolder : public testing::Test {
  protected:
    void SetUp() override {
        // Ensures a QGuiApplication exists before any QImage is built or saved.
        testsupport::EnsureQtApp<QGuiApplication>();
        ASSERT_TRUE(dir.isValid());
    }

    fs::path Folder() const { return fs::path(dir.path().toStdString()); }

    // Writes "<name>.bmp" of w x h in `colour` and sets its last-write time.
    void Write(const std::string& name, fs::file_time_type time, int w = 4, int h = 2,
               QRgb colour = qRgb(255, 0, 0)) {
        QImage image(w, h, QImage::Format_RGB888);
        image.fill(colour);
        const fs::path path = Folder() / (name + ".bmp");
        // The BMP is saved first and its time set afterwards. Otherwise the save would overwrite
        // the time being chosen.
        ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
        fs::last_write_time(path, time);
    }

    QTemporaryDir dir;
    // A fixed base one hour before the fixture is built; the tests use it and times a few seconds
    // after it.
    const fs::file_time_type t0 = fs::file_time_type::clock::now() - 1h;
};

TEST_F(UnattendedFolder, AFileIsSentOnceAndAgainOnlyWhenTouched) {
    const std::vector<UnattendedScreen> screens = {{"显示屏", "同步+单色(桌面)", 8, 4}};
    UnattendedCheck check(Folder());
    Write("显示屏", t0);
    UnattendedTick tick = check.Tick(screens);
    EXPECT_EQ(tick.label, "正在发送显示屏");
    EXPECT_EQ(tick.action, UnattendedAction::SendFrame);
    // A smaller bitmap lands at (0, 0) on black of the screen's size.
    ASSERT_EQ(tick.bitmap.Width(), 8);
    ASSERT_EQ(tick.bitmap.Height(), 4);
    // The file is red, qRgb(255, 0, 0), yet the pixel reads back as 0x0000FF: red lands in the
    // lowest byte.
    EXPECT_EQ(tick.bitmap.Pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(tick.bitmap.Pixel(3, 1), 0x0000FFu);
    // The source is 4×2, so (3, 1) is its last pixel, while (4, 0) and (0, 2) fall on the black
    // fill.
    EXPECT_EQ(tick.bitmap.Pixel(4, 0), 0u);
    EXPECT_EQ(tick.bitmap.Pixel(0, 2), 0u);

    for (int i = 0; i < 2; ++i) {
        tick = check.Tick(screens);
        EXPECT_EQ(tick.label, "没有新内容!");
        EXPECT_EQ(tick.action, UnattendedAction::None);
    }
    // A time one second newer counts as touched. The 12×6 image is cut to the screen's 8×4, so (7,
    // 3) is still red.
    Write("显示屏", t0 + 1s, 12, 6);
    tick = check.Tick(screens);
    EXPECT_EQ(tick.action, UnattendedAction::SendFrame);
    EXPECT_EQ(tick.bitmap.Width(), 8);  // a larger one is cut
    EXPECT_EQ(tick.bitmap.Pixel(7, 3), 0x0000FFu);
}

TEST_F(UnattendedFolder, TwoScreensKeepTheirOwnTimes) {
    const std::vector<UnattendedScreen> screens = {{"一", "同步+双色(桌面)", 4, 2},
                                                   {"二", "脱机+双色", 4, 2}};
    UnattendedCheck check(Folder());
    Write("一", t0);
    Write("二", t0 + 5s);
    std::vector<std::pair<size_t, UnattendedAction>> seen;
    for (int i = 0; i < 4; ++i) {
        const UnattendedTick tick = check.Tick(screens);
        // The "同步+双色(桌面)" mode yields SendFrame, while "脱机+双色" yields SendProgram.
        seen.emplace_back(tick.screen, tick.action);
    }
    // The first tick looks at the second screen; each file goes out once.
    const std::vector<std::pair<size_t, UnattendedAction>> expected = {
        {1, UnattendedAction::SendProgram},
        {0, UnattendedAction::SendFrame},
        {1, UnattendedAction::None},
        {0, UnattendedAction::None}};
    EXPECT_EQ(seen, expected);
}

TEST_F(UnattendedFolder, MissingUnreadableAndWrongModeFiles) {
    struct Case {
        const char* name;
        UnattendedScreen screen;
        std::optional<std::string> first, second;
    };
    Write("同步", t0);
    Write("outside", t0);
    {
        // Three bytes that begin a BMP but cannot decode; the label names the file's full path.
        std::ofstream(Folder() / "half.bmp") << "BM\x10";  // a writer is still at it
        fs::last_write_time(Folder() / "half.bmp", t0);
    }
    const std::string notAPicture =
        "无法打开文件“" + (Folder() / "half.bmp").string() + "”：不是有效的图片";
    // Each case gives the labels of two ticks in a row. A wrong mode is reported on the first tick
    // only; the unchanged file then counts as nothing new.
    const std::vector<Case> cases = {
        {"not there", {"没有", "同步+单色(桌面)", 4, 2}, "指定的文件不存在!", "指定的文件不存在!"},
        {"does not decode: named, with why",
         {"half", "同步+单色(桌面)", 4, 2},
         notAPicture,
         notAPicture},
        {"leaves the folder",
         {"../outside", "同步+单色(桌面)", 4, 2},
         "指定的文件不存在!",
         "指定的文件不存在!"},
        {"sync without desktop", {"同步", "同步+双色", 4, 2}, "卡模式不正确!", "没有新内容!"},
    };
    for (const Case& c : cases) {
        // A fresh check per case, so no file time carries from one case to the next.
        UnattendedCheck check(Folder());
        const std::vector<UnattendedScreen> screens = {c.screen};
        const UnattendedTick first = check.Tick(screens);
        EXPECT_EQ(first.label, c.first) << c.name;
        EXPECT_EQ(first.action, UnattendedAction::None) << c.name;
        EXPECT_EQ(check.Tick(screens).label, c.second) << c.name;
    }

    // Once complete, the half-written file is taken.
    Write("half", t0 + 2s);
    UnattendedCheck check(Folder());
    EXPECT_EQ(check.Tick({{"half", "同步+单色(桌面)", 4, 2}}).action, UnattendedAction::SendFrame);
}

TEST_F(UnattendedFolder, AFileThatCannotBeReadEndsTheTickSilently) {
    Write("显示屏", t0);
    bool readable = false;
    // The injected reader yields no time while `readable` is false; once it is true, it reads the
    // real last-write time.
    UnattendedCheck check(Folder(), [&](const fs::path& path) {
        return readable ? FileLastWriteTime(path) : std::nullopt;
    });
    const std::vector<UnattendedScreen> screens = {{"显示屏", "脱机+单色", 4, 2}};
    UnattendedTick tick = check.Tick(screens);
    // With no time to read, the tick has neither a label nor an action. The next tick still sends,
    // because nothing was recorded.
    EXPECT_FALSE(tick.label);
    EXPECT_EQ(tick.action, UnattendedAction::None);
    readable = true;
    EXPECT_EQ(check.Tick(screens).action, UnattendedAction::SendProgram);
}

TEST(UnattendedBitmapPath, StaysInsideItsFolder) {
    EXPECT_EQ(UnattendedBitmapPath("/home/u/led", "显示屏"), fs::path("/home/u/led/显示屏.bmp"));
    // Rejected: an empty name, the dot names, either slash, and an absolute path.
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/x"})
        EXPECT_FALSE(UnattendedBitmapPath("/home/u/led", name)) << name;
}

}  // namespace
}  // namespace cardlink
