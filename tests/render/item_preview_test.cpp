// The selected item shown in its window's preview image, and the deferred
// re-render after a size change, dispatched by the window's kind.
#include "render/item_preview.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <string>
#include <vector>

#include "../support/qt_app.h"
#include "../support/result_checks.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "render/rtf_writer.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    return core::ProgramDocument().Pictures();
}

// Each test gets a fresh tree holding one screen with one program under it, and every window the
// test makes is added under that program.
class ItemPreviewTest : public ::testing::Test {
  protected:
    // The Qt GUI application must exist before any renderer lays out text or loads a picture;
    // screen and program point into tree and must be set before AddWindow is called.
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        screen = &tree.AddScreen(core::NewScreen());
        program = &tree.AddProgram(*screen, core::NewProgram());
    }

    // Builds a window of the given kind, sized w x h, with a single red outline that the text test
    // later reads back at the corner pixel as 0x0000FF.
    core::DocumentNode& AddWindow(core::WindowCommand command, int w, int h) {
        auto window = core::NewWindow(command, *screen->Screen());
        window->w = w;
        window->h = h;
        window->Biank = "单线";
        window->BiankColor = "红";
        core::DocumentNode& node = tree.AddWindow(*program, std::move(window));
        // The preview draws into this picture held in the tree's store for the window, so it
        // starts blank at the window's own size.
        node.Tree().Pictures().Window(*node.Window()).picture = platform::Bitmap(w, h);
        return node;
    }

    core::DocumentTree tree;
    core::DocumentNode* screen = nullptr;
    core::DocumentNode* program = nullptr;
};

// With no items the preview call still succeeds and draws nothing; once one green item is added,
// the corner shows the outline and an inner pixel shows the item's background.
TEST_F(ItemPreviewTest, TextItemShowsItsFirstPageWithTheOutline) {
    core::DocumentNode& node = AddWindow(core::WindowCommand::Text, 40, 20);
    auto& items = *node.Window()->Items<core::Wenb>();
    EXPECT_TRUE(testsupport::Succeeded(
        render::ShowItemInPreview(node, std::nullopt, {})));  // empty list: nothing
    core::Wenb item = core::NewWenb();
    item.bj = "绿";
    item.stream = render::WriteRtf(render::RichTextOfPlainText("A")).toStdString();
    items.Append(std::move(item));
    EXPECT_TRUE(testsupport::Succeeded(render::ShowItemInPreview(node, std::nullopt, {})));
    const platform::Bitmap& picture = node.Tree().Pictures().Window(*node.Window()).picture;
    EXPECT_EQ(picture.Pixel(0, 0), 0x0000FFu);    // outline
    EXPECT_EQ(picture.Pixel(38, 18), 0x00FF00u);  // the item's background
    // A prepared count of 1 means the preview's drawing is kept as the play's own, so the play
    // does not draw the item again.
    EXPECT_EQ(node.Tree().Play().ItemOf(*items.First()).prepared, 1);
}

// A picture the editor could not show says so naming the window, and is
// not taken as drawn: the play draws it again and stops with the reason,
// rather than playing the black the editor was left with.
TEST_F(ItemPreviewTest, AMissingPictureIsSaidAndLeftForThePlayToDrawAgain) {
    core::DocumentNode& node = AddWindow(core::WindowCommand::PictureText, 40, 20);
    node.Window()->Name = "图文";
    auto& items = *node.Window()->Items<core::Tuw>();
    items.Append(core::NewTuw("/no/such/gone.jpg"));
    const auto shown = render::ShowItemInPreview(node, std::nullopt, {});
    ASSERT_FALSE(shown.ok());
    EXPECT_EQ(shown.failure().message,
              "窗口“图文”无法绘制：无法打开文件“/no/such/gone.jpg”：没有那个文件或目录");
    // Prepared stays 0, so the play prepares this item again and stops with the same reason
    // instead of showing the black left in the preview.
    EXPECT_EQ(node.Tree().Play().ItemOf(*items.First()).prepared, 0);
}

// Each hook only records its name, so the check shows which path each window kind took and in what
// order.
TEST_F(ItemPreviewTest, ResizeClearsListItemsAndDispatchesTheOthers) {
    std::vector<std::string> calls;
    render::ResizeHooks hooks;
    hooks.panelUpdate = [&] { calls.push_back("panel"); };
    hooks.singleLineText = [&](core::DocumentNode&) { calls.push_back("single"); };
    hooks.staticText = [&](core::DocumentNode&) { calls.push_back("static"); };
    hooks.analogClock = [&](core::DocumentNode&) { calls.push_back("analog"); };
    hooks.digitalClock = [&](core::DocumentNode&) { calls.push_back("digital"); };
    hooks.countdown = [&](core::DocumentNode&) { calls.push_back("countdown"); };
    hooks.tableItem = [&](core::DocumentNode&, core::Biaog& item) -> core::Result<void> {
        calls.push_back("table " + item.name);
        return core::Done();
    };

    core::DocumentNode& text = AddWindow(core::WindowCommand::Text, 40, 20);
    EXPECT_TRUE(
        testsupport::Succeeded(render::RerenderAfterResize(text, hooks)));  // no items: nothing
    // Both text items are marked prepared so the check after the loop can see the resize clear
    // them back to 0.
    for (int i = 0; i < 2; ++i) {
        core::Wenb& item = text.Window()->Items<core::Wenb>()->Append(core::NewWenb());
        text.Tree().Play().Item(item).prepared = 1;
    }
    core::DocumentNode& table = AddWindow(core::WindowCommand::Table, 40, 20);
    for (const char* name : {"t1", "t2"}) {
        core::Biaog item;
        item.name = name;
        table.Window()->Items<core::Biaog>()->Append(std::move(item));
    }
    // A date-time window goes to the digital clock hook until its style is changed below.
    core::DocumentNode& clock = AddWindow(core::WindowCommand::DateTime, 40, 20);

    const struct {
        core::DocumentNode* node;
        std::vector<std::string> calls;
    } cases[] = {
        {&text, {"panel"}},
        {&AddWindow(core::WindowCommand::SingleLineText, 40, 20), {"single"}},
        {&AddWindow(core::WindowCommand::StaticText, 40, 20), {"static"}},
        {&clock, {"digital"}},
        {&AddWindow(core::WindowCommand::Countdown, 40, 20), {"countdown"}},
        {&table, {"table t1", "table t2"}},
    };
    // Calls are cleared for each case, so each vector holds only that window's hooks: the text
    // window with items gives just "panel", and the table calls its hook once per item, in list
    // order.
    for (const auto& c : cases) {
        calls.clear();
        EXPECT_TRUE(testsupport::Succeeded(render::RerenderAfterResize(*c.node, hooks)));
        EXPECT_EQ(calls, c.calls) << c.node->Window()->typet;
    }
    for (const auto& item : text.Window()->Items<core::Wenb>()->Items())
        EXPECT_EQ(text.Tree().Play().ItemOf(*item).prepared, 0);
    // Setting the style to "模拟时钟" sends the same window to the analog clock hook instead.
    clock.Window()->Content<core::Shiz>()->fengg = "模拟时钟";
    calls.clear();
    EXPECT_TRUE(testsupport::Succeeded(render::RerenderAfterResize(clock, hooks)));
    EXPECT_EQ(calls, std::vector<std::string>{"analog"});
}

}  // namespace
