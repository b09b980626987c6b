// A single-line window whose data cannot fit the card is refused before a page
// of it is written, and the count behind the refusal is the one the compile
// writes, whatever the model, mode and effect.
#include "compile/single_line_capacity.h"

#include <gtest/gtest.h>

#include "compile_fixture.h"
#include "render/font_measures.h"
#include "render/single_line_renderer.h"

namespace compiletest {
namespace {

struct LayoutCase {
    const char* model;
    const char* mode;
    const char* fold;
    const char* effect;
};

const LayoutCase kLayouts[] = {
    {"QM-D", "脱机+单色", "直行", "左移"},       {"QM-D", "脱机+双色", "直行", "上移"},
    {"QM-2C", "脱机+双色", "直行", "随机"},      {"QM-A", "脱机+单色", "直行", "飘落"},
    {"QM-B", "脱机+单色", "8列下折1次", "左移"}, {"QM-C", "脱机+双色", "直行", "水平百叶"},
    {"QM-A", "脱机+双色", "8列上折3次", "右移"},
};

class SingleLineCapacityTest : public CompileTest {
  protected:
    // A screen of `layout` with one program holding one single-line window of
    // `pages` pages (the fake renderer draws a page per character).
    core::Neir& Window(const LayoutCase& layout, int pages, const std::string& storage = "2000") {
        screen_ = &AddScreen(layout.mode, layout.model, 64, 32,
                             std::string(layout.fold) == "直行" ? "16扫" : "4扫", layout.fold);
        screen_->Screen()->sd_size = storage;
        auto& program = AddProgram(*screen_);
        auto& window =
            AddWindow(program, core::WindowCommand::SingleLineText, 8, 8, 32, 16, "滚动");
        auto& text = *window.Content<core::DHWenb>();
        text.tj = layout.effect;
        text.stream = std::string(static_cast<size_t>(pages), 'a');
        return window;
    }

    // Sectors of the whole file built from the window with `pages` pages.
    uint64_t FileSectors(const LayoutCase& layout, int pages) {
        Window(layout, pages);
        const auto result = Build(*screen_);
        EXPECT_EQ(result.state, compile::OfflineBuild::State::Done) << result.error;
        const uint64_t sectors = ReadBytes(OutPath()).size() / encode::kSectorSize;
        tree_.Clear();
        return sectors;
    }

    core::DocumentNode* screen_ = nullptr;
};

TEST_F(SingleLineCapacityTest, EachPageCostsWhatTheCompileWrites) {
    for (const LayoutCase& layout : kLayouts) {
        SCOPED_TRACE(std::string(layout.model) + " " + layout.mode + " " + layout.fold + " " +
                     layout.effect);
        const uint64_t perPage = (FileSectors(layout, 5) - FileSectors(layout, 2)) / 3;
        ASSERT_GT(perPage, 1u);
        const auto& window = Window(layout, 1);
        EXPECT_EQ(compile::SingleLinePageSectors(*screen_->Screen(), window), perPage);
        tree_.Clear();
    }
}

// The storage the window's data needs, by the card's rule: its bytes and the
// card's reserved front of 3840 sectors, in whole kilobytes.
uint64_t NeededKilobytes(uint64_t pages, uint64_t sectorsPerPage) {
    return (pages * sectorsPerPage * encode::kSectorSize + 3840 * encode::kSectorSize) / 1024;
}

TEST_F(SingleLineCapacityTest, AStripThatCannotFitTheCardWritesNothing) {
    const LayoutCase& layout = kLayouts[0];
    const uint64_t perPage = (FileSectors(layout, 9) - FileSectors(layout, 1)) / 8;
    const uint64_t needed = NeededKilobytes(40, perPage);

    Window(layout, 40, std::to_string(needed));
    const auto fits = Build(*screen_);
    EXPECT_EQ(fits.state, compile::OfflineBuild::State::Done) << fits.error;
    const std::vector<uint8_t> earlier = ReadBytes(OutPath());
    tree_.Clear();

    Window(layout, 40, std::to_string(needed - 1));
    const int rendersBefore = fakes_.renders;
    const auto refused = Build(*screen_);
    EXPECT_EQ(refused.state, compile::OfflineBuild::State::Failed);
    EXPECT_EQ(refused.error, "单行文本窗口“滚动”的数据需要" + std::to_string(needed) +
                                 "KB，超过存储卡容量" + std::to_string(needed - 1) +
                                 "KB，请缩短文本或者更换更大容量的存储卡!");
    EXPECT_EQ(fakes_.renders, rendersBefore + 1);
    EXPECT_EQ(ReadBytes(OutPath()), earlier) << "the earlier file stays as it was";
    EXPECT_TRUE(testsupport::TemporariesOf(OutPath()).empty());
}

TEST_F(SingleLineCapacityTest, OnlyTheModesThatStorePagesOnTheCardAreHeldToIt) {
    struct Case {
        const char* mode;
        const char* storage;
        bool refused;
    };
    const Case cases[] = {
        {"脱机+单色", "1", true},
        {"脱机+双色", "1", true},
        {"脱机+单色(任意分区)", "1", false},  // the whole file is checked at its end
        {"同步+单色", "1", false},            // nothing is stored
        {"同步+双色(桌面)", "1", false},
        {"脱机+单色", "很多", false},  // no number: the storage is unknown
        {"脱机+单色", "100000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.storage);
        LayoutCase layout = kLayouts[0];
        layout.mode = c.mode;
        const core::Neir& window = Window(layout, 1, c.storage);
        EXPECT_EQ(
            compile::SingleLineCapacityRefusal(*screen_->Screen(), window, 32 * 1000).has_value(),
            c.refused);
        tree_.Clear();
    }
}

// The real renderer asks before it draws: a refused text leaves the strip and
// its widths as they were, and its message is the refusal's.
TEST_F(SingleLineCapacityTest, TheRendererDrawsNothingOfARefusedText) {
    core::Neir& window = Window(kLayouts[0], 1, "1950");
    auto& text = *window.Content<core::DHWenb>();
    text.stream = "short";
    platform::Bitmap strip;
    const auto check = compile::SingleLineStripCheck(*screen_->Screen(), window);
    ASSERT_TRUE(render::RenderSingleLine(text, window.w, window.h, render::CanvasFontMeasures(),
                                         strip, check)
                    .ok());
    const QImage before = strip.Image().copy();
    const uint16_t tailWidth = text.tailWidth;

    text.stream = std::string(2000, 'x');
    const auto refused = render::RenderSingleLine(text, window.w, window.h,
                                                  render::CanvasFontMeasures(), strip, check);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.failure().message.find("超过存储卡容量1950KB"), std::string::npos)
        << refused.failure().message;
    EXPECT_EQ(strip.Image(), before);
    EXPECT_EQ(text.tailWidth, tailWidth);
}

}  // namespace
}  // namespace compiletest
