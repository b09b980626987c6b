// The width and height rules of the screen page and the model picture file.
#include "core/screen_settings_rules.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "core/screen_records.h"
#include "platform/app_dir.h"

namespace {

using core::SizeAxis;

// One row of the rule table: the typed text, its axis, and the text and number ScreenSizeRule is
// expected to give back.
struct SizeCase {
    std::string text;
    SizeAxis axis;
    std::string shown;  // the edit's final text
    // Can differ from shown: "0012" stays on screen as typed but is stored as 12.
    int32_t stored;
};

// Traced from the rows: an empty edit becomes 8; a width of 1000 or more is rounded down to a
// multiple of 8 (1234 to 1232, 1807 to 1800) and capped at 1800; a height of 100 or more is
// rounded the same way (101 to 96) and capped at 512.
TEST(ScreenSizeRule, RoundsCapsAndFillsAsTheEditEnds) {
    const std::vector<SizeCase> cases = {
        {"", SizeAxis::Width, "8", 8},
        {"", SizeAxis::Height, "8", 8},
        {"1", SizeAxis::Width, "1", 1},
        {"12", SizeAxis::Width, "12", 12},
        {"123", SizeAxis::Width, "123", 123},
        {"999", SizeAxis::Width, "999", 999},  // typed digit by digit: no rounding below 1000
        {"1000", SizeAxis::Width, "1000", 1000},
        {"1001", SizeAxis::Width, "1000", 1000},
        {"1234", SizeAxis::Width, "1232", 1232},
        {"1800", SizeAxis::Width, "1800", 1800},
        {"1807", SizeAxis::Width, "1800", 1800},
        {"2000", SizeAxis::Width, "1800", 1800},
        {"99999", SizeAxis::Width, "1800", 1800},
        {"512", SizeAxis::Width, "512", 512},
        {"0012", SizeAxis::Width, "0012", 12},  // kept as typed
        {"99", SizeAxis::Height, "99", 99},
        {"100", SizeAxis::Height, "96", 96},
        {"101", SizeAxis::Height, "96", 96},
        {"104", SizeAxis::Height, "104", 104},
        {"512", SizeAxis::Height, "512", 512},
        {"600", SizeAxis::Height, "512", 512},
        {"1234", SizeAxis::Height, "512", 512},
    };
    for (const SizeCase& c : cases) {
        const auto outcome = core::ScreenSizeRule(c.text, c.axis);
        ASSERT_TRUE(outcome.ok()) << c.text;
        EXPECT_EQ(outcome.value(), (core::ScreenSizeText{c.shown, c.stored}))
            << "'" << c.text << "' " << (c.axis == SizeAxis::Width ? "width" : "height");
    }
}

// A text that is not a whole decimal integer, including one with a leading space or one past
// int32_t's range, gives the conversion message quoting it; a parsed value of zero or below, "000"
// included, gives the size message, on both axes alike.
TEST(ScreenSizeRule, BadTextGivesTheConversionOrSizeMessage) {
    const std::pair<std::string, std::string> cases[] = {
        {"12a", "“12a”不是有效的整数值"},
        {" 12", "“ 12”不是有效的整数值"},
        {"1.5", "“1.5”不是有效的整数值"},
        {"-", "“-”不是有效的整数值"},
        {"99999999999", "“99999999999”不是有效的整数值"},
        {"0", "屏幕的宽度和高度必须大于0!"},
        {"-5", "屏幕的宽度和高度必须大于0!"},
        {"000", "屏幕的宽度和高度必须大于0!"},
    };
    for (const auto& [text, message] : cases)
        for (const SizeAxis axis : {SizeAxis::Width, SizeAxis::Height}) {
            const auto outcome = core::ScreenSizeRule(text, axis);
            ASSERT_TRUE(!outcome.ok()) << text;
            EXPECT_EQ(outcome.failure().message, message);
        }
}

// FitStoredSize applies only the rounding and the cap, so a stored 0 stays 0 instead of becoming
// 8.
TEST(ScreenSizeRule, StoredSizesAreFittedWithoutTheEmptyOrRefreshSteps) {
    EXPECT_EQ(core::FitStoredSize(1001, SizeAxis::Width), 1000);
    EXPECT_EQ(core::FitStoredSize(999, SizeAxis::Width), 999);
    EXPECT_EQ(core::FitStoredSize(4000, SizeAxis::Width), 1800);
    EXPECT_EQ(core::FitStoredSize(101, SizeAxis::Height), 96);
    EXPECT_EQ(core::FitStoredSize(99, SizeAxis::Height), 99);
    EXPECT_EQ(core::FitStoredSize(0, SizeAxis::Height), 0);

    // StoreFittedSize writes w but, unlike StoreScreenSize, leaves sx_sd as it was.
    core::Scrn screen = core::NewScreen();
    screen.sx_sd = 7;
    core::StoreFittedSize(screen, SizeAxis::Width, 1000);
    EXPECT_EQ(screen.w, 1000);
    EXPECT_EQ(screen.sx_sd, 7) << "selecting a screen never resets the refresh rate";
}

// StoreScreenSize zeroes sx_sd only for a width above 512; a width of exactly 512 or a height of
// 512 keeps the refresh value 7.
TEST(ScreenSizeRule, OnlyAWidthAbove512ResetsTheRefreshRate) {
    struct Case {
        SizeAxis axis;
        int32_t value;
        int32_t refresh;
    };
    for (const Case& c : {Case{SizeAxis::Width, 512, 7}, Case{SizeAxis::Width, 513, 0},
                          Case{SizeAxis::Width, 1800, 0}, Case{SizeAxis::Height, 512, 7}}) {
        core::Scrn screen = core::NewScreen();
        screen.sx_sd = 7;
        core::StoreScreenSize(screen, c.axis, c.value);
        EXPECT_EQ(c.axis == SizeAxis::Width ? screen.w : screen.h, c.value);
        EXPECT_EQ(screen.sx_sd, c.refresh) << c.value;
    }
}

// A path comes back only for a listed model whose name plus ".jpg" is a regular file in the app
// folder; the other files exist but are not listed models, and QM-C.jpg is a folder.
TEST(ModelPicture, OnlyAListedModelWithItsFileHasAPicture) {
    QTemporaryDir dir;
    platform::SetAppDirForTesting(dir.path().toStdString());
    const std::filesystem::path app = dir.path().toStdString();
    for (const char* name : {"QM-B.jpg", "QM-X.jpg", "..jpg"}) std::ofstream(app / name) << "x";
    std::filesystem::create_directory(app / "QM-C.jpg");

    EXPECT_EQ(core::ModelPicturePath("QM-B"), app / "QM-B.jpg");
    EXPECT_FALSE(core::ModelPicturePath("QM-A")) << "no file";
    EXPECT_FALSE(core::ModelPicturePath("QM-X")) << "not a model of the list";
    EXPECT_FALSE(core::ModelPicturePath(".")) << "a typed text never builds a path";
    EXPECT_FALSE(core::ModelPicturePath("../QM-B"));
    EXPECT_FALSE(core::ModelPicturePath("qm-b")) << "models compare exactly";
    EXPECT_FALSE(core::ModelPicturePath("QM-C")) << "a folder is no picture";
    // Clears the override so later tests do not resolve paths inside the deleted temporary folder.
    platform::SetAppDirForTesting({});
}

}  // namespace
