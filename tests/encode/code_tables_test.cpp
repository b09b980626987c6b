#include "encode/code_tables.h"

#include <gtest/gtest.h>

#include "core/window_records.h"

namespace encode {
namespace {

TEST(CodeTablesTest, EffectCodes) {
    const std::pair<const char*, int> cases[] = {
        {"翻页", 0},      {"左覆盖", 1},    {"下覆盖", 4},   {"水平百叶", 13}, {"上下闭合", 18},
        {"上移", 19},     {"右移", 22},     {"闪烁3次", 23}, {"闪烁5次", 24},  {"飘落", 25},
        {"左右交叉", 29}, {"左拉伸", 30},   {"下拉伸", 33},  {"四点左移", 35}, {"上下交叉", 36},
        {"随机", 253},    {"", 0},          {"闪烁", 0},     {"左移 ", 0},     {"马赛克(小)", 0},
        {"左旋360", 0},   {"两侧镭射", 28},
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(LookupEffectCode(text), code) << text;
}

TEST(CodeTablesTest, SpeedAndBackgroundCodes) {
    const char* speeds[] = {"一级", "二级", "三级", "四级", "五级",
                            "六级", "七级", "八级", "九级", "十级"};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(LookupSpeedCode(speeds[i]), i) << speeds[i];
    EXPECT_EQ(LookupSpeedCode(""), 9);
    EXPECT_EQ(LookupSpeedCode("十一级"), 9);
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
    EXPECT_EQ(WindowKindCode("时间", "动态数据"), 1);
    EXPECT_EQ(WindowKindCode("单行文本", "动态数据"), 3);
    EXPECT_EQ(WindowKindCode("文本", "动态数据"), 0);
    EXPECT_EQ(WindowKindCode("单行文本", "动态数据 "), 0);
    EXPECT_EQ(WindowKindCode("计时", "计时"), 0);
    core::Neir window;
    window.typet = "单行文本";
    window.Name = "动态数据";
    EXPECT_EQ(WindowKindCode(window), 3);
}

}  // namespace
}  // namespace encode
