// The document tree: ownership, identity and moving nodes among their level.
#include "core/document_tree.h"

#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "core/new_window.h"

namespace {

using core::DocumentNode;
using core::DocumentTree;
using core::WindowCommand;

// Bitmaps whose pixels report when the last holder lets them go.
class ReleaseProbe {
  public:
    // Wraps a 12-byte buffer in a QImage without copying it. The cleanup function runs once the
    // last QImage sharing that buffer is gone, and it adds one to released_. This lets a test
    // count how many pictures the tree really let go.
    platform::Bitmap Bitmap() {
        auto& buffer = buffers_.emplace_back();
        // Two 2-pixel rows at 3 bytes a pixel give a stride of 6 and 2 × 6 = 12 bytes, which
        // exactly fills one array in buffers_.
        QImage image(
            buffer.data(), 2, 2, 6, QImage::Format_BGR888,
            [](void* info) { ++*static_cast<int*>(info); }, &released_);
        platform::Bitmap bitmap;
        bitmap.Image() = image;
        ++made_;
        return bitmap;
    }
    int Made() const { return made_; }
    int Released() const { return released_; }

  private:
    // A deque keeps earlier elements in place when emplace_back adds one, so images made before
    // still point at live bytes.
    std::deque<std::array<uchar, 12>> buffers_;
    int made_ = 0;
    int released_ = 0;
};

class DocumentTreeTest : public ::testing::Test {
  protected:
    // Clearing here releases every node and picture a test built before the probe and its buffers
    // are destroyed.
    void TearDown() override { tree_.Clear(); }

    DocumentNode& Screen(const std::string& name) {
        core::Scrn screen = core::NewScreen();
        screen.Name = name;
        return tree_.AddScreen(std::move(screen));
    }
    DocumentNode& Program(DocumentNode& screen, const std::string& name) {
        core::Prgrm program = core::NewProgram();
        program.Name = name;
        return tree_.AddProgram(screen, std::move(program));
    }
    DocumentNode& Window(DocumentNode& program, const std::string& name,
                         WindowCommand command = WindowCommand::PictureText) {
        // A window is made for the screen record of its program's screen node, so the program must
        // already sit under a screen.
        auto window = core::NewWindow(command, *program.ScreenNode().Screen());
        window->Name = name;
        return tree_.AddWindow(program, std::move(window));
    }

    // "A: W1 W2 | B: W3" for every program of the tree.
    std::string Layout() const {
        // Programs are read in tree order across all screens, so a program with no windows shows
        // as "B:" with nothing after the colon.
        std::string text;
        for (DocumentNode* program : tree_.NodesOfLevel(core::NodeLevel::Program)) {
            if (!text.empty()) text += " | ";
            text += program->Caption() + ":";
            for (const auto& window : program->Children()) text += " " + window->Caption();
        }
        return text;
    }

