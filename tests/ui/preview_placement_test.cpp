// Placing windows on the preview through the main window's real widgets:
// dragging a window picture, dragging a handle, typing X, Y, width and height
// into the window page, the outline boxes and the name, with the record, the
// picture and the page following each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "app_support.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "render/window_place.h"
#include "ui/forms.h"
#include "ui/globals.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    // Every picture the tests inspect comes from this store, so a renderer that wrote elsewhere
    // would leave these checks reading stale pixels.
    return core::ProgramDocument().Pictures();
}

using core::WindowRect;

constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kRed = 0x0000FF;

// Each test starts with the main window shown and one program on screen 0. That program holds one
// picture-text window at 40, 20, 100 by 50 on a 400 by 128 screen. The helpers Record, Picture and
// Page read that rectangle from the record, the preview label and the window page's edits, so
// every test can check that all three agree.
class PreviewPlacementTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    PreviewPlacementTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        // Startup messages are dropped so that later tests can count only the messages their own
        // actions produced.
        dialogs->messages.clear();
        main().show();
        core::Scrn& screen = *doc().Screen(0).Screen();
        screen.Type = "QM-2A";  // a model that keeps its flowing border
        // The preview's expected size, 400 by 128, and every clamp bound in the cases below derive
        // from these two values.
        screen.w = 400;
        screen.h = 128;
        program_ = &doc().AddProgram(doc().Screen(0), core::NewProgram());
        doc().Select(program_);
        main().PanelUpdate();
        main().AddWindowClick(core::WindowCommand::PictureText);
        // AddWindowClick leaves the new window selected, so the fixture takes it from the
        // selection.
        window_ = doc().Selected();
        // The window page's edits place the window.
        main().preview->imageXYWH({40, 20, 100, 50});
    }
    ~PreviewPlacementTest() override { forms_.reset(); }

    ui::TForm1& main() { return forms_->Main(); }
    ui::TForm2& preview() { return *ui::Form2; }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    ui::WindowPage& page() { return main().windowPage; }
    core::Neir& record() { return *window_->Window(); }

    // Reads the rectangle straight from the window record, the value every other view must match.
    WindowRect Record() { return {record().x, record().y, record().w, record().h}; }
    WindowRect Picture() {
        // Reads the label's geometry in preview coordinates, so it matches the record only while
        // the picture is placed one to one.
        const QRect g = preview().PictureOf(window_->Id())->geometry();
        return {g.x(), g.y(), g.width(), g.height()};
    }
    WindowRect Page() {
        // Reads the rectangle back from the X, Y, width and height edits, parsed as integers.
        return {page().Edit2.text().toInt(), page().Edit3.text().toInt(),
                page().Edit4.text().toInt(), page().Edit5.text().toInt()};
    }
    QLabel& PictureLabel() { return *preview().PictureOf(window_->Id()); }
    void WithBorder() {
        // An 8-pixel rim makes the clamps stop 8 pixels inside each screen edge, as in the
        // expected 8 and 120 bounds below.
        program_->Program()->bk = "顺时针";
        program_->Program()->rim_h = 8;
    }
    // A pointer pressed on the picture at `from`, moved to `to`, released.
    void DragPicture(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
        QLabel& picture = PictureLabel();
        // Converting the target to global coordinates first gives the move event both its local
        // and screen positions. The release then lands on the same point.
        const QPoint global = picture.mapToGlobal(to);
        QTest::mousePress(&picture, button, {}, from);
        // The held button goes in the buttons argument, so the preview handles this event as a
        // drag and not as a plain hover.
        QMouseEvent move(QEvent::MouseMove, picture.mapFromGlobal(global), global, Qt::NoButton,
                         button, {});
        QApplication::sendEvent(&picture, &move);
        QTest::mouseRelease(&picture, button, {}, picture.mapFromGlobal(global));
    }
    // Leaving an edit of the window page.
    void Leave(QLineEdit& edit) { emit edit.editingFinished(); }

    std::unique_ptr<ui::Forms> forms_;
    core::DocumentNode* program_ = nullptr;
    core::DocumentNode* window_ = nullptr;
};

TEST_F(PreviewPlacementTest, TheWindowsPictureIsOnThePreviewAndThePageShowsItsRectangle) {
    EXPECT_EQ(Record(), (WindowRect{40, 20, 100, 50}));
    EXPECT_EQ(Picture(), Record());
    EXPECT_EQ(Page(), Record());
    EXPECT_TRUE(PictureLabel().isVisible());
    EXPECT_EQ(preview().QWidget::size(), QSize(400, 128));
    EXPECT_TRUE(preview().Panel8.isVisible()) << "the handles mark the selected window";
    // The handle sits 3 pixels before the window's bottom-right corner: 40 + 100 - 3 = 137 and 20
    // + 50 - 3 = 67.
    EXPECT_EQ(preview().Panel8.pos(), QPoint(137, 67));
}

