/*
 * Checks the plane-layout lookups that turn a model, mode, scan and fold text into a layout.
 * BandHeight maps a scan and fold pair to an optional band height. ModelFamilyOf sorts exact model
 * texts into older, newer or unknown. IsDualColourMode answers separately for pages and for
 * frames. ChoosePlaneLayout combines these: older models get layouts only for some pairs and keep
 * the fold terms, newer models get the plain mapping, and an unknown model gets a layout only when
 * frames are asked for.
 */
#include "encode/plane_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace encode {
namespace {

// Scan texts in the row order of kExpected, so row s of the table belongs to kScans[s].
constexpr std::array<const char*, 5> kScans = {"16扫", "8扫", "4扫", "2扫", "静态"};
// Fold texts in the column order of kExpected; "直行" comes first, so column 0 is the unfolded case.
constexpr std::array<const char*, 9> kFolds = {"直行",        "8列上折1次",  "8列下折1次",
                                               "16列上折1次", "16列下折1次", "8列上折3次",
                                               "8列下折3次",  "8列上折7次",  "8列下折7次"};

// The table follows scan rows × (folds + 1) while that is at most 16: 4扫 with 8列上折3次 gives 4 × 4 =
// 16, and with 7 folds 4 × 8 = 32 has no height. 16扫 is 16 for every fold.
TEST(BandHeightTest, EveryScanAndFold) {
    // Rows: scans as above; columns: folds as above; 0 = no band height.
    constexpr int kExpected[5][9] = {
        {16, 16, 16, 16, 16, 16, 16, 16, 16}, {8, 16, 16, 16, 16, 0, 0, 0, 0},
        {4, 8, 8, 8, 8, 16, 16, 0, 0},        {2, 4, 4, 4, 4, 8, 8, 16, 16},
        {1, 2, 2, 2, 2, 4, 4, 8, 8},
    };
    // Runs all 45 pairs; value_or(0) turns an absent height into the table's 0, and the message
    // names the failing pair.
    for (size_t s = 0; s < kScans.size(); ++s)
        for (size_t f = 0; f < kFolds.size(); ++f)
            EXPECT_EQ(BandHeight(kScans[s], kFolds[f]).value_or(0), kExpected[s][f])
                << kScans[s] << " " << kFolds[f];
}

// Only the exact listed texts have a height: an unlisted scan, a trailing space, empty texts, and
// a fold text without its count all give no value.
TEST(BandHeightTest, TextsOutsideTheListsHaveNone) {
    EXPECT_FALSE(BandHeight("32扫", "直行"));
    EXPECT_FALSE(BandHeight("4扫", "直行 "));
    EXPECT_FALSE(BandHeight("", ""));
    EXPECT_FALSE(BandHeight("8扫", "8列上折"));
    // The 16-row scan ignores the fold text altogether.
    EXPECT_EQ(BandHeight("16扫", "anything"), 16);
}

// Model texts match exactly and case-sensitively. "qm-a" and "QM-A " are unknown, and "QM-2B" and
// "QM-D+" are unknown even though neighbouring texts are known.
TEST(ModelFamilyTest, ExactTexts) {
    for (const char* m : {"QM-A", "QM-A+", "QM-B", "QM-C"})
        EXPECT_EQ(ModelFamilyOf(m), ModelFamily::Older) << m;
    for (const char* m : {"QM-D", "QM-E", "QM-F", "QM-U", "QM-2A", "QM-2C", "QM-2A-6432"})
        EXPECT_EQ(ModelFamilyOf(m), ModelFamily::Newer) << m;
    for (const char* m : {"", "qm-a", "QM-A ", "QM-2B", "QM-D+"})
        EXPECT_EQ(ModelFamilyOf(m), ModelFamily::Unknown) << m;
}

// In these cases QM-D gets a layout wherever BandHeight gives a height, and QM-B only for some of
// those pairs: 8扫 with 16列上折1次 has height 16 but no QM-B layout. Pairs with no height, such as 8扫
// with 8列上折3次, get no layout from either model.
TEST(ChoosePlaneLayoutTest, OlderModelsHaveLayoutsOnlyForTheirPairs) {
    struct Case {
        const char* scan;
        const char* fold;
        bool older;  // QM-B has a layout
        bool newer;  // QM-D has a layout
    };
    const Case cases[] = {
        {"16扫", "8列下折7次", true, true},  {"8扫", "直行", true, true},
        {"8扫", "16列上折1次", false, true}, {"8扫", "8列上折3次", false, false},
        {"4扫", "8列下折3次", true, true},   {"4扫", "8列上折7次", false, false},
        {"2扫", "16列下折1次", false, true}, {"2扫", "8列下折7次", true, true},
        {"静态", "直行", false, true},       {"静态", "8列上折1次", false, true},
        {"静态", "8列下折3次", false, true}, {"静态", "8列下折7次", true, true},
    };
    // The mode stays single-colour offline, so only model, scan and fold vary.
    for (const Case& c : cases) {
        EXPECT_EQ(ChoosePlaneLayout("QM-B", "脱机+单色", c.scan, c.fold).has_value(), c.older)
            << c.scan << c.fold;
        EXPECT_EQ(ChoosePlaneLayout("QM-D", "脱机+单色", c.scan, c.fold).has_value(), c.newer)
            << c.scan << c.fold;
    }
}

// Older models keep the fold terms. For 2扫 with 8列上折7次, 16 = 2 scan rows × (7 + 1), and the column
// group of 8 comes from "8列". Folding up (上) gives lowerFirst false, while 下 with "16列" gives
// lowerFirst true and a group of 16.
TEST(ChoosePlaneLayoutTest, FoldTermsOfTheOlderModels) {
    const auto up = ChoosePlaneLayout("QM-C", "脱机+单色", "2扫", "8列上折7次");
    ASSERT_TRUE(up);
    EXPECT_EQ(up->bandHeight, 16);
    EXPECT_EQ(up->scanRows, 2);
    EXPECT_EQ(up->folds, 7);
    EXPECT_EQ(up->columnGroup, 8);
    EXPECT_FALSE(up->lowerFirst);
    const auto down = ChoosePlaneLayout("QM-A", "脱机+单色", "4扫", "16列下折1次");
    ASSERT_TRUE(down);
    EXPECT_EQ(down->columnGroup, 16);
    EXPECT_TRUE(down->lowerFirst);
    // The 16-row scan is the plain layout whatever the fold text says.
    const auto plain = ChoosePlaneLayout("QM-A", "脱机+单色", "16扫", "8列下折3次");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->folds, 0);
    // The newer models take the plain mapping and leave the folding to the card.
    const auto newer = ChoosePlaneLayout("QM-E", "脱机+单色", "4扫", "16列下折1次");
    ASSERT_TRUE(newer);
    // 8 is BandHeight's value for 4扫 with 16列下折1次, yet folds stays 0 for the newer family.
    EXPECT_EQ(newer->bandHeight, 8);
    EXPECT_EQ(newer->folds, 0);
}

