/*
 * Checks the effect-name lists: which list ChooseEffectList returns for a screen mode and model,
 * that each list begins with "随机" and names every effect once, that GetListItem gives an empty
 * name outside a list, and that PickRandomEffect spreads an input number r evenly over the entries
 * after "随机". The random tests feed r both as a plain counter and from a seeded generator. Neither
 * source should leave out an entry or favour one.
 */
#include "render/effect_lists.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

namespace {

// Only the offline mode names paired with the listed models give the shorter lists. Any other
// pairing falls back to the 50-entry list, typed text and empty strings included. The 14 matches
// ShortEffectList, whose last entry is index 13.
TEST(EffectLists, TheScreenModeAndModelChooseTheList) {
    struct Case {
        std::string mode, model;
        size_t size;
    };
    for (const Case& c : std::vector<Case>{{"脱机+双色", "QM-D", 14},
                                           {"脱机+单色", "QM-D", 14},
                                           {"脱机+单色", "QM-A", 28},
                                           {"脱机+双色", "QM-2C", 28},
                                           {"同步+双色", "QM-D", 50},
                                           {"同步+双色", "QM-B", 50},
                                           {"同步+单色(桌面)", "QM-A", 50},
                                           {"脱机+单色(任意分区)", "QM-D", 50},
                                           {"脱机+双色(任意分区)", "QM-A", 50},
                                           {"typed text", "QM-D", 50},
                                           {"", "", 50}}) {
        // The mode and model are streamed so that a failure names its case.
        EXPECT_EQ(render::ChooseEffectList(c.mode, c.model).size(), c.size)
            << c.mode << " " << c.model;
    }
}

TEST(EffectLists, ListsStartWithRandomAndHoldNoDuplicates) {
    for (const render::EffectList list :
         {render::EffectList(render::FullEffectList), render::EffectList(render::OfflineEffectList),
          render::EffectList(render::ShortEffectList)}) {
        EXPECT_EQ(list.front(), "随机");
        // The set of distinct names is as large as the list only if no name repeats.
        EXPECT_EQ(std::set<std::string_view>(list.begin(), list.end()).size(), list.size());
    }
    // These spot checks pin entries to their positions, so reordering a list is caught here.
    EXPECT_EQ(render::FullEffectList[20], "上移");
    EXPECT_EQ(render::OfflineEffectList[27], "右移");
    EXPECT_EQ(render::ShortEffectList[13], "右移");
}

// Index 14 is one past the end of the 14-entry short list and -1 is before its start; both give an
// empty name rather than an error.
TEST(EffectLists, ItemsPastTheEndAreEmpty) {
    EXPECT_EQ(render::GetListItem(render::ShortEffectList, 13), "右移");
    EXPECT_EQ(render::GetListItem(render::ShortEffectList, 14), "");
    EXPECT_EQ(render::GetListItem(render::ShortEffectList, -1), "");
}

// Every entry after "随机" is reached equally often over whole cycles of r,
// and "随机" itself or an empty name never comes out.
TEST(EffectLists, RandomPickIsUniformOverTheRealEntries) {
    for (const render::EffectList list :
         {render::EffectList(render::FullEffectList), render::EffectList(render::OfflineEffectList),
          render::EffectList(render::ShortEffectList)}) {
        std::map<std::string, int> counts;
        // Entry 0 is "随机" itself, so only size - 1 entries can be picked.
        const uint32_t choices = static_cast<uint32_t>(list.size() - 1);
        // Three whole cycles of r: for the 14-entry short list, r runs 0..38 and each of the 13
        // names must come out exactly 3 times, as a mapping such as 1 + r % choices gives.
        for (uint32_t r = 0; r < choices * 3; ++r) counts[render::PickRandomEffect(list, r)] += 1;
        // Every real entry must have been reached.
        EXPECT_EQ(counts.size(), choices);
        for (const auto& [name, count] : counts) {
            EXPECT_NE(name, "随机");
            EXPECT_NE(name, "");
            EXPECT_EQ(count, 3) << name;
        }
    }
}

TEST(EffectLists, RandomPickOverASeededGeneratorReachesEveryEntryOnce) {
    std::minstd_rand generator(12345);
    std::map<std::string, int> counts;
    // 49 is the number of entries after "随机" in the 50-entry full list, so each name averages 400
    // draws.
    const int draws = 49 * 400;
    for (int i = 0; i < draws; ++i)
        counts[render::PickRandomEffect(render::FullEffectList,
                                        static_cast<uint32_t>(generator()))] += 1;
    ASSERT_EQ(counts.size(), 49u);
    for (const auto& [name, count] : counts) {
        // The 300..500 window around 400 allows for sampling spread while catching a name picked
        // half or twice as often.
        EXPECT_GT(count, 300) << name;  // none starved
        EXPECT_LT(count, 500) << name;  // none doubled
    }
    // Names from different parts of the list are checked by name as well as by count.
    EXPECT_EQ(counts.count("下移"), 1u);
    EXPECT_EQ(counts.count("左上角移"), 1u);
}

TEST(EffectLists, AListWithoutEntriesAfterRandomPicksNothing) {
    const std::array<std::string_view, 1> onlyRandom = {"随机"};
    // A list holding only "随机" has no entry to pick, so the result is an empty name.
    EXPECT_EQ(render::PickRandomEffect(onlyRandom, 7), "");
}

}  // namespace
