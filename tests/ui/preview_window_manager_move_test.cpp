// The preview moved by the window manager for the user (Alt and drag, the
// window menu's keyboard move) keeps its place as its own drag does: in the
// current screen's x, y, so a click in the tree, a save and an open find it
// where the user put it. The moves the program makes itself (the screen's
// place, the fit onto the desktop) and the window system's answers to them
// are never taken for the user's. Offscreen, the window manager's move is a
// move of the preview's native window that the widget did not ask for.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <QWindow>
#include <chrono>
#include <memory>

#include "../support/event_loop_wait.h"
#include "app_support.h"
#include "core/project_document.h"
#include "core/screen_records.h"
#include "heard_changes.h"
#include "project_place.h"
#include "ui/forms.h"
#include "ui/globals.h"

namespace {

using testsupport::Eventually;

QPoint Origin() {
    return QGuiApplication::primaryScreen()->geometry().topLeft();
}

class PreviewWindowManagerMoveTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    PreviewWindowManagerMoveTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        main().show();
        Select({0});
        main().tree.N11->trigger();  // a program below the screen
        Settle();
        dialogs->messages.clear();
    }
    ~PreviewWindowManagerMoveTest() override { forms_.reset(); }

    ui::TForm1& main() { return forms_->Main(); }
    ui::TForm2& preview() { return *ui::Form2; }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    core::Scrn& Screen(size_t i) { return *doc().Screen(i).Screen(); }
    QPoint Place(size_t i) { return {Screen(i).x, Screen(i).y}; }

    void Select(std::initializer_list<int> path) {
        const QModelIndex item = testsupport::TreeIndex(main().tree.TreeView1, path);
        ASSERT_TRUE(item.isValid());
        main().tree.TreeView1.setCurrentIndex(item);
    }
    // Lets every request to the window system be answered.
    static void Settle() {
        for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    }
    // The window manager puts the preview's frame at `to` while the user
    // drags it.
    void MoveByWindowManager(QPoint to) {
        QWindow frame;  // the frame the user holds
        frame.resize(20, 20);
        frame.show();
        QTest::mousePress(&frame, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_NE(QGuiApplication::mouseButtons(), Qt::NoButton);
        MoveByWindowSystem(to);
        QTest::mouseRelease(&frame, Qt::LeftButton, {}, QPoint(5, 5));
    }
    // The window system puts the preview's frame at `to` on its own.
    void MoveByWindowSystem(QPoint to) {
        preview().windowHandle()->setFramePosition(to);
        ASSERT_TRUE(Eventually([&] { return preview().pos() == to; }));
        Settle();
    }
    // The screen places the document heard written.
    long PlacesWritten(const testsupport::HeardChanges& heard) {
        long count = 0;
        for (const auto& change : heard.nodes)
            for (size_t i = 0; i < doc().ScreenCount(); ++i)
                if (change.node == doc().Screen(i).Id() && (change.mask & core::fields::kGeometry))
                    ++count;
        return count;
    }

  private:
    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(PreviewWindowManagerMoveTest, IsKeptInTheScreenThroughTreeClicksSaveAndOpen) {
    ASSERT_TRUE(preview().isVisible());
    const QPoint moved = Origin() + QPoint(321, 77);
    MoveByWindowManager(moved);
    EXPECT_EQ(Place(0), QPoint(321, 77));

    for (const auto& path : {std::initializer_list<int>{0, 0}, {0}, {0, 0}}) {
        Select(path);
        Settle();
        EXPECT_EQ(preview().pos(), moved) << "after a click in the tree";
    }

    const std::string file = (Dir() / "p.qm").string();
    dialogs->fileAnswers = {{file}};
    main().menu.N4->trigger();  // 保存
    Settle();
    EXPECT_EQ(preview().pos(), moved) << "after 保存";

    // Elsewhere meanwhile.
    MoveByWindowManager(Origin() + QPoint(10, 20));
    ASSERT_EQ(Place(0), QPoint(10, 20));
    dialogs->fileAnswers = {{file}};
    dialogs->replies = {platform::Reply::No};  // 不保存 the move
    main().menu.N3->trigger();  // 打开
    Settle();
    EXPECT_EQ(Place(0), QPoint(321, 77));
    Select({0});
    Settle();
    EXPECT_EQ(preview().pos(), moved) << "after 打开 of the saved project";
}

TEST_F(PreviewWindowManagerMoveTest, TheProgramsOwnPlacesAreNotKeptAsTheUsers) {
    doc().AddScreen(core::NewScreen());
    Screen(0).x = 30;
    Screen(0).y = 40;
    Screen(1).x = 250;
    Screen(1).y = 60;
    testsupport::HeardChanges heard;
    const auto hearing = doc().Subscribe(heard);

    // Two screens chosen one after the other before the window system
    // answers either move: its late answer to the first is no move of the
    // user's.
    Select({0});
    Select({1});
    Settle();
    EXPECT_EQ(preview().pos(), Origin() + QPoint(250, 60));
    EXPECT_EQ(PlacesWritten(heard), 0);

    // A place beyond the desktop: the preview is fitted onto it when it
    // opens, and the screen keeps its place.
    Screen(0).x = 5000;
    Screen(0).y = 4000;
    Select({0});
    preview().hide();
    preview().show();
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(Eventually([&] { return desktop.contains(preview().frameGeometry()); }));
    Settle();
    EXPECT_EQ(Place(0), QPoint(5000, 4000));
    EXPECT_EQ(Place(1), QPoint(250, 60));
    EXPECT_EQ(PlacesWritten(heard), 0);

    // The preview's own drag still keeps the place it ends at.
    const QPoint grab(300, 100);
    preview().FormMouseDown(grab);
    preview().FormMouseMove(grab + QPoint(-5, -7));
    const QPoint dragged = preview().pos();
    preview().FormMouseUp();
    Settle();
    EXPECT_EQ(Place(0), dragged - Origin());
    EXPECT_EQ(preview().pos(), dragged);
}

TEST_F(PreviewWindowManagerMoveTest, TreeClicksThatChangeNothingLeaveThePreviewWhereItStands) {
    // A screen beyond the desktop: the preview is shown fitted onto it.
    Screen(0).x = 5000;
    Screen(0).y = 4000;
    Select({0, 0});
    Select({0});
    preview().hide();
    preview().show();
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(Eventually([&] { return desktop.contains(preview().frameGeometry()); }));
    Settle();
    const QPoint shown = preview().pos();

    for (const auto& path : {std::initializer_list<int>{0, 0}, {0}, {0, 0}}) {
        Select(path);
        Settle();
        EXPECT_EQ(preview().pos(), shown) << "after a click in the tree";
    }
    const QPoint moved = Origin() + QPoint(321, 77);
    MoveByWindowManager(moved);
    EXPECT_EQ(Place(0), QPoint(321, 77));

    // A new place of the screen is a change of what the preview shows: the
    // preview is placed again.
    doc().Edit(doc().Screen(0), core::fields::kGeometry,
               [](core::DocumentNode& n) { n.Screen()->x = 5000; });
    Select({0});
    Settle();
    EXPECT_EQ(preview().pos(), QPoint(desktop.right() + 1 - preview().width(), Origin().y() + 77))
        << "at the desktop's right edge, the nearest to its place";
    EXPECT_EQ(Place(0), QPoint(5000, 77));
}

// A project whose screen reaches off the desktop, opened with 打开: the
// preview is shown wholly on the desktop, as near the screen's place as
// fits, and the screen keeps its place through clicks in the tree and 保存.
TEST_F(PreviewWindowManagerMoveTest, AScreenOffTheDesktopOpenedIsShownWhollyOnIt) {
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(400, 128);
    const int right = desktop.right() + 1 - size.width() - Origin().x();
    const struct {
        QPoint place;
        QPoint shown;
    } cases[] = {
        {{desktop.width() + 876, 200}, {right, 200}},                 // beyond the right edge
        {{desktop.width() - 10, 200}, {right, 200}},                  // reaching past it
        {{-20, 200}, {0, 200}},                                       // past the left edge
        {{-20, desktop.height() - 60}, {0, desktop.height() - 128}},  // and the bottom
        {{100, 200}, {100, 200}},                                     // on the desktop
    };
    const std::string file = (Dir() / "工程.qm").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.place.x()) + ", " + std::to_string(c.place.y()));
        ASSERT_TRUE(testsupport::WriteProjectAt(file, c.place, size));
        dialogs->fileAnswers = {{file}};
        // Over a changed project 打开 asks first: 不保存.
        dialogs->replies.clear();
        if (doc().Modified()) dialogs->replies = {platform::Reply::No};
        main().menu.N3->trigger();  // 打开
        Settle();
        ASSERT_TRUE(Eventually([&] {
            return preview().frameGeometry().topLeft() == Origin() + c.shown;
        })) << "the preview at "
            << preview().pos().x() << ", " << preview().pos().y();
        EXPECT_TRUE(desktop.contains(preview().frameGeometry()));
        for (const auto& path : {std::initializer_list<int>{0, 0}, {0}}) {
            Select(path);
            Settle();
            EXPECT_EQ(preview().pos(), Origin() + c.shown) << "after a click in the tree";
        }
        EXPECT_EQ(Place(0), c.place);
        main().menu.N4->trigger();  // 保存
        EXPECT_EQ(testsupport::SavedPlace(file), c.place);
    }
}

