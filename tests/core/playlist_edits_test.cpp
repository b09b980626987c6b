// The item list's rules on a document: appending, removing and moving items
// of all four list kinds keep the head, the links and the listeners' view in
// one order; the item settings and the effect rule of the offline modes.
#include "core/playlist_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/new_window.h"
#include "core/project_document.h"

namespace {

using core::DocumentNode;
using core::WindowCommand;

// The order a view of the list keeps by following the document's item events
// (as the item list does), compared with the list itself.
class ListMirror : public core::DocumentListener {
  public:
    // The item addresses in the order the events imply; they are held as void pointers so one
    // mirror serves all four item kinds.
    std::vector<const void*> rows;
    core::Neir* window = nullptr;

    // The address is read from the list at the event's row, so the event has to come after the
    // item is in the list.
    void ItemAdded(DocumentNode& node, size_t row) override {
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row), ItemAt(node, row));
    }
    void ItemRemoved(DocumentNode&, size_t row) override {
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
    }
    // The item is taken out first, so `to` counts in the list without it. For example, [a, b, c]
    // with 1 moved to 0 becomes [a, c] and then [b, a, c].
    void ItemMoved(DocumentNode&, size_t from, size_t to) override {
        const void* moved = rows[from];
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(from));
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(to), moved);
    }
    // Tries the four item kinds in turn and returns the row's item from whichever list the window
    // has; if it has none, it returns null.
    static const void* ItemAt(DocumentNode& node, size_t row) {
        core::Neir& w = *node.Window();
        if (auto* l = w.Items<core::Tuw>()) return &l->At(row);
        if (auto* l = w.Items<core::Wenb>()) return &l->At(row);
        if (auto* l = w.Items<core::Biaog>()) return &l->At(row);
        if (auto* l = w.Items<core::Dongh>()) return &l->At(row);
        return nullptr;
    }
};

// The list from its head along the links.
template <class Item>
std::vector<const void*> Chain(const core::Neir& window) {
    // This walks First and Next, the links, while the mirror uses row indexes, so agreement
    // between the two checks both.
    std::vector<const void*> chain;
    const auto& list = *window.Items<Item>();
    for (const Item* item = list.First(); item != nullptr; item = list.Next(*item))
        chain.push_back(item);
    return chain;
}

// Builds a 400 x 128 screen in the given mode, one program and one window. The mirror is declared
// before the subscription, so it exists when the subscription is made from it.
struct Fixture {
    core::ProjectDocument document;
    DocumentNode* window = nullptr;
    ListMirror mirror;
    core::ProjectDocument::Subscription subscription = document.Subscribe(mirror);

    explicit Fixture(WindowCommand command, const std::string& mode = "脱机+单色") {
        core::Scrn screen = core::NewScreen();
        screen.w = 400;
        screen.h = 128;
        screen.MS = mode;
        DocumentNode& s = document.AddScreen(screen);
        DocumentNode& p = document.AddProgram(s, core::NewProgram());
        window = &document.AddWindow(p, core::NewWindow(command, *s.Screen()));
    }
    core::Neir& Window() { return *window->Window(); }
};

// Item n is built to differ from the others by its file, name or key.
template <class Item>
Item Make(int n);
template <>
core::Tuw Make(int n) {
    return core::NewTuw("/p/" + std::to_string(n) + ".bmp");
}
template <>
core::Wenb Make(int n) {
    auto item = core::NewWenb();
    item.name = std::to_string(n);
    return item;
}
template <>
core::Biaog Make(int n) {
    return core::NewBiaog(std::to_string(n) + ".biaog");
}
template <>
core::Dongh Make(int n) {
    return core::NewDongh(std::to_string(n) + ".gif", "s-" + std::to_string(n));
}

template <class Item>
void CheckListOperations(WindowCommand command) {
    // Three items are added, and after every edit the links, the mirror and the head must show the
    // same order.
    Fixture f(command);
    std::vector<const Item*> items;
    for (int n = 1; n <= 3; ++n) items.push_back(f.document.AddItem(*f.window, Make<Item>(n)));
    // First must be the expected head, or null once the list is empty.
    const auto same = [&](std::vector<const void*> expected) {
        EXPECT_EQ(Chain<Item>(f.Window()), expected);
        EXPECT_EQ(f.mirror.rows, expected);
        EXPECT_EQ(f.Window().Items<Item>()->First(), expected.empty() ? nullptr : expected[0]);
    };
    same({items[0], items[1], items[2]});
    // The first cannot go up, the last cannot go down.
    EXPECT_FALSE(f.document.MoveItemUp(*f.window, 0));
    EXPECT_FALSE(f.document.MoveItemDown(*f.window, 2));
    same({items[0], items[1], items[2]});
    // The second of three up: 2, 1, 3.
    EXPECT_TRUE(f.document.MoveItemUp(*f.window, 1));
    same({items[1], items[0], items[2]});
    EXPECT_TRUE(f.document.MoveItemDown(*f.window, 1));
    same({items[1], items[2], items[0]});
    // Removing the first makes the second the head; the last, the list ends.
    EXPECT_TRUE(f.document.RemoveItem(*f.window, 0));
    same({items[2], items[0]});
    EXPECT_TRUE(f.document.RemoveItem(*f.window, 1));
    same({items[2]});
    EXPECT_TRUE(f.document.RemoveItem(*f.window, 0));
    same({});
    EXPECT_FALSE(f.document.RemoveItem(*f.window, 0));
}

