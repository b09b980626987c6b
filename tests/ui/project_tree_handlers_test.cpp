// The project tree's own handlers: the selected node painted blue on white,
// also without the focus; a mouse press selects with any button and the right
// one opens the add menu of the node's level; every key release runs the hub.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "app_support.h"
#include "core/new_window.h"
#include "ui/forms.h"
#include "ui/tform1.h"
#include "ui/tree_colours.h"

namespace {

class TreeHandlersTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    TreeHandlersTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        doc().Clear();
        for (int s = 0; s < 2; ++s) {
            core::DocumentNode& screen = doc().AddScreen(core::NewScreen());
            doc().AddProgram(screen, core::NewProgram());
        }
        main().tree.ExpandAll(doc().Screen(0));
        main().show();
        screenBase_ = main().hubFills.screen;
        programBase_ = main().hubFills.program;
    }
    ~TreeHandlersTest() override {
        main().tree.PopupMenu1.hide();
        main().tree.PopupMenu2.hide();
        forms_.reset();
    }

    ui::TForm1& main() { return forms_->Main(); }
    QTreeView& tree() { return main().tree.TreeView1; }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    // The middle of the row of the node, right of its text.
    QPoint RowPoint(const core::DocumentNode& node) {
        const QRect rect = tree().visualRect(main().tree.IndexOf(&node));
        return {rect.right() - 4, rect.center().y()};
    }
    void Press(const core::DocumentNode& node, Qt::MouseButton button) {
        QTest::mousePress(tree().viewport(), button, {}, RowPoint(node));
    }

    std::unique_ptr<ui::Forms> forms_;
    // Counted from the moment the fixture was ready.
    int ScreenFills() { return main().hubFills.screen - screenBase_; }
    int ProgramFills() { return main().hubFills.program - programBase_; }
    int screenBase_ = 0;
    int programBase_ = 0;
};

TEST_F(TreeHandlersTest, SelectedNodeIsBlueOnWhiteWithAndWithoutTheFocus) {
    doc().Select(&doc().Screen(1));
    for (const bool focused : {true, false}) {
        QLineEdit elsewhere(&main());
        if (focused)
            tree().setFocus();
        else
            elsewhere.setFocus();
        const QImage picture = tree().viewport()->grab().toImage();
        EXPECT_EQ(QColor(picture.pixel(RowPoint(doc().Screen(1)))), ui::kSelectedNodeColour)
            << "focused " << focused;
        EXPECT_EQ(QColor(picture.pixel(RowPoint(doc().Screen(0)))), ui::kNodeColour);
        EXPECT_EQ(QColor(picture.pixel(RowPoint(doc().Screen(0).Child(0)))), ui::kNodeColour);
    }
    // The item list is painted alike.
    const QPalette list = main().kindPanels.TreeView2.palette();
    EXPECT_EQ(list.color(QPalette::Inactive, QPalette::Highlight), ui::kSelectedNodeColour);
    EXPECT_EQ(list.color(QPalette::Active, QPalette::Base), ui::kNodeColour);
}

TEST_F(TreeHandlersTest, MousePressSelectsWithAnyButtonAndTheRightOneOpensTheLevelsMenu) {
    // Nothing selected: a right or middle press does nothing.
    Press(doc().Screen(1), Qt::RightButton);
    Press(doc().Screen(1), Qt::MiddleButton);
    EXPECT_EQ(doc().Selected(), nullptr);
    EXPECT_FALSE(main().tree.PopupMenu1.isVisible());

    doc().Select(&doc().Screen(0));
    Press(doc().Screen(1), Qt::MiddleButton);
    EXPECT_EQ(doc().Selected(), &doc().Screen(1));
    EXPECT_EQ(ScreenFills(), 1) << "the hub ran once for the new selection";
    EXPECT_FALSE(main().tree.PopupMenu1.isVisible());

    Press(doc().Screen(1), Qt::RightButton);
    EXPECT_TRUE(main().tree.PopupMenu1.isVisible());
    EXPECT_EQ(ScreenFills(), 1) << "the same node: no hub";
    main().tree.PopupMenu1.hide();

    Press(doc().Screen(0).Child(0), Qt::RightButton);
    EXPECT_EQ(doc().Selected(), &doc().Screen(0).Child(0));
    EXPECT_EQ(ProgramFills(), 1);
    EXPECT_TRUE(main().tree.PopupMenu2.isVisible());
    EXPECT_FALSE(main().tree.PopupMenu1.isVisible());
}

TEST_F(TreeHandlersTest, EveryKeyReleaseRunsTheHub) {
    doc().Select(&doc().Screen(0));
    tree().setFocus();
    QTest::keyRelease(&tree(), Qt::Key_Shift);
    EXPECT_EQ(ScreenFills(), 1) << "a key that moves nothing";
    // A key that moves the selection runs it twice: the change, then the release.
    QTest::keyClick(&tree(), Qt::Key_Down);
    EXPECT_EQ(doc().Selected(), &doc().Screen(0).Child(0));
    EXPECT_EQ(ProgramFills(), 2);
}

}  // namespace