    DocumentTree tree_;
    ReleaseProbe probe_;
};

TEST_F(DocumentTreeTest, DeletingAProgramReleasesItsWindowsItemsAndPictures) {
    DocumentNode& screen = Screen("S");
    DocumentNode& doomed = Program(screen, "P1");
    DocumentNode& kept = Program(screen, "P2");
    core::PictureStore& store = tree_.Pictures();

    // The doomed program gets three item pictures, a window picture and a clock layout in "pics",
    // plus a strip for "line". That makes five bitmaps that must go with it.
    core::Neir& pictures = *Window(doomed, "pics").Window();
    for (int i = 0; i < 3; ++i) {
        core::Tuw& item =
            pictures.Items<core::Tuw>()->Append(core::NewTuw("/p/" + std::to_string(i) + ".bmp"));
        store.Picture(item) = probe_.Bitmap();
    }
    store.Window(pictures).picture = probe_.Bitmap();
    pictures.clockLayout = std::make_unique<core::ClockLayout>();
    core::Neir& line = *Window(doomed, "line", WindowCommand::SingleLineText).Window();
    store.Picture(*line.Content<core::DHWenb>()) = probe_.Bitmap();
    // The survivor's picture and the screen's frame bitmap are two that must outlive the first
    // Delete; they go only when the screen is deleted.
    core::Neir& survivor = *Window(kept, "other", WindowCommand::StaticText).Window();
    store.Picture(*survivor.Content<core::JZWenb>()) = probe_.Bitmap();
    store.Frame(*screen.Screen()) = probe_.Bitmap();

    // The id is read before Delete because `doomed` and its children are not used once deleted.
    const core::NodeId doomedWindow = doomed.Child(0).Id();
    tree_.Delete(doomed);

    EXPECT_EQ(probe_.Released(), 5);  // three items, the preview image, the strip
    EXPECT_EQ(tree_.Find(doomedWindow), nullptr);
    EXPECT_EQ(Layout(), "P2: other");
    // The kept window keeps its pictures.
    EXPECT_EQ(store.FindWindow(survivor)->picture.Width(), survivor.w);
    EXPECT_NE(store.Find(*survivor.Content<core::JZWenb>()), nullptr);

    tree_.Delete(screen);
    // Seven made, seven released: deleting the screen frees the survivor's picture and the frame,
    // and empties the picture store.
    EXPECT_EQ(probe_.Released(), probe_.Made());
    EXPECT_EQ(store.Size(), 0u);
    EXPECT_TRUE(tree_.Empty());
}

TEST_F(DocumentTreeTest, IdentityIsStableAndNeverReused) {
    DocumentNode& screen = Screen("S");
    DocumentNode& p1 = Program(screen, "P1");
    DocumentNode& w = Window(p1, "W");
    const core::NodeId id = w.Id();
    // The window's picture-store entry is tagged with the node's own id.
    EXPECT_EQ(tree_.Pictures().Window(*w.Window()).tag, id);
    EXPECT_EQ(tree_.Find(id), &w);

    Program(screen, "P2");
    for (int i = 0; i < 5; ++i) Window(p1, "X" + std::to_string(i));
    EXPECT_EQ(tree_.Find(id), &w);  // adding around it moves nothing

    DocumentNode& p2 = screen.Child(1);
    // A null `before` appends the window as the last child of the new parent, and its id still
    // finds the same node.
    tree_.Move(w, &p2, nullptr);
    EXPECT_EQ(tree_.Find(id), &w);
    EXPECT_EQ(w.Parent(), &p2);

    tree_.Delete(w);
    EXPECT_EQ(tree_.Find(id), nullptr);
    // A new window does not get the id of the one just deleted.
    EXPECT_NE(Window(p2, "new").Id(), id);
}

TEST_F(DocumentTreeTest, NodesKnowTheirLevelRecordAndScreen) {
    DocumentNode& screen = Screen("S");
    DocumentNode& program = Program(screen, "P");
    DocumentNode& window = Window(program, "W", WindowCommand::DateTime);
    EXPECT_EQ(screen.Level(), core::NodeLevel::Screen);
    EXPECT_EQ(program.Level(), core::NodeLevel::Program);
    EXPECT_EQ(window.Level(), core::NodeLevel::Window);
    EXPECT_EQ(screen.ImageIndex(), 49);
    EXPECT_EQ(program.ImageIndex(), 18);
    EXPECT_EQ(window.ImageIndex(), 12);
    // Only screen nodes return a screen record; a window reaches its screen through ScreenNode
    // instead.
    EXPECT_EQ(window.Screen(), nullptr);
    EXPECT_EQ(&window.ScreenNode(), &screen);
    EXPECT_EQ(window.Caption(), "W");
    window.Window()->Name = "renamed";
    // The caption is read live from the window record, so a rename shows with no call to the tree.
    EXPECT_EQ(window.Caption(), "renamed");
}

TEST_F(DocumentTreeTest, MovesCrossIntoTheNeighbouringParent) {
    DocumentNode& screen = Screen("S");
    DocumentNode& a = Program(screen, "A");
    DocumentNode& b = Program(screen, "B");
    DocumentNode& w1 = Window(a, "W1");
    Window(a, "W2");
    DocumentNode& w3 = Window(b, "W3");

    // The first MoveDown swaps W1 with W2 inside A. The second, with W1 already last in A, takes
    // it into B after W3.
    EXPECT_TRUE(tree_.MoveDown(w1));
    EXPECT_EQ(Layout(), "A: W2 W1 | B: W3");
    EXPECT_TRUE(tree_.MoveDown(w1));
    EXPECT_EQ(Layout(), "A: W2 | B: W3 W1");
    EXPECT_FALSE(tree_.MoveDown(w1));  // the last window of the last program
    EXPECT_EQ(Layout(), "A: W2 | B: W3 W1");

    // From A: W1 | B: W3 W2, moving W3 up gives A: W3 W1 | B: W2.
    DocumentNode& w2 = a.Child(0);
    tree_.Move(w1, &a, nullptr);
    tree_.Move(w2, &b, nullptr);
    ASSERT_EQ(Layout(), "A: W1 | B: W3 W2");
    // W3, first in B, moves up past A's end and lands in front of W1, as the expected layout
    // shows.
    EXPECT_TRUE(tree_.MoveUp(w3));
    EXPECT_EQ(Layout(), "A: W3 W1 | B: W2");

    // Nothing comes before the first screen, so MoveUp returns false and changes nothing.
    EXPECT_FALSE(tree_.MoveUp(screen));  // the first screen
    DocumentNode& second = Screen("S2");
    EXPECT_TRUE(tree_.MoveUp(second));
    EXPECT_EQ(second.Index(), 0u);
    EXPECT_EQ(screen.Index(), 1u);
}

TEST_F(DocumentTreeTest, ProgramsMoveAcrossScreens) {
    DocumentNode& s1 = Screen("S1");
    DocumentNode& s2 = Screen("S2");
    Program(s1, "A");
    DocumentNode& b = Program(s1, "B");
    Program(s2, "C");
    // B is last in S1, so it moves into S2 after C, and its screen node changes with its parent.
    EXPECT_TRUE(tree_.MoveDown(b));
    EXPECT_EQ(Layout(), "A: | C: | B:");
    EXPECT_EQ(b.Parent(), &s2);
    EXPECT_EQ(&b.ScreenNode(), &s2);
}

TEST_F(DocumentTreeTest, MoveRefusesAParentOfTheWrongLevel) {
    DocumentNode& screen = Screen("S");
    DocumentNode& a = Program(screen, "A");
    DocumentNode& b = Program(screen, "B");
    DocumentNode& w = Window(a, "W");
    // Each of the three moves names a wrong parent level or a foreign `before`, and the unchanged
    // layout shows each was refused.
    tree_.Move(w, &screen, nullptr);  // a window under a screen
    tree_.Move(a, &b, nullptr);       // a program under a program
    tree_.Move(w, &b, &a.Child(0));   // `before` is not a child of B
    EXPECT_EQ(Layout(), "A: W | B:");
}

// Records what a view would be told.
class RecordingObserver : public core::TreeObserver {
  public:
    void NodeAboutToBeAdded(DocumentNode* parent, size_t row) override {
        // A null parent prints as "-", which is how a screen added at the top level shows up.
        log.push_back("add? " + Name(parent) + " " + std::to_string(row));
    }
    void NodeAdded(DocumentNode& node) override { log.push_back("added " + node.Caption()); }
    void NodeAboutToBeRemoved(DocumentNode& node) override {
        log.push_back("remove? " + node.Caption() + " with " + std::to_string(node.ChildCount()));
    }
    void NodeRemoved(DocumentNode* parent, size_t row) override {
        log.push_back("removed " + Name(parent) + " " + std::to_string(row));
    }
    void NodeAboutToBeMoved(DocumentNode& node, DocumentNode* parent, size_t row) override {
        log.push_back("move? " + node.Caption() + " to " + Name(parent) + " " +
                      std::to_string(row));
    }
    void NodeMoved(DocumentNode& node) override { log.push_back("moved " + node.Caption()); }

    static std::string Name(DocumentNode* node) { return node ? node->Caption() : "-"; }
    std::vector<std::string> log;
};

TEST_F(DocumentTreeTest, ObserverHearsEveryChangeInOrder) {
    RecordingObserver observer;
    // The observer is set before any node exists, so even the screen's addition is heard. It is
    // cleared before this local goes away so that TearDown's Clear does not reach it.
    tree_.SetObserver(&observer);
    DocumentNode& screen = Screen("S");
    DocumentNode& a = Program(screen, "A");
    Program(screen, "B");
    tree_.MoveDown(a);
    tree_.Delete(a);
    tree_.SetObserver(nullptr);
    // Each change is announced first and reported after. The move logs row 2 for A in a screen of
    // two programs, one past B. Deleting A, which by then is at row 1 with no windows, logs "with
    // 0" and then the removed row 1.
    const std::vector<std::string> expected = {
        "add? - 0", "added S",        "add? S 0", "added A",          "add? S 1",
        "added B",  "move? A to S 2", "moved A",  "remove? A with 0", "removed S 1",
    };
    EXPECT_EQ(observer.log, expected);
}

}  // namespace