// For pages, every mode containing 双色 is dual-colour. For frames, offline dual alone is not, while
// its 任意分区 form and both sync duals are. The empty mode is single-colour for both uses.
TEST(ChoosePlaneLayoutTest, DualColourModesDifferBetweenPagesAndFrames) {
    const char* modes[] = {"脱机+单色",           "脱机+双色",       "脱机+单色(任意分区)",
                           "脱机+双色(任意分区)", "同步+单色",       "同步+双色",
                           "同步+单色(桌面)",     "同步+双色(桌面)", ""};
    const bool pages[] = {false, true, false, true, false, true, false, true, false};
    const bool frames[] = {false, false, false, true, false, true, false, true, false};
    for (size_t i = 0; i < std::size(modes); ++i) {
        EXPECT_EQ(IsDualColourMode(modes[i], PlaneUse::Pages), pages[i]) << modes[i];
        EXPECT_EQ(IsDualColourMode(modes[i], PlaneUse::Frames), frames[i]) << modes[i];
        const auto layout = ChoosePlaneLayout("QM-D", modes[i], "16扫", "直行");
        ASSERT_TRUE(layout);
        // The four-argument call writes green exactly when the pages column says dual, whatever
        // the frame answer is.
        EXPECT_EQ(layout->writeGreen, pages[i]);
    }
}

// On QM-A+, pairedBits is set for 8扫 直行 in both colour modes and for 4扫 with 折1次 in any mode.
// There, blue and green are written, except for single-colour 8扫 直行. Unpaired layouts write no
// blue, and write green only in dual-colour modes.
TEST(ChoosePlaneLayoutTest, PairedBitsOfQmAPlus) {
    struct Case {
        const char* mode;
        const char* scan;
        const char* fold;
        bool paired, blue, green;
    };
    const Case cases[] = {
        {"脱机+双色", "8扫", "直行", true, true, true},
        {"脱机+单色", "8扫", "直行", true, false, false},
        {"脱机+单色", "4扫", "8列上折1次", true, true, true},
        {"同步+单色", "4扫", "16列下折1次", true, true, true},
        {"脱机+双色", "4扫", "直行", false, false, true},
        {"脱机+双色", "8扫", "8列上折1次", false, false, true},
        {"脱机+单色", "4扫", "8列上折3次", false, false, false},
    };
    for (const Case& c : cases) {
        const auto layout = ChoosePlaneLayout("QM-A+", c.mode, c.scan, c.fold);
        ASSERT_TRUE(layout) << c.scan << c.fold;
        EXPECT_EQ(layout->pairedBits, c.paired) << c.mode << c.scan << c.fold;
        EXPECT_EQ(layout->writeBlue, c.blue) << c.mode << c.scan << c.fold;
        EXPECT_EQ(layout->writeGreen, c.green) << c.mode << c.scan << c.fold;
        // Rows carried are four band heights when paired and eight otherwise. Paired 8扫 直行 gives 8
        // × 4 = 32, and unpaired 4扫 直行 gives 4 × 8 = 32.
        EXPECT_EQ(layout->RowsCarried(), layout->bandHeight * (c.paired ? 4 : 8));
    }
    // QM-A has no paired bits, and the frame encoder gives QM-A+ QM-A's layout.
    EXPECT_FALSE(ChoosePlaneLayout("QM-A", "脱机+双色", "8扫", "直行")->pairedBits);
    EXPECT_EQ(ChoosePlaneLayout("QM-A+", "同步+双色", "8扫", "直行", PlaneUse::Frames),
              ChoosePlaneLayout("QM-A", "同步+双色", "8扫", "直行", PlaneUse::Frames));
}

// An unknown model has no page layout. Its frame layout is the plain one: BandHeight's 4 for 4扫
// 直行, with no folds.
TEST(ChoosePlaneLayoutTest, UnknownModelOnlyInFrames) {
    EXPECT_FALSE(ChoosePlaneLayout("QM-Z", "同步+单色", "4扫", "直行"));
    const auto frame = ChoosePlaneLayout("QM-Z", "同步+单色", "4扫", "直行", PlaneUse::Frames);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->bandHeight, 4);
    EXPECT_EQ(frame->folds, 0);
}

}  // namespace
}  // namespace encode
