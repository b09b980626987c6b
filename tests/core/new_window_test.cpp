// The windows the add-window commands make.
#include "core/new_window.h"

#include <gtest/gtest.h>

#include "core/document_tree.h"
#include "core/records_json.h"

namespace {

using core::WindowCommand;
using core::WindowKind;

// One row per add-window command: the texts expected in Name, typet and Biank, the expected size,
// and the command's image index as InfoOf gives it.
struct WindowCase {
    WindowCommand command;
    const char* name;
    const char* typet;
    const char* biank;
    int w, h;
    int image;
};

// The screen is 320 by 96 so the rows tell apart the commands that fill the screen from DateTime
// and DynamicData, which start at 64 by 32 whatever the screen's size.
TEST(NewWindow, EachCommandMakesItsWindow) {
    core::Scrn screen = core::NewScreen();
    screen.w = 320;
    screen.h = 96;
    const WindowCase cases[] = {
        {WindowCommand::PictureText, "图文", "图文", "单线", 320, 96, 15},
        {WindowCommand::Text, "文本", "文本", "无", 320, 96, 38},
        {WindowCommand::SingleLineText, "单行文本", "单行文本", "单线", 320, 96, 38},
        {WindowCommand::StaticText, "静止文本", "静止文本", "单线", 320, 96, 38},
        {WindowCommand::Animation, "动画", "动画", "单线", 320, 96, 50},
        {WindowCommand::Table, "表格", "表格", "单线", 320, 96, 2},
        {WindowCommand::Countdown, "计时", "计时", "单线", 320, 96, 12},
        {WindowCommand::DateTime, "日期/时间", "时间", "单线", 64, 32, 12},
        {WindowCommand::DynamicData, "动态数据", "单行文本", "单线", 64, 32, 38},
    };
    for (const WindowCase& c : cases) {
        // Every window starts at 0,0 with BiankColor "蓝"; only the name, type, border and size
        // vary by command.
        const auto window = core::NewWindow(c.command, screen);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(window->Name, c.name);
        EXPECT_EQ(window->typet, c.typet);
        EXPECT_EQ(window->Biank, c.biank);
        EXPECT_EQ(window->BiankColor, "蓝");
        EXPECT_EQ(window->x, 0);
        EXPECT_EQ(window->y, 0);
        EXPECT_EQ(window->w, c.w);
        EXPECT_EQ(window->h, c.h);
        EXPECT_EQ(core::InfoOf(c.command).imageIndex, c.image);
        // Added to a tree, its preview image follows the rectangle and starts
        // black, tagged with its node.
        core::DocumentTree tree;
        // A fresh tree for each case, so the picture found can only be this window's.
        core::DocumentNode& program = tree.AddProgram(tree.AddScreen(screen), core::NewProgram());
        core::DocumentNode& node = tree.AddWindow(program, core::NewWindow(c.command, screen));
        const core::PreviewImage* image = tree.Pictures().FindWindow(*node.Window());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->picture.Width(), c.w);
        EXPECT_EQ(image->picture.Height(), c.h);
        // The bottom-right pixel being 0 shows that the picture covers the full w by h.
        EXPECT_EQ(image->picture.Pixel(c.w - 1, c.h - 1), 0u);
        EXPECT_EQ(image->tag, node.Id());
        EXPECT_EQ(window->pickedEffect, "");
        // A new window's play state starts with done and stay at 0.
        EXPECT_EQ(tree.Play().WindowOf(*node.Window()).done, 0);
        EXPECT_EQ(tree.Play().WindowOf(*node.Window()).stay, 0);
        EXPECT_EQ(window->clockLayout, nullptr);
    }
}

