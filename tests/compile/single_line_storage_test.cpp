// The program modes keep whatever a single-line window's pages need on the
// card: its storage size is a setting the card may never have reported, so
// the build compares nothing with it, whatever the model, mode and effect.
#include <gtest/gtest.h>

#include "compile_fixture.h"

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

class SingleLineStorageTest : public CompileTest {
  protected:
    // A screen of `layout` with one program holding one single-line window of
    // `pages` pages (the fake renderer draws a page per character).
    core::Neir& Window(const LayoutCase& layout, int pages, const std::string& storage) {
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

    core::DocumentNode* screen_ = nullptr;
};

// A card of 1 KB holds not even its own reserved front, and 2000 KB is the
// settings' placeholder; neither refuses a page.
TEST_F(SingleLineStorageTest, EveryPageIsBuiltWhateverTheCardsStorage) {
    constexpr int kPages = 400;
    for (const LayoutCase& layout : kLayouts) {
        for (const char* storage : {"1", "2000", "很多"}) {
            SCOPED_TRACE(std::string(layout.model) + " " + layout.mode + " " + layout.fold + " " +
                         layout.effect + " " + storage);
            const core::Neir& window = Window(layout, kPages, storage);
            const auto result = Build(*screen_);
            ASSERT_EQ(result.state, compile::OfflineBuild::State::Done) << result.error;
            const auto check = Check();
            ASSERT_TRUE(check.sound) << check.reason;
            EXPECT_EQ(check.programs.at(0).windows.at(0).pages, uint32_t{kPages});
            EXPECT_EQ(window.pageCount, kPages);
            tree_.Clear();
        }
    }
}

}  // namespace
}  // namespace compiletest
