// SerializeByEffect from a page picture: a picture drawn so that every plane
// byte of the encoded page holds its own position; the sectors written must be
// the member's order over those positions, for every effect of the dispatch.

#include <gtest/gtest.h>

#include "encode/serialize_by_effect.h"
#include "offline_test_file.h"
#include "serialize_test_support.h"

namespace encode::testing {
namespace {

struct Format {
    const char* model;
    const char* scan;
    const char* fold;
    int folds;
    int group;
    bool lower;
};

// Plane position of pixel (x, y) by the fold layout's definition.
std::size_t PositionOf(const Format& f, int scanRows, int width, int x, int y) {
    const int g = scanRows * (f.folds + 1);
    const int t = y % g;
    const int s = t % scanRows;
    const int k = t / scanRows;
    const int j = f.lower ? f.folds - k : k;
    if (f.folds == 0) return static_cast<std::size_t>(s * width + x);
    return static_cast<std::size_t>(s * (f.folds + 1) * width +
                                    (x / f.group) * (f.folds + 1) * f.group + j * f.group +
                                    x % f.group);
}

// A page whose red plane byte p holds p & 0xFF (green: the high byte).
platform::Bitmap PositionPage(const Format& f, int scanRows, int width, int height) {
    platform::Bitmap page(width, height);
    page.Fill(0);
    const int g = scanRows * (f.folds + 1);
    for (int y = 0; y < std::min(height, 8 * g); ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t p = PositionOf(f, scanRows, width, x, y);
            const int band = y / g;
            const bool red = ((p & 0xFF) >> band) & 1;
            const bool green = ((p >> 8) >> band) & 1;
            page.SetPixel(x, y, (red ? 0x0000FF : 0) | (green ? 0x00FF00 : 0));
        }
    return page;
}

core::Scrn Screen(const Format& f, int w, int h, const char* mode) {
    core::Scrn s;
    s.Type = f.model;
    s.SM = f.scan;
    s.ZL = f.fold;
    s.MS = mode;
    s.w = w;
    s.h = h;
    return s;
}

class PageThroughEffects : public ::testing::TestWithParam<Format> {};

TEST_P(PageThroughEffects, WritesTheMembersOrderOfThePagesPlanes) {
    const Format f = GetParam();
    const int scanRows = std::string(f.scan) == "4扫" ? 4 : std::string(f.scan) == "2扫" ? 2 : 16;
    const int width = 32;
    const int g = scanRows * (f.folds + 1);
    const int height = std::max(8 * g, 48);  // rows past the eighth band are not carried
    const platform::Bitmap page = PositionPage(f, scanRows, width, height);
    const core::Scrn screen = Screen(f, width, height, "脱机+双色");
    core::Neir window;
    window.typet = "图文";
    window.x = 3;
    window.y = 5;
    window.w = 21;
    window.h = 40;
    const bool older = ModelFamilyOf(f.model) == ModelFamily::Older;
    const auto planeLayout = ChoosePlaneLayout(f.model, "脱机+双色", f.scan, f.fold);
    ASSERT_TRUE(planeLayout);
    const SerializeLayout layout = SerializeLayoutOf(*planeLayout, older, true);

    for (int effect : {0, 1, 2, 3, 4, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25, 253, 254}) {
        MemorySectorSink sink;
        WindowRowMasks masks;
        PagePlaneBuffers buffers;
        const auto result = SerializeByEffect(effect, page, window, {screen, sink, masks, buffers});
        ASSERT_TRUE(result.ok()) << result.failure().message;

        // The same order over planes whose bytes are their positions: the
        // page's red plane holds the low byte, its green plane the high byte.
        const std::size_t size = static_cast<std::size_t>(width * g);
        std::vector<uint8_t> low(size), high(size);
        for (std::size_t i = 0; i < size; ++i) {
            low[i] = static_cast<uint8_t>(i & 0xFF);
            high[i] = static_cast<uint8_t>(i >> 8);
        }
        WindowRowMasks same;
        const auto want = RunOnPlanes(SerializerFor(effect, older), layout,
                                      {window.x, window.y, window.w, window.h},
                                      {low.data(), high.data(), size, width}, &same);
        ASSERT_EQ(sink.Bytes(), want) << "effect " << effect;
        EXPECT_EQ(sink.SectorsWritten() * kSectorSize, want.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PageThroughEffects,
                         ::testing::Values(Format{"QM-D", "16扫", "直行", 0, 1, false},
                                           Format{"QM-B", "4扫", "直行", 0, 1, false},
                                           Format{"QM-C", "4扫", "8列下折1次", 1, 8, true},
                                           Format{"QM-A", "4扫", "16列上折1次", 1, 16, false},
                                           Format{"QM-B", "2扫", "8列下折3次", 3, 8, true}),
                         [](const auto& info) {
                             return std::string(info.param.model).substr(3) + "_" +
                                    std::to_string(info.index);
                         });

TEST(SerializeByEffect, RefusesWhatItCannotWriteSafely) {
    const Format f{"QM-B", "4扫", "直行", 0, 1, false};
    core::Scrn screen = Screen(f, 32, 32, "脱机+单色");
    core::Neir window;
    window.typet = "图文";
    window.w = 8;
    window.h = 8;
    platform::Bitmap page(32, 32);
    page.Fill(0);
    // Each refusal names the window and says why in the program's words.
    struct Case {
        const char* what;
        std::function<void(core::Scrn&, core::Neir&, platform::Bitmap&)> change;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"scan and fold without a layout", [](auto& s, auto&, auto&) { s.ZL = "8列上折7次"; }, ""},
        {"unknown model", [](auto& s, auto&, auto&) { s.Type = "QM-X"; }, ""},
        {"width not a multiple of 8",
         [](auto& s, auto&, auto& p) {
             s.w = 30;
             p.SetSize(30, 32);
         },
         "屏幕宽度必须是"},
        {"window past the page", [](auto&, auto& w, auto&) { w.x = 28; },
         "窗口超出了显示屏（位置 28, 0，大小 8 x 8，显示屏 32 x 32）"},
        {"window below the page", [](auto&, auto& w, auto&) { w.y = 30; },
         "窗口超出了显示屏（位置 0, 30，大小 8 x 8，显示屏 32 x 32）"},
        {"negative window", [](auto&, auto& w, auto&) { w.x = -1; },
         "窗口的位置或大小为负数（位置 -1, 0，大小 8 x 8）"},
        {"page narrower than the screen", [](auto&, auto&, auto& p) { p.SetSize(16, 32); },
         "页面宽 16，与显示屏宽 32 不符"},
        {"dual colour plane above its capacity",
         [](auto& s, auto&, auto& p) {
             s.MS = "脱机+双色";
             s.SM = "16扫";
             s.w = 1008;
             p.SetSize(1008, 32);
         },
         "显示数据太大"},
    };
    for (const auto& c : cases) {
        core::Scrn s = screen;
        core::Neir w;
        w.Name = "左窗";
        w.typet = window.typet;
        w.w = window.w;
        w.h = window.h;
        platform::Bitmap p = page;
        c.change(s, w, p);
        MemorySectorSink sink;
        WindowRowMasks masks;
        PagePlaneBuffers buffers;
        const auto result = SerializeByEffect(0, p, w, {s, sink, masks, buffers});
        ASSERT_FALSE(result.ok()) << c.what;
        const std::string& message = result.failure().message;
        EXPECT_EQ(message.rfind("窗口“左窗”无法编码：", 0), 0u) << c.what << ": " << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
        EXPECT_EQ(sink.SectorsWritten(), 0u) << c.what;
    }
}

TEST(SerializeByEffect, DynamicDataStripGoesWhole) {
    const Format f{"QM-D", "16扫", "直行", 0, 1, false};
    const core::Scrn screen = Screen(f, 64, 16, "脱机+单色");
    const core::Neir window = DynamicDataWindow(10, 40, 16);
    platform::Bitmap strip(310, 16);  // x + 300 pixels of rendered text
    strip.Fill(0x0000FF);
    MemorySectorSink sink;
    WindowRowMasks masks;
    PagePlaneBuffers buffers;
    ASSERT_TRUE(SerializeByEffect(0, strip, window, {screen, sink, masks, buffers}).ok());
    EXPECT_EQ(sink.SectorsWritten(), (16u * 300 + 511) / 512);
    EXPECT_EQ(sink.Bytes()[0], 1);  // band 0 lit
}

TEST(SerializeByEffect, DynamicDataStripOfAnOlderFoldScreenIsReadInWholeGroups) {
    // The strip page is x + the text width wide, rarely whole column groups.
    // Its planes are laid out with whole groups, so every column of the
    // window is read from its own pixels and never past the planes.
    const Format f{"QM-B", "4扫", "8列上折1次", 1, 8, false};
    const core::Scrn screen = Screen(f, 64, 16, "脱机+单色");
    const core::Neir window = DynamicDataWindow(2, 35, 16);
    platform::Bitmap strip(37, 16);
    strip.Fill(0x0000FF);
    MemorySectorSink sink;
    WindowRowMasks masks;
    PagePlaneBuffers buffers;
    ASSERT_TRUE(SerializeByEffect(0, strip, window, {screen, sink, masks, buffers}).ok());
    // 4 scan rows x 35 columns x 2 bytes, both bands lit everywhere.
    const auto& bytes = sink.Bytes();
    ASSERT_EQ(bytes.size(), 512u);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], i < 4 * 35 * 2 ? 0x03 : 0) << i;
    for (const int effect : {1, 2, 3, 15, 17, 19, 25}) {
        MemorySectorSink other;
        EXPECT_TRUE(SerializeByEffect(effect, strip, window, {screen, other, masks, buffers}).ok())
            << effect;
    }
}

}  // namespace
}  // namespace encode::testing