// Items<T> is non-null only for the item type of the window's kind, and Content<T> is null for any
// other type. A Countdown holds a Jis but no Shiz, and a Table holds Biaog items but no Wenb.
TEST(NewWindow, ContentMatchesTheKind) {
    const core::Scrn screen = core::NewScreen();
    const auto of = [&screen](WindowCommand c) { return core::NewWindow(c, screen); };
    EXPECT_TRUE(of(WindowCommand::PictureText)->Items<core::Tuw>()->Empty());
    EXPECT_TRUE(of(WindowCommand::Text)->Items<core::Wenb>()->Empty());
    EXPECT_TRUE(of(WindowCommand::Animation)->Items<core::Dongh>()->Empty());
    EXPECT_TRUE(of(WindowCommand::Table)->Items<core::Biaog>()->Empty());
    EXPECT_NE(of(WindowCommand::SingleLineText)->Content<core::DHWenb>(), nullptr);
    EXPECT_NE(of(WindowCommand::StaticText)->Content<core::JZWenb>(), nullptr);
    EXPECT_NE(of(WindowCommand::DateTime)->Content<core::Shiz>(), nullptr);
    EXPECT_NE(of(WindowCommand::Countdown)->Content<core::Jis>(), nullptr);
    EXPECT_EQ(of(WindowCommand::Countdown)->Content<core::Shiz>(), nullptr);
    EXPECT_EQ(of(WindowCommand::Table)->Items<core::Wenb>(), nullptr);
}

TEST(NewWindow, DynamicDataStartsWithDigitsAndIsRecognisedByName) {
    const core::Scrn screen = core::NewScreen();
    const auto dynamic = core::NewWindow(WindowCommand::DynamicData, screen);
    EXPECT_EQ(dynamic->Content<core::DHWenb>()->stream, "0123456789");
    // IsDynamicData goes by Name alone. Renaming the window turns it off, and a plain single-line
    // window with an empty stream counts once it is given the name.
    EXPECT_TRUE(dynamic->IsDynamicData());
    dynamic->Name = "行情";
    EXPECT_FALSE(dynamic->IsDynamicData());

    const auto plain = core::NewWindow(WindowCommand::SingleLineText, screen);
    EXPECT_EQ(plain->Content<core::DHWenb>()->stream, "");
    plain->Name = "动态数据";
    EXPECT_TRUE(plain->IsDynamicData());
}

// Unknown, empty and "温湿度" texts all map to None. The loop checks that every command's kind
// survives TypetOfKind and then KindOfTypet.
TEST(NewWindow, KindTexts) {
    EXPECT_EQ(core::KindOfTypet("时间"), WindowKind::DateTime);
    EXPECT_EQ(core::KindOfTypet("温湿度"), WindowKind::None);
    EXPECT_EQ(core::KindOfTypet("unknown"), WindowKind::None);
    EXPECT_EQ(core::KindOfTypet(""), WindowKind::None);
    for (const auto& info : core::WindowCommands())
        EXPECT_EQ(core::KindOfTypet(core::TypetOfKind(info.kind)), info.kind) << info.caption;
    EXPECT_EQ(core::WindowImageIndex(WindowKind::None), -1);
}

// For a kind such as Countdown, EmptyContentFor leaves the single record out, so Content<Jis> is
// null. Kind None gives monostate, which ToJson writes as a null "content".
TEST(NewWindow, ReaderContentLeavesOneRecordKindsEmpty) {
    core::Neir window;
    window.typet = "计时";
    window.content = core::EmptyContentFor(window.Kind());
    EXPECT_EQ(window.Content<core::Jis>(), nullptr);
    window.content = core::EmptyContentFor(core::WindowKind::None);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(window.content));
    EXPECT_TRUE(core::ToJson(window).value("content").isNull());
}

TEST(RecordsJson, PasswordsAreMaskedUnlessAskedFor) {
    core::Scrn screen = core::NewScreen();
    screen.TSMM = "8888";
    screen.USER_MM = "secret";
    // By default ToJson writes TSMM and USER_MM as "***". Only Secrets::Clear writes the stored
    // values.
    const QJsonObject masked = core::ToJson(screen);
    EXPECT_EQ(masked.value("TSMM").toString(), "***");
    EXPECT_EQ(masked.value("USER_MM").toString(), "***");
    const QJsonObject clear = core::ToJson(screen, core::Secrets::Clear);
    EXPECT_EQ(clear.value("TSMM").toString(), "8888");
    EXPECT_EQ(clear.value("USER_MM").toString(), "secret");
}

}  // namespace
