// The pictures drawn from a document's records live in that document's store:
// they go when their record goes, and two documents never share one.
#include "core/picture_store.h"

#include <gtest/gtest.h>

#include "core/new_window.h"
#include "core/project_document.h"

namespace {

// Holds one document and a 64 x 32 screen record; the tests build windows on that screen and tell
// pictures apart by the colours they paint.
class PictureStoreTest : public ::testing::Test {
  protected:
    // The screen and the program are added only while the document is empty, so every call on the
    // same document puts its window into the first program of screen 0.
    core::DocumentNode& AddWindow(core::ProjectDocument& document, core::WindowCommand command) {
        if (document.Empty()) document.AddProgram(document.AddScreen(screen_), core::NewProgram());
        core::DocumentNode& program = document.Screen(0).Child(0);
        return document.AddWindow(program, core::NewWindow(command, screen_));
    }

    // A w x h bitmap of one colour, so a test can tell by one pixel which picture the store
    // returns.
    static platform::Bitmap Painted(int w, int h, uint32_t colour) {
        platform::Bitmap picture(w, h);
        picture.Fill(colour);
        return picture;
    }

    // The 64 x 32 screen matches the 64 x 32 pictures painted for the items and the window.
    core::Scrn screen_ = [] {
        core::Scrn s = core::NewScreen();
        s.w = 64;
        s.h = 32;
        return s;
    }();
    core::ProjectDocument document_;
};

TEST_F(PictureStoreTest, ARemovedItemsPictureIsGoneAndANewItemStartsWithout) {
    core::DocumentNode& window = AddWindow(document_, core::WindowCommand::PictureText);
    core::PictureStore& pictures = document_.Pictures();
    for (const char* file : {"/p/a.bmp", "/p/b.bmp"}) {
        core::Tuw* item = document_.AddItem(window, core::NewTuw(file));
        pictures.Picture(*item) = Painted(64, 32, 0x00FF00);
    }
    // The store is looked up by this reference after the first item is removed, so the test
    // expects it still to name the second item.
    const core::Tuw& kept = window.Window()->Items<core::Tuw>()->At(1);
    ASSERT_TRUE(document_.RemoveItem(window, 0));
    EXPECT_EQ(pictures.Size(), 2u) << "the window's image and the kept item's pages";
    EXPECT_EQ(pictures.Find(kept)->Pixel(0, 0), 0x00FF00u);

    // Whatever address the next item gets, it has no pages until drawn.
    const core::Tuw* added = document_.AddItem(window, core::NewTuw("/p/c.bmp"));
    // The new item may take the removed item's address; finding nothing here shows the removed
    // item's entry left the store and was not merely hidden.
    EXPECT_EQ(pictures.Find(*added), nullptr);
}

TEST_F(PictureStoreTest, ARemovedWindowTakesItsImageAndContentPicturesWithIt) {
    core::DocumentNode& line = AddWindow(document_, core::WindowCommand::SingleLineText);
    core::DocumentNode& kept = AddWindow(document_, core::WindowCommand::StaticText);
    core::PictureStore& pictures = document_.Pictures();
    const core::Neir& doomed = *line.Window();
    pictures.Picture(*doomed.Content<core::DHWenb>()) = Painted(200, 32, 0x0000FF);
    pictures.Picture(*kept.Window()->Content<core::JZWenb>()) = Painted(64, 32, 0x0000FF);
    // The window's image is in the store as soon as AddWindow returns, before anything is painted.
    ASSERT_NE(pictures.FindWindow(doomed), nullptr) << "added windows have their image";

    // The survivor is found again by its id after the Delete, not through the `kept` reference.
    const core::NodeId keptId = kept.Id();
    document_.Delete(line);
    const core::Neir& survivor = *document_.Find(keptId)->Window();
    // The deleted window's 200 x 32 content and its image are gone; what is left is the kept
    // window's image and its text.
    EXPECT_EQ(pictures.Size(), 2u) << "the kept window's image and its text";
    EXPECT_EQ(pictures.FindWindow(survivor)->tag, keptId);
    EXPECT_NE(pictures.Find(*survivor.Content<core::JZWenb>()), nullptr);

    // Clearing the document empties its store.
    document_.Clear();
    EXPECT_EQ(pictures.Size(), 0u);
}

TEST_F(PictureStoreTest, TwoDocumentsKeepTheirOwnPictures) {
    core::ProjectDocument other;
    core::DocumentNode& mine = AddWindow(document_, core::WindowCommand::StaticText);
    core::DocumentNode& theirs = AddWindow(other, core::WindowCommand::StaticText);
    ASSERT_NE(&document_.Pictures(), &other.Pictures());
    // The painting goes through mine's store only; the checks below show whether it leaks into the
    // other document.
    document_.Pictures().Window(*mine.Window()).picture.Fill(0x00FFFF);

    EXPECT_EQ(other.Pictures().FindWindow(*mine.Window()), nullptr);
    // An image that was never painted reads 0.
    EXPECT_EQ(other.Pictures().Window(*theirs.Window()).picture.Pixel(1, 1), 0u);
    // Clearing one document must leave the other's painted image as it was.
    other.Clear();
    EXPECT_EQ(other.Pictures().Size(), 0u);
    EXPECT_EQ(document_.Pictures().FindWindow(*mine.Window())->picture.Pixel(1, 1), 0x00FFFFu);
}

TEST_F(PictureStoreTest, AWindowsImageIsPlacedAtItsRectangleWhenAdded) {
    // A window inside its screen, which the document's rules leave where it
    // is: what they change is the preview's to follow.
    auto record = core::NewWindow(core::WindowCommand::DateTime, screen_);
    record->x = 5;
    record->y = 7;
    record->w = 20;
    record->h = 10;
    // The window is added from a record with its own rectangle, instead of through AddWindow, so
    // x, y, w and h are known.
    document_.AddProgram(document_.AddScreen(screen_), core::NewProgram());
    core::DocumentNode& node = document_.AddWindow(document_.Screen(0).Child(0), std::move(record));
    const core::PreviewImage* image = document_.Pictures().FindWindow(*node.Window());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->left, 5);
    EXPECT_EQ(image->top, 7);
    // Width and height are compared with the record as the document holds it after adding, not
    // with 20 and 10.
    EXPECT_EQ(image->picture.Width(), node.Window()->w);
    EXPECT_EQ(image->picture.Height(), node.Window()->h);
    EXPECT_EQ(image->tag, node.Id());
}

}  // namespace