TEST_F(PreviewWindowManagerMoveTest, APlaceNoRequestAnswersIsKeptWithNoButtonHeld) {
    // The screen shown changes its place through the document, which the
    // preview hears.
    doc().Edit(doc().Screen(0), core::fields::kGeometry, [](core::DocumentNode& n) {
        n.Screen()->x = 30;
        n.Screen()->y = 40;
    });
    Select({0, 0});
    Select({0});
    Settle();
    ASSERT_EQ(preview().pos(), Origin() + QPoint(30, 40));
    testsupport::HeardChanges heard;
    const auto hearing = doc().Subscribe(heard);
    // A window manager reports the end of the user's move once, after the
    // button is let go: no button is held when the place arrives.
    ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
    MoveByWindowSystem(Origin() + QPoint(0, 12));
    EXPECT_EQ(Place(0), QPoint(0, 12));
    EXPECT_EQ(PlacesWritten(heard), 1);
    Select({0, 0});
    Settle();
    EXPECT_EQ(preview().pos(), Origin() + QPoint(0, 12)) << "after a click in the tree";
}

TEST_F(PreviewWindowManagerMoveTest, AFastDragKeepsOnlyThePlaceItEndsAt) {
    Select({0});
    Settle();
    testsupport::HeardChanges heard;
    const auto hearing = doc().Subscribe(heard);
    // Many more moves than requests are remembered before the window system
    // answers any of them.
    const QPoint grab(10, 10);
    preview().FormMouseDown(grab);
    for (int step = 1; step <= 60; ++step) preview().FormMouseMove(grab + QPoint(2, 1));
    const QPoint dragged = preview().pos();
    preview().FormMouseUp();
    Settle();
    ASSERT_TRUE(Eventually([&] { return preview().frameGeometry().topLeft() == dragged; }));
    Settle();
    EXPECT_EQ(Place(0), dragged - Origin());
    EXPECT_EQ(PlacesWritten(heard), 1) << "the drag's end alone is kept";
}

}  // namespace