TEST_F(PreviewPlacementTest, DraggingAPictureMovesTheWindowWithinThePreview) {
    struct Case {
        const char* name;
        bool border;
        QPoint by;
        WindowRect whileDragged;  // the record after the move, before the release
        WindowRect released;      // and after it; the picture shows it so at once
    } const cases[] = {
        {"inside", false, {30, 5}, {70, 25, 100, 50}, {70, 25, 100, 50}},
        {"past the right edge", false, {1000, 0}, {300, 20, 100, 50}, {300, 20, 100, 50}},
        {"past the left edge", false, {-1000, 0}, {0, 20, 100, 50}, {0, 20, 100, 50}},
        // The document keeps the window clear of the border at every step.
        {"past the bottom with a border", true, {0, 500}, {40, 78, 100, 42}, {40, 78, 100, 42}},
        {"past the top with a border", true, {0, -500}, {40, 8, 100, 50}, {40, 8, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first turns the border setting off and resets the rectangle, so an earlier
        // case's border or position cannot leak in.
        program_->Program()->bk = "无";
        main().preview->imageXYWH({40, 20, 100, 50});
        if (c.border) WithBorder();
        QLabel& picture = PictureLabel();
        const QPoint grab(10, 10);
        QTest::mousePress(&picture, Qt::LeftButton, {}, grab);
        // The press alone starts a drag, before any move arrives.
        EXPECT_EQ(main().Dragging, 1);
        const QPoint global = picture.mapToGlobal(grab + c.by);
        QMouseEvent move(QEvent::MouseMove, picture.mapFromGlobal(global), global, Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&picture, &move);
        EXPECT_EQ(Picture(), c.whileDragged) << "the picture shows the record";
        EXPECT_EQ(Record(), c.whileDragged) << "the record follows step by step";
        EXPECT_EQ(Page(), c.whileDragged);
        QTest::mouseRelease(&picture, Qt::LeftButton, {}, picture.mapFromGlobal(global));
        EXPECT_EQ(main().Dragging, 0);
        EXPECT_EQ(Record(), c.released);
        EXPECT_EQ(Picture(), c.released);
        EXPECT_EQ(Page(), c.released);
        // Panel1 is the top-left handle, 3 pixels up and left of the released position.
        EXPECT_EQ(preview().Panel1.pos(), QPoint(c.released.left - 3, c.released.top - 3));
    }
}

TEST_F(PreviewPlacementTest, MovingOverAPictureWithoutAPressMovesNothing) {
    QLabel& picture = PictureLabel();
    // NoButton in both button arguments makes this a hover with no press behind it.
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 30), picture.mapToGlobal(QPointF(60, 30)),
                     Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(&picture, &move);
    EXPECT_EQ(Record(), (WindowRect{40, 20, 100, 50}));
}

TEST_F(PreviewPlacementTest, APressSelectsTheWindowAndARightPressOpensTheMenuWithoutADrag) {
    // A second window takes the selection, so the test can show that a press moves the selection
    // back.
    main().AddWindowClick(core::WindowCommand::DateTime);  // another window selected
    ASSERT_NE(doc().Selected(), window_);
    QTest::mousePress(&PictureLabel(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(doc().Selected(), window_);
    EXPECT_EQ(main().tree.NodeOf(main().tree.TreeView1.currentIndex()), window_);
    EXPECT_EQ(main().Dragging, 0);
    EXPECT_TRUE(preview().PopupMenu1.isVisible());
    EXPECT_EQ(Page(), Record()) << "the page shows the pressed window";
    // 40 - 3 and 20 - 3: the top-left handle of the pressed window, not of the other one.
    EXPECT_EQ(preview().Panel1.pos(), QPoint(37, 17));
    // The popup is hidden by hand so the release reaches the picture and not the menu.
    preview().PopupMenu1.hide();
    QTest::mouseRelease(&PictureLabel(), Qt::RightButton, {}, QPoint(5, 5));

    // "全屏大小" from that menu fills the screen inside the border.
    WithBorder();
    preview().N1->trigger();
    // With the 8-pixel rim on each side, the full-screen size is 400 - 16 by 128 - 16 at (8, 8).
    EXPECT_EQ(Record(), (WindowRect{8, 8, 384, 112}));
    EXPECT_EQ(Picture(), Record());
}

TEST_F(PreviewPlacementTest, DraggingAHandleResizesTheWindowAndThePageFollows) {
    QFrame& handle = preview().Panel8;
    // The press at (3, 3) followed by a move to (23, 13) drags the handle by (20, 10). That grows
    // 100 by 50 to 120 by 60 while the top-left corner stays put.
    QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(3, 3));
    QMouseEvent move(QEvent::MouseMove, QPointF(23, 13), handle.mapToGlobal(QPointF(23, 13)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&handle, &move);
    EXPECT_EQ(Record(), (WindowRect{40, 20, 120, 60}));
    EXPECT_EQ(Page(), Record());
    // A resize redraws the window's content only when Timer2 fires. Until then the picture stays a
    // blank outlined frame.
    EXPECT_TRUE(main().windowPictures.Timer2.isActive()) << "the content is drawn again shortly";
    EXPECT_EQ(Pictures().Window(record()).picture.Width(), 120);
    EXPECT_EQ(Pictures().Window(record()).picture.Pixel(0, 0), kBlue) << "black with its outline";
    EXPECT_EQ(Pictures().Window(record()).picture.Pixel(60, 30), 0u);
    QTest::mouseRelease(&handle, Qt::LeftButton, {}, QPoint(23, 13));
    EXPECT_EQ(Record(), (WindowRect{40, 20, 120, 60}));
}

TEST_F(PreviewPlacementTest, TypedPlacesAndSizesAreClampedWhenTheEditIsLeft) {
    struct Case {
        const char* name;
        bool border;
        QLineEdit* edit;
        const char* typed;
        WindowRect left;  // after leaving the edit
    } const cases[] = {
        {"x inside", false, &page().Edit2, "60", {60, 20, 100, 50}},
        {"x beyond the screen", false, &page().Edit2, "500", {0, 20, 100, 50}},
        {"x beyond the screen with a border", true, &page().Edit2, "500", {8, 20, 100, 50}},
        {"x crossing the right edge", false, &page().Edit2, "350", {350, 20, 50, 50}},
        {"y crossing the border", true, &page().Edit3, "100", {40, 100, 100, 20}},
        {"width 0 is 1", false, &page().Edit4, "0", {40, 20, 1, 50}},
        {"width above the screen", false, &page().Edit4, "9999", {40, 20, 360, 50}},
        {"height 0 is 1", false, &page().Edit5, "0", {40, 20, 100, 1}},
        {"height above the screen", false, &page().Edit5, "700", {40, 20, 100, 108}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program_->Program()->bk = "无";
        main().preview->imageXYWH({40, 20, 100, 50});
        if (c.border) WithBorder();
        // Selecting all first makes the typed text replace the old value instead of being appended
        // to it.
        c.edit->selectAll();
        QTest::keyClicks(c.edit, c.typed);
        EXPECT_EQ(Record(), (WindowRect{40, 20, 100, 50})) << "nothing is taken while typed";
        EXPECT_EQ(Picture(), (WindowRect{40, 20, 100, 50})) << "the picture shows the record";
        // Emitting editingFinished stands for focus leaving the edit, which is when the typed
        // value is committed.
        Leave(*c.edit);
        EXPECT_EQ(Record(), c.left);
        EXPECT_EQ(Picture(), c.left);
        EXPECT_EQ(Page(), c.left);
        EXPECT_EQ(Pictures().Window(record()).picture.Width(), c.left.width);
        EXPECT_EQ(Pictures().Window(record()).picture.Height(), c.left.height);
    }
    // No clamped value raises a message; only text that is not a number does.
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(PreviewPlacementTest, ANewSizeIsBlackWithItsOutlineAtOnceAndRedrawnLater) {
    // A marker fill shows whether the picture was cleared: a resize blacks it out, and an
    // unchanged size keeps the marker.
    Pictures().Window(record()).picture.Fill(0x00FF00);
    page().Edit4.selectAll();
    QTest::keyClicks(&page().Edit4, "80");
    QTest::keyClick(&page().Edit4, Qt::Key_Return);
    EXPECT_EQ(Pictures().Window(record()).picture.Width(), 80);
    EXPECT_EQ(Pictures().Window(record()).picture.Pixel(40, 25), 0u);
    EXPECT_EQ(Pictures().Window(record()).picture.Pixel(79, 49), kBlue);
    EXPECT_EQ(PictureLabel().pixmap().toImage().pixel(40, 25), qRgb(0, 0, 0));
    EXPECT_TRUE(main().windowPictures.Timer2.isActive());
    // Panel5 is the right-middle handle: 40 + 80 - 3 across and 20 + 50 / 2 - 3 down.
    EXPECT_EQ(preview().Panel5.pos(), QPoint(40 + 80 - 3, 20 + 25 - 3));

    // The same size again (pasted) keeps what the window shows.
    Pictures().Window(record()).picture.Fill(0x00FF00);
    page().Edit4.setText("80");
    // setText does not emit textEdited, so the signal is sent by hand to mimic a paste into the
    // edit.
    emit page().Edit4.textEdited("80");
    Leave(page().Edit4);
    EXPECT_EQ(Pictures().Window(record()).picture.Pixel(40, 25), 0x00FF00u);
}

TEST_F(PreviewPlacementTest, OnlyDigitsCanBeTypedAndPastedTextMustBeANumber) {
    page().Edit2.selectAll();
    QTest::keyClicks(&page().Edit2, "-a.");
    // Rejected keys leave the old text untouched, and the record does not change.
    EXPECT_EQ(page().Edit2.text(), "40") << "signs and letters are dropped";
    EXPECT_EQ(Record(), (WindowRect{40, 20, 100, 50}));

    // A pasted text that is no number changes nothing and says so.
    page().Edit2.setText("abc");
    emit page().Edit2.textEdited("abc");
    Leave(page().Edit2);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "“abc”不是有效的整数值");
    EXPECT_EQ(Record(), (WindowRect{40, 20, 100, 50}));

    // An empty text changes nothing; leaving the edit writes the value back.
    page().Edit4.clear();
    // An empty edit is not taken as 0. The record keeps its width, and leaving the edit restores
    // the shown text.
    emit page().Edit4.textEdited("");
    EXPECT_EQ(Record(), (WindowRect{40, 20, 100, 50}));
    Leave(page().Edit4);
    EXPECT_EQ(page().Edit4.text(), "100");
}

TEST_F(PreviewPlacementTest, OutlineBoxesRedrawTheFrameAndTheNameRenamesTheNode) {
    page().ComboBox1.setCurrentText("双线");
    // setCurrentText emits no textActivated, so the pick from the list is signalled by hand.
    emit page().ComboBox1.textActivated("双线");  // picked
    EXPECT_EQ(record().Biank, "双线");
    EXPECT_EQ(Pictures().Window(record()).picture.Pixel(1, 1), kBlue);
    EXPECT_EQ(Pictures().Window(record()).picture.Pixel(0, 0), kBlue) << "two pixels wide";
    page().ComboBox2.setCurrentText("红");
    emit page().ComboBox2.textActivated("红");  // picked
    EXPECT_EQ(record().BiankColor, "红");
    EXPECT_EQ(Pictures().Window(record()).picture.Pixel(1, 1), kRed);
    EXPECT_EQ(PictureLabel().pixmap().toImage().pixel(1, 1), qRgb(255, 0, 0));
    // Changing the colour refills the page from the record, yet the outline box keeps the style
    // picked before.
    EXPECT_EQ(page().ComboBox1.currentText(), "双线") << "the page is filled again";
    page().ComboBox2.lineEdit()->selectAll();  // typed: a name the list lacks is refused
    page().ComboBox2.lineEdit()->insert("白");
    // A text not in the list is rejected on Return: the record, the box and the picture all keep
    // the earlier colour.
    QTest::keyClick(page().ComboBox2.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(record().BiankColor, "红");
    EXPECT_EQ(page().ComboBox2.currentText(), "红");
    EXPECT_EQ(Pictures().Window(record()).picture.Pixel(1, 1), kRed);

    page().Edit1.selectAll();
    // A key event that carries composed text inserts the whole name at once, as an input method
    // would.
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, "左窗");
    QApplication::sendEvent(&page().Edit1, &typed);
    EXPECT_EQ(record().Name, "左窗");
    // Renaming the record also updates the node's label in the tree.
    EXPECT_EQ(main().tree.TreeView1.currentIndex().data().toString(), "左窗");
}

TEST_F(PreviewPlacementTest, OnlyTheShownProgramsPicturesAreVisibleBesideThePartitionClocks) {
    main().AddWindowClick(core::WindowCommand::DateTime);
    core::DocumentNode* clock = doc().Selected();
    core::DocumentNode& other = doc().AddProgram(doc().Screen(0), core::NewProgram());
    // Selecting the second program switches the preview to it, which hides the first program's
    // window and clock.
    doc().Select(&other);
    main().PanelUpdate();
    main().AddWindowClick(core::WindowCommand::PictureText);
    core::DocumentNode* otherWindow = doc().Selected();
    const auto visible = [this](core::DocumentNode* node) {
        return preview().PictureOf(node->Id())->isVisible();
    };
    EXPECT_FALSE(visible(window_));
    EXPECT_FALSE(visible(clock));
    EXPECT_TRUE(visible(otherWindow));

    // A screen that plays its clocks throughout keeps them in view.
    doc().Screen(0).Screen()->MS = "脱机+单色(任意分区)";
    main().PanelUpdate();
    EXPECT_FALSE(visible(window_));
    EXPECT_TRUE(visible(clock));
    EXPECT_TRUE(visible(otherWindow));

    // The screen itself shows its first program only.
    doc().Select(&doc().Screen(0));
    main().PanelUpdate();
    EXPECT_TRUE(visible(window_));
    EXPECT_TRUE(visible(clock));
    EXPECT_FALSE(visible(otherWindow));
    EXPECT_FALSE(preview().Panel1.isVisible()) << "no handles for a screen";
}

}  // namespace

namespace {

TEST_F(PreviewPlacementTest, ThePageShowsTheWindowAgainWhenItChangesElsewhere) {
    // Edit runs the change and then notifies listeners under the given field mask. The page and
    // the picture refresh from that notice, not from any widget.
    doc().Edit(*window_, core::fields::kGeometry, [](core::DocumentNode& n) {
        render::PlaceWindow(n.Tree().Pictures(), *n.Window(), {12, 14, 60, 30});
    });
    EXPECT_EQ(Page(), (WindowRect{12, 14, 60, 30}));
    EXPECT_EQ(Picture(), Record());
    // Both masks are set so the name edit and the outline box are refilled in one pass.
    doc().Edit(*window_, core::fields::kName | core::fields::kStyle, [](core::DocumentNode& n) {
        n.Window()->Name = "右窗";
        n.Window()->Biank = "三线";
    });
    EXPECT_EQ(page().Edit1.text(), "右窗");
    EXPECT_EQ(page().ComboBox1.currentText(), "三线");
    EXPECT_EQ(core::ProgramDocument().Pictures().Window(record()).picture.Pixel(2, 2), kBlue)
        << "the outline is drawn again";
}

TEST_F(PreviewPlacementTest, ANewSizeDrawsTheWindowOnceWhenTheTypingSettles) {
    // A static-text window is added because its first render goes through Timer2, whose firings
    // Renders() counts.
    main().AddWindowClick(core::WindowCommand::StaticText);
    core::DocumentNode& text = *doc().Selected();
    ui::WindowPictureListener& pictures = main().windowPictures;
    // The new window kept inside the screen is drawn once at its size.
    QTRY_VERIFY_WITH_TIMEOUT(!pictures.Timer2.isActive(), 2000);
    const int before = pictures.Renders();
    page().Edit4.selectAll();
    QTest::keyClicks(&page().Edit4, "120");
    // Typing alone does not resize the window. The width changes only when Return commits it.
    EXPECT_NE(text.Window()->w, 120) << "a size is taken once it is finished";
    QTest::keyClick(&page().Edit4, Qt::Key_Return);
    EXPECT_EQ(text.Window()->w, 120);
    EXPECT_EQ(pictures.Renders(), before) << "nothing is drawn while the size settles";
    ASSERT_TRUE(pictures.Timer2.isActive());
    // QTRY polls for up to two seconds while the event loop runs, which lets the single-shot
    // redraw fire.
    QTRY_VERIFY_WITH_TIMEOUT(!pictures.Timer2.isActive(), 2000);
    EXPECT_EQ(pictures.Renders() - before, 1);
    EXPECT_EQ(core::ProgramDocument().Pictures().Window(*text.Window()).picture.Width(), 120);
    // A move inside the screen keeps the picture.
    page().Edit2.selectAll();
    QTest::keyClicks(&page().Edit2, "30");
    QTest::keyClick(&page().Edit2, Qt::Key_Return);
    EXPECT_EQ(text.Window()->x, 30);
    // A change of x alone does not restart Timer2, so the render count stays one above its start.
    EXPECT_FALSE(pictures.Timer2.isActive()) << "a move keeps the picture";
    EXPECT_EQ(pictures.Renders() - before, 1);
}

}  // namespace
