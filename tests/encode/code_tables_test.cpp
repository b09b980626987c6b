/*
 * Checks the lookups that turn the texts held in a window or program record into card codes:
 * effect, border style by model, speed, background and window kind. Each lookup compares the whole
 * text exactly, and a text outside its table gives a fixed fallback: 0 for effects, border styles
 * and window kinds, 9 for speed and 3 for background.
 */
#include "encode/code_tables.h"

#include <gtest/gtest.h>

#include "core/window_records.h"

namespace encode {
namespace {

TEST(CodeTablesTest, EffectCodes) {
    // Every entry of the table, in its lookup order.
    const std::pair<const char*, int> table[] = {
        {"翻页", 0},      {"左覆盖", 1},    {"右覆盖", 2},    {"上覆盖", 3},    {"下覆盖", 4},
        {"水平百叶", 13}, {"垂直百叶", 14}, {"左右对开", 15}, {"上下对开", 16}, {"左右闭合", 17},
        {"上下闭合", 18}, {"上移", 19},     {"下移", 20},     {"左移", 21},     {"右移", 22},
        {"闪烁3次", 23},  {"闪烁5次", 24},  {"飘落", 25},     {"右镭射", 26},   {"左镭射", 27},
        {"两侧镭射", 28}, {"左右交叉", 29}, {"左拉伸", 30},   {"右拉伸", 31},   {"上拉伸", 32},
        {"下拉伸", 33},   {"双点左移", 34}, {"四点左移", 35}, {"上下交叉", 36}, {"随机", 0xFD},
    };
    // No text here maps to codes 5 to 12, and 翻页 shares code 0 with every unknown text, so a 0
    // cannot tell them apart.
    for (const auto& [text, code] : table) EXPECT_EQ(LookupEffectCode(text), code) << text;
    // Texts outside the table: exact, whole-text comparison only.
    for (const char* text : {"", "闪烁", "左移 ", "马赛克(小)", "左旋360"})
        EXPECT_EQ(LookupEffectCode(text), 0) << text;
    // 随机 maps to 0xFD; no text in the table above gives 0xFE.
    EXPECT_EQ(kRandomEffect, 0xFD);
    EXPECT_EQ(kAnimationFrameEffect, 0xFE);
}

TEST(CodeTablesTest, EveryBorderStyleEntry) {
    // The two style lists are indexed by code, so older[i] and newer[i] must encode as i under
    // their own group's models.
    const char* older[] = {"无",           "单点顺",       "单点逆",         "双点顺",
                           "双点逆",       "四点顺",       "红绿单点交替顺", "红绿单点交替逆",
                           "红绿双点交替", "红绿四点交替", "红绿黄闪烁"};
    const char* newer[] = {"无", "静止", "逆时针", "顺时针", "中间向四周", "四周向中间", "闪烁"};
    for (int code = 0; code < 11; ++code)
        for (const char* model : {"QM-A", "QM-A+", "QM-B", "QM-C"})
            EXPECT_EQ(LookupBorderStyleCode(model, older[code]), code) << model << older[code];
    for (int code = 0; code < 7; ++code)
        for (const char* model : {"QM-D", "QM-E", "QM-F", "QM-U", "QM-2A", "QM-2C", "QM-2A-6432"})
            EXPECT_EQ(LookupBorderStyleCode(model, newer[code]), code) << model << newer[code];
    // Each group's texts give 0 under the other group's table.
    for (int code = 1; code < 11; ++code) EXPECT_EQ(LookupBorderStyleCode("QM-D", older[code]), 0);
    for (int code = 1; code < 7; ++code) EXPECT_EQ(LookupBorderStyleCode("QM-B", newer[code]), 0);
}

TEST(CodeTablesTest, SpeedAndBackgroundCodes) {
    const char* speeds[] = {"一级", "二级", "三级", "四级", "五级",
                            "六级", "七级", "八级", "九级", "十级"};
    // Speeds count from 0, so 一级 is 0 and 十级 is 9; an empty or unknown text also gives 9, the same
    // as 十级.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(LookupSpeedCode(speeds[i]), i) << speeds[i];
    EXPECT_EQ(LookupSpeedCode(""), 9);
    EXPECT_EQ(LookupSpeedCode("十一级"), 9);
    // An empty background text gives 3, the same as 黄.
    EXPECT_EQ(LookupBackgroundCode("黑"), 0);
    EXPECT_EQ(LookupBackgroundCode("红"), 1);
    EXPECT_EQ(LookupBackgroundCode("绿"), 2);
    EXPECT_EQ(LookupBackgroundCode("黄"), 3);
    EXPECT_EQ(LookupBackgroundCode(""), 3);
}

TEST(CodeTablesTest, BorderStyleTableDependsOnTheModel) {
    struct Case {
        const char* model;
        const char* style;
        int code;
    };
    // QM-X, a model in neither list, uses the newer table (顺时针 → 3), and an empty style gives 0.
    const Case cases[] = {
        {"QM-A", "单点顺", 1}, {"QM-A+", "红绿黄闪烁", 10}, {"QM-C", "红绿四点交替", 9},
        {"QM-A", "闪烁", 0},   {"QM-B", "静止", 0},         {"QM-D", "闪烁", 6},
        {"QM-2A", "静止", 1},  {"QM-U", "单点顺", 0},       {"QM-E", "四周向中间", 5},
        {"QM-X", "顺时针", 3}, {"QM-A", "无", 0},           {"QM-D", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LookupBorderStyleCode(c.model, c.style), c.code) << c.model << " " << c.style;
}

TEST(CodeTablesTest, WindowKindCodes) {
    // A kind code needs both texts to match exactly: only 时间 or 单行文本 paired with 动态数据 give a
    // non-zero code, and a trailing blank in the name gives 0.
    EXPECT_EQ(WindowKindCode("时间", "动态数据"), 1);
    EXPECT_EQ(WindowKindCode("单行文本", "动态数据"), 3);
    EXPECT_EQ(WindowKindCode("文本", "动态数据"), 0);
    EXPECT_EQ(WindowKindCode("单行文本", "动态数据 "), 0);
    EXPECT_EQ(WindowKindCode("计时", "计时"), 0);
    // The record overload takes its two texts from typet and Name.
    core::Neir window;
    window.typet = "单行文本";
    window.Name = "动态数据";
    EXPECT_EQ(WindowKindCode(window), 3);
}

}  // namespace
}  // namespace encode
