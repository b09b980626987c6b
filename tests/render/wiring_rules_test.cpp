// The wiring illustrations of the screen page: which one the scan and fold
// show, what the scan, fold and preset rules store, and the drawings.
#include "render/wiring_rules.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <set>
#include <string>
#include <vector>

#include "../support/qt_app.h"
#include "core/screen_records.h"
#include "probe_run.h"
#include "render/colour_ramp.h"
#include "render/wiring_pictures.h"

namespace {

using render::WiringAsker;

// Every scan and fold pair that has a drawing gives that drawing whichever of the two changed, so
// the previous picture "prev" never comes back for them. 2扫 shares the 4扫 drawings for 直行 and
// 8列下折1次.
TEST(WiringPicture, TheTableNamesOnePicturePerWiredModule) {
    const std::vector<std::tuple<std::string, std::string, std::string>> rows = {
        {"16扫", "直行", "16_1"},     {"8扫", "直行", "8_1"},       {"8扫", "8列上折1次", "8_2"},
        {"8扫", "8列下折1次", "8_3"}, {"4扫", "直行", "4_1"},       {"2扫", "直行", "4_1"},
        {"4扫", "8列下折1次", "4_2"}, {"2扫", "8列下折1次", "4_2"}, {"4扫", "8列上折1次", "4_3"},
        {"4扫", "8列下折3次", "4_4"}, {"2扫", "8列上折3次", "4_5"}, {"静态", "8列上折7次", "1_1"},
        {"静态", "8列下折7次", "1_2"}};
    for (const auto& [scan, fold, picture] : rows)
        for (const WiringAsker asker : {WiringAsker::Scan, WiringAsker::Fold})
            EXPECT_EQ(render::ShowWiringPicture(scan, fold, asker, "prev"), picture)
                << scan << " " << fold;
}

// For a pair without a drawing of its own, a scan change keeps the previous picture and a fold
// change shows "none". The exceptions are 4扫 with a 16列 fold, a scan missing from the table such
// as 32扫, and an empty scan: these keep "4_5" even on a fold change, while 2扫 with a 16列 fold does
// not.
TEST(WiringPicture, PairsWithoutAPictureKeepOrShowNoneByTheAsker) {
    struct Case {
        std::string scan, fold;
        WiringAsker asker;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"8扫", "8列上折3次", WiringAsker::Scan, "4_5"},   // a scan change keeps
        {"8扫", "8列上折3次", WiringAsker::Fold, "none"},  // a fold change shows none
        {"16扫", "8列下折3次", WiringAsker::Fold, "none"},
        {"静态", "直行", WiringAsker::Fold, "none"},
        {"4扫", "16列上折1次", WiringAsker::Fold, "4_5"},  // 4扫 with 16 columns keeps
        {"4扫", "16列下折1次", WiringAsker::Fold, "4_5"},
        {"2扫", "16列下折1次", WiringAsker::Fold, "none"},
        {"32扫", "直行", WiringAsker::Fold, "4_5"},  // an unknown scan keeps
        {"", "直行", WiringAsker::Fold, "4_5"},
        {"4扫", "typed", WiringAsker::Fold, "none"},
        {"4扫", "typed", WiringAsker::Scan, "4_5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render::ShowWiringPicture(c.scan, c.fold, c.asker, "4_5"), c.shown)
            << c.scan << " " << c.fold;
}

// The test expects ScanRule to store the scan in SM. For 16扫 it also replaces ZL with 直行 and
// returns 16_1.
TEST(WiringRules, Scan16ForcesTheStraightFoldOtherScansLeaveIt) {
    core::Scrn screen = core::NewScreen();
    screen.ZL = "8列下折3次";
    EXPECT_EQ(render::ScanRule(screen, "16扫", "4_4"), "16_1");
    EXPECT_EQ(screen.SM, "16扫");
    EXPECT_EQ(screen.ZL, "直行");

    screen.ZL = "8列上折3次";
    // 8扫 with 8列上折3次 has no drawing, so the previous 4_5 comes back and ZL stays as it was.
    EXPECT_EQ(render::ScanRule(screen, "8扫", "4_5"), "4_5") << "no 8扫 picture: kept";
    EXPECT_EQ(screen.ZL, "8列上折3次") << "any fold may stand beside any scan";
    // FoldRule on that same pair shows "none". The fold 8列下折1次 then has the 8_3 drawing and is
    // stored in ZL.
    EXPECT_EQ(render::FoldRule(screen, "8列上折3次", "4_5"), "none");
    EXPECT_EQ(render::FoldRule(screen, "8列下折1次", "none"), "8_3");
    EXPECT_EQ(screen.ZL, "8列下折1次");
}

// Each preset starts from 8扫 with 8列上折3次, so every field the test checks must come from the
// preset. The returned picture is the table's drawing for the preset's scan and fold.
// MatchWiringPreset must find index i for every i, so no preset is matched in place of another.
TEST(WiringPresets, EachPresetStoresItsRowAndShowsItsPicture) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"16扫_低", "16_1"}, {"16扫_高", "16_1"}, {"P10_12", "4_4"},
        {"P10_08", "4_3"},   {"P16", "4_2"},      {"P12_12", "4_4"}};
    for (size_t i = 0; i < render::kWiringPresets.size(); ++i) {
        const render::WiringPreset& preset = render::kWiringPresets[i];
        core::Scrn screen = core::NewScreen();
        screen.SM = "8扫";
        screen.ZL = "8列上折3次";
        EXPECT_EQ(preset.caption, expected[i].first);
        EXPECT_EQ(render::ApplyWiringPreset(screen, preset, "none"), expected[i].second);
        EXPECT_EQ(screen.SN, preset.oe);
        EXPECT_EQ(screen.SJ, preset.data);
        EXPECT_EQ(screen.RG, preset.colourOrder);
        EXPECT_EQ(screen.SC, preset.latch);
        EXPECT_EQ(screen.DPL, preset.clock);
        EXPECT_EQ(screen.SM, preset.scan);
        EXPECT_EQ(screen.ZL, preset.fold);
        EXPECT_EQ(render::MatchWiringPreset(screen), i) << "no two presets are equal";
    }
}

