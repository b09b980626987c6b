// Playlist order: appending, removing and moving items.
#include "core/playlist.h"

#include <gtest/gtest.h>

#include <string>

#include "core/content_records.h"

namespace {

// Walks the links from First through Next until nullptr and joins each item's FileN, so the text
// shows play order rather than storage order; three items linked 1, 2, 3 give "123".
std::string Order(const core::Playlist<core::Tuw>& list) {
    std::string text;
    for (const core::Tuw* item = list.First(); item != nullptr; item = list.Next(*item))
        text += item->FileN;
    return text;
}

// Appends "1", "2" and "3" in that order, so every test starts from the order "123".
core::Playlist<core::Tuw> ThreeItems() {
    core::Playlist<core::Tuw> list;
    for (const char* name : {"1", "2", "3"}) list.Append(core::NewTuw(name));
    return list;
}

TEST(Playlist, AppendKeepsDialogOrderAndItemsStayPut) {
    core::Playlist<core::Tuw> list;
    EXPECT_EQ(list.First(), nullptr);
    core::Tuw& first = list.Append(core::NewTuw("1"));
    for (int i = 2; i <= 20; ++i) list.Append(core::NewTuw(std::to_string(i)));
    EXPECT_EQ(list.First(), &first);  // the address survives the vector growing
    EXPECT_EQ(list.Size(), 20u);
    EXPECT_EQ(list.Next(list.At(19)), nullptr);
}

TEST(Playlist, RemoveRelinks) {
    auto list = ThreeItems();
    ASSERT_TRUE(list.Remove(list.At(0)));
    EXPECT_EQ(Order(list), "23");
    // At indexes the items that remain: after "1" goes, At(1) is "3", which leaves "2".
    ASSERT_TRUE(list.Remove(list.At(1)));
    EXPECT_EQ(Order(list), "2");
    ASSERT_TRUE(list.Remove(list.At(0)));
    EXPECT_EQ(list.First(), nullptr);
    // A default Tuw was never appended, so Remove finds nothing to unlink and reports false.
    core::Tuw stranger;
    EXPECT_FALSE(list.Remove(stranger));
}

TEST(Playlist, MovesStopAtTheEnds) {
    auto list = ThreeItems();
    // A move past either end reports false and leaves the order as it was.
    EXPECT_FALSE(list.MoveUp(list.At(0)));
    EXPECT_FALSE(list.MoveDown(list.At(2)));
    EXPECT_EQ(Order(list), "123");
    core::Tuw& second = list.At(1);
    EXPECT_TRUE(list.MoveUp(second));
    EXPECT_EQ(Order(list), "213");
    EXPECT_EQ(list.First(), &second);
    // From "213", the first MoveDown gives "123" and the second gives "132", so the item ends at
    // index 2.
    EXPECT_TRUE(list.MoveDown(second));
    EXPECT_TRUE(list.MoveDown(second));
    EXPECT_EQ(Order(list), "132");
    EXPECT_EQ(list.IndexOf(second), 2u);
}

}  // namespace