// Each list kind is checked in the window command that holds it.
TEST(PlaylistEdits, AppendRemoveAndMoveKeepHeadLinksAndViewEqualForEveryListKind) {
    CheckListOperations<core::Tuw>(WindowCommand::PictureText);
    CheckListOperations<core::Wenb>(WindowCommand::Text);
    CheckListOperations<core::Biaog>(WindowCommand::Table);
    CheckListOperations<core::Dongh>(WindowCommand::Animation);
}

template <class Item>
std::vector<std::string> Field(const core::Neir& window, std::string Item::*field) {
    std::vector<std::string> values;
    for (const auto& item : window.Items<Item>()->Items()) values.push_back((*item).*field);
    return values;
}

// Item 1 is the selected one in every case. tj is each item's effect and sd its speed: a flashing
// effect raises the selected item to 九级, and every other item stays at 一级.
TEST(PlaylistEdits, TheEffectRuleByMode) {
    struct Case {
        std::string mode;
        std::string effect;
        std::vector<std::string> tj;
        std::vector<std::string> sd;
    };
    const std::vector<Case> cases = {
        // The plain offline modes: every item takes the effect, only the
        // selected one the flashing speed.
        {"脱机+双色", "闪烁5次", {"闪烁5次", "闪烁5次", "闪烁5次"}, {"一级", "九级", "一级"}},
        {"脱机+单色", "闪烁3次", {"闪烁3次", "闪烁3次", "闪烁3次"}, {"一级", "九级", "一级"}},
        {"脱机+单色", "左移", {"左移", "左移", "左移"}, {"一级", "一级", "一级"}},
        // Arbitrary partitions and the streaming modes: the selected item only.
        {"脱机+双色(任意分区)", "闪烁5次", {"翻页", "闪烁5次", "翻页"}, {"一级", "九级", "一级"}},
        {"脱机+单色(任意分区)", "左移", {"翻页", "左移", "翻页"}, {"一级", "一级", "一级"}},
        {"同步+单色", "闪烁3次", {"翻页", "闪烁3次", "翻页"}, {"一级", "九级", "一级"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode + " " + c.effect);
        Fixture f(WindowCommand::Text, c.mode);
        for (int n = 1; n <= 3; ++n) f.document.AddItem(*f.window, Make<core::Wenb>(n));
        // The result says whether the speed was written, which happens just for flashing effects.
        const bool speed = core::ApplyItemEffect(f.document, *f.window, 1, c.effect, c.mode);
        EXPECT_EQ(speed, core::IsFlashEffect(c.effect));
        EXPECT_EQ(Field(f.Window(), &core::Wenb::tj), c.tj);
        EXPECT_EQ(Field(f.Window(), &core::Wenb::sd), c.sd);
    }
}

// A picture-text window with no items and an animation window with one item both refuse the
// effect.
TEST(PlaylistEdits, TheEffectRuleNeedsAnItemOfAPagedList) {
    Fixture f(WindowCommand::PictureText);
    EXPECT_FALSE(core::ApplyItemEffect(f.document, *f.window, 0, "闪烁3次", "脱机+单色"));
    Fixture animation(WindowCommand::Animation);
    animation.document.AddItem(*animation.window, Make<core::Dongh>(1));
    EXPECT_FALSE(
        core::ApplyItemEffect(animation.document, *animation.window, 0, "闪烁3次", "脱机+单色"));
}

TEST(PlaylistEdits, ItemFieldsGoToTheRowAndOnlyWhereTheKindHasThem) {
    // A table item has a background, a stay and a clear field but no filter. Row 2 of two items
    // does not exist, so both writes fail.
    Fixture f(WindowCommand::Table);
    for (int n = 1; n <= 2; ++n) f.document.AddItem(*f.window, Make<core::Biaog>(n));
    EXPECT_TRUE(core::SetItemField(f.document, *f.window, 1, core::ItemField::Background, "红"));
    EXPECT_TRUE(core::SetItemField(f.document, *f.window, 1, core::ItemField::Stay, "abc"));
    EXPECT_TRUE(core::SetItemField(f.document, *f.window, 0, core::ItemField::Clear, "0"));
    EXPECT_FALSE(core::SetItemField(f.document, *f.window, 0, core::ItemField::Filter, "黑色"));
    EXPECT_FALSE(core::SetItemField(f.document, *f.window, 2, core::ItemField::Speed, "二级"));
    const auto& items = *f.Window().Items<core::Biaog>();
    EXPECT_EQ(items.At(0).bj, "黑");
    EXPECT_EQ(items.At(1).bj, "红");
    // A stay that is not a number is kept as it was written.
    EXPECT_EQ(items.At(1).tl, "abc") << "stored as typed";
    // Clearing with "0" sets row 0 to 0, while row 1 keeps its 1.
    EXPECT_EQ(items.At(0).qc, 0);
    EXPECT_EQ(items.At(1).qc, 1);

    // An animation item takes a filter and a play count but has no background.
    Fixture a(WindowCommand::Animation);
    a.document.AddItem(*a.window, Make<core::Dongh>(1));
    EXPECT_TRUE(core::SetItemField(a.document, *a.window, 0, core::ItemField::Filter, "黑色"));
    EXPECT_TRUE(core::SetItemField(a.document, *a.window, 0, core::ItemField::PlayCount, "7"));
    EXPECT_FALSE(core::SetItemField(a.document, *a.window, 0, core::ItemField::Background, "红"));
    const core::Dongh& gif = a.Window().Items<core::Dongh>()->At(0);
    EXPECT_EQ(gif.gldys, "黑色");
    EXPECT_EQ(gif.cis, "7");
}

// What a view of the items hears of the settings: one item event per item
// written, with its row and what changed, and no change of the window record.
class ItemEar : public core::DocumentListener {
  public:
    // Records each item event as its row and its field mask; windowChanges counts node events.
    std::vector<std::pair<size_t, core::FieldMask>> items;
    int windowChanges = 0;
    void ItemChanged(DocumentNode&, size_t row, core::FieldMask changed) override {
        items.emplace_back(row, changed);
    }
    void NodeChanged(DocumentNode&, core::FieldMask) override { ++windowChanges; }
};

// Background is heard as kStyle, stay as kTiming and clear as kEffect; writes that fail are not
// heard at all.
TEST(PlaylistEdits, SettingsAreHeardAsEditsOfTheItemsTheyWrite) {
    using Heard = std::vector<std::pair<size_t, core::FieldMask>>;
    Fixture f(WindowCommand::Text, "脱机+单色");
    for (int n = 1; n <= 3; ++n) f.document.AddItem(*f.window, Make<core::Wenb>(n));
    ItemEar ear;
    // Subscribing after the items are added keeps whatever the additions report out of both
    // records.
    const auto subscription = f.document.Subscribe(ear);

    core::SetItemField(f.document, *f.window, 1, core::ItemField::Background, "红");
    core::SetItemField(f.document, *f.window, 2, core::ItemField::Stay, "30");
    core::SetItemField(f.document, *f.window, 0, core::ItemField::Clear, "0");
    core::SetItemField(f.document, *f.window, 0, core::ItemField::Filter, "黑色");  // no such field
    core::SetItemField(f.document, *f.window, 3, core::ItemField::Speed, "二级");   // no such item
    EXPECT_EQ(
        ear.items,
        (Heard{{1, core::fields::kStyle}, {2, core::fields::kTiming}, {0, core::fields::kEffect}}));

    ear.items.clear();
    // Each of the three rows is heard once, in row order, under kEffect, even row 1, whose speed
    // changes as well.
    core::ApplyItemEffect(f.document, *f.window, 1, "闪烁3次", "脱机+单色");
    EXPECT_EQ(
        ear.items,
        (Heard{{0, core::fields::kEffect}, {1, core::fields::kEffect}, {2, core::fields::kEffect}}))
        << "the plain offline modes write every item";
    ear.items.clear();
    // In a streaming mode, only the selected row is written and heard.
    core::ApplyItemEffect(f.document, *f.window, 2, "左移", "同步+单色");
    EXPECT_EQ(ear.items, (Heard{{2, core::fields::kEffect}}));
    // No setting or effect on the items is heard as a change of the window itself.
    EXPECT_EQ(ear.windowChanges, 0);
}

}  // namespace