TEST(WiringPresets, P16OnAnEightScanScreenAndTheMatchAfterAHandChange) {
    core::Scrn screen = core::NewScreen();
    screen.SM = "8扫";
    screen.ZL = "8列上折3次";
    // P16 is index 4 of kWiringPresets. Applied to an 8扫 screen, it moves the screen to 4扫 and
    // 8列下折1次, whose table drawing is 4_2.
    EXPECT_EQ(render::ApplyWiringPreset(screen, render::kWiringPresets[4], "none"), "4_2");
    EXPECT_EQ(screen.SM, "4扫");
    EXPECT_EQ(screen.ZL, "8列下折1次");

    render::ApplyWiringPreset(screen, render::kWiringPresets[2], "4_2");  // P10_12
    screen.SN = "低";  // by hand: now P12_12's settings
    // After P10_12 at index 2, changing SN to 低 makes the screen match index 5. A DPL of 5M then
    // matches no preset.
    EXPECT_EQ(render::MatchWiringPreset(screen), 5u);
    screen.DPL = "5M";
    EXPECT_FALSE(render::MatchWiringPreset(screen));
}

// Each named drawing is 300 by 130 in Format_Mono. After conversion to RGB32 every pixel must be
// pure black or white, with more than 100 and fewer than 13000 black pixels (a third of the area),
// so each drawing is black lines on white.
TEST(WiringPictures, TwelveMonochromeDrawingsNamedWithoutCase) {
    testsupport::EnsureQtApp<QGuiApplication>();
    std::set<QByteArray> distinct;
    for (const std::string_view name : render::kWiringPictureNames) {
        const std::optional<QImage> picture = render::DrawWiringPicture(name);
        ASSERT_TRUE(picture) << name;
        EXPECT_EQ(picture->size(), QSize(300, 130));
        EXPECT_EQ(picture->format(), QImage::Format_Mono);
        const QImage rgb = picture->convertToFormat(QImage::Format_RGB32);
        int black = 0;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                // RGB32 keeps 0xff in the top byte, so the mask leaves only the colour for the
                // black-or-white check.
                const QRgb pixel = rgb.pixel(x, y) & 0xffffff;
                ASSERT_TRUE(pixel == 0 || pixel == 0xffffff) << name;
                black += pixel == 0;
            }
        EXPECT_GT(black, 100) << name << " draws something";
        EXPECT_LT(black, 300 * 130 / 3) << name << " is black on white";
        // The raw RGB32 bytes are the set key, so identical drawings count once; 16_1 and 8_1
        // collapse into one entry.
        distinct.insert(QByteArray(reinterpret_cast<const char*>(rgb.constBits()),
                                   static_cast<int>(rgb.sizeInBytes())));
    }
    EXPECT_EQ(distinct.size(), 11u) << "16_1 and 8_1 are the same picture, the rest differ";
    EXPECT_EQ(*render::DrawWiringPicture("16_1"), *render::DrawWiringPicture("8_1"));
    // Names match regardless of case. 4_6 and an empty name give no drawing.
    EXPECT_EQ(*render::DrawWiringPicture("NONE"), *render::DrawWiringPicture("none"));
    EXPECT_FALSE(render::DrawWiringPicture("4_6"));
    EXPECT_FALSE(render::DrawWiringPicture(""));
}

// Starting at 0, the first step gives 1, the 255th reaches 255 and the 256th wraps to 0, so
// NextRampStep cycles through 256 values. RampColour maps 255 to yellow (255,255,0) and 0 to
// black.
TEST(ColourRamp, StepsThroughYellowAndBackToBlack) {
    int step = 0;
    std::vector<int> seen;
    for (int i = 0; i < 256; ++i) {
        step = render::NextRampStep(step);
        seen.push_back(step);
    }
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen[254], 255);
    EXPECT_EQ(seen.back(), 0) << "256 steps a cycle";
    EXPECT_EQ(render::RampColour(255), QColor(255, 255, 0));
    EXPECT_EQ(render::RampColour(0), QColor(0, 0, 0));
}

#ifdef VORLENTA_PROBE
// Run with "wiring", a drawing name and an output path, the probe writes a 300 by 130 image and
// reports its size in its JSON. The name is matched regardless of case. An unknown name ends with
// status 1 and an error string, and no file is written.
TEST(ProbeWiring, WritesTheNamedPictureOrRefusesAnUnknownName) {
    QTemporaryDir dir;
    const QString out = dir.filePath("w.png");
    const auto written = testsupport::RunProbe({"wiring", "4_4", out});
    ASSERT_EQ(written.status, 0) << written.out.constData();
    EXPECT_EQ(written.json.value("width").toInt(), 300);
    EXPECT_EQ(written.json.value("height").toInt(), 130);
    QImage image(out);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(300, 130));

    const auto upper = testsupport::RunProbe({"wiring", "NONE", dir.filePath("n.png")});
    EXPECT_EQ(upper.status, 0);

    const auto unknown = testsupport::RunProbe({"wiring", "4_9", dir.filePath("x.png")});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.json.value("error").isString()) << unknown.out.constData();
    EXPECT_FALSE(QFile::exists(dir.filePath("x.png")));
}
#endif

}  // namespace
