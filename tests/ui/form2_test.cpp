// The preview window driven through its own widgets offscreen: dragging a
// handle, dragging the preview, "全屏大小", the clamp, the start-up picture,
// the translucency and the painted border, with the window record following.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <vector>

#include "app_support.h"
#include "core/document_tree.h"
#include "core/project_document.h"
#include "core/project_whole.h"
#include "heard_changes.h"
#include "platform/bitmap.h"
#include "render/window_outline.h"
#include "ui/tform2.h"

namespace {

using core::WindowRect;

constexpr uint32_t kRed = 0x0000FF;

class Form2Test : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureApp();
        core::Scrn screen;
        screen.Name = "显示屏1";
        screen.Type = "QM-2A";
        screen.w = 400;
        screen.h = 128;
        screen.x = 30;
        screen.y = 40;
        screenNode = &tree.AddScreen(screen);
        core::Prgrm program;
        program.Name = "节目1";
        program.bk = "顺时针";
        program.rim_w = 24;
        program.rim_h = 8;
        program.rim_data.fill(1);  // all red
        programNode = &tree.AddProgram(*screenNode, program);
        window = AddWindow({40, 20, 100, 50}, "单线", "红");
        tree.Select(window);
        tree.SetCurrentScreenFromNode(screenNode);

        // What the window page and the window's picture hear of the places given.
        hearing = tree.Subscribe(ear);
        form.PlaceOnScreen(*screenNode);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.ShowWindowPicture(*window);
        Select(*window);
    }

    core::DocumentNode* AddWindow(const WindowRect& rect, const std::string& style,
                                  const std::string& colour) {
        auto record = std::make_unique<core::Neir>();
        record->Name = "窗口";
        record->typet = "图文";
        record->Biank = style;
        record->BiankColor = colour;
        record->x = rect.left;
        record->y = rect.top;
        record->w = rect.width;
        record->h = rect.height;
        return &tree.AddWindow(*programNode, std::move(record));
    }

    void Select(core::DocumentNode& node) {
        tree.Select(&node);
        const core::Neir& record = *node.Window();
        const WindowRect rect{record.x, record.y, record.w, record.h};
        form.PlaceHandlesX(rect);
        form.PlaceHandlesY(rect);
        form.ShowHandles();
        ear.last = rect;
    }

    QFrame& Handle(int index) {
        return *form.findChild<QFrame*>(QString("Panel%1").arg(index + 1));
    }

    // Presses at the handle's centre and moves by (dx, dy), as a pointer
    // does: the handle keeps the pointer until the release.
    void DragHandle(int index, int dx, int dy) {
        QFrame& handle = Handle(index);
        const QPoint centre(3, 3);
        QTest::mousePress(&handle, Qt::LeftButton, {}, centre);
        const QPoint to = centre + QPoint(dx, dy);
        QMouseEvent move(QEvent::MouseMove, to, handle.mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&handle, &move);
    }

    WindowRect Record() const {
        const core::Neir& r = *window->Window();
        return {r.x, r.y, r.w, r.h};
    }
    WindowRect PictureRect() const {
        const QRect g = form.PictureOf(window->Id())->geometry();
        return {g.x(), g.y(), g.width(), g.height()};
    }

    struct AppFirst {
        AppFirst() { testsupport::EnsureApp(); }
    } app;
    platform::ScopedScriptedDialogs dialogs;
    core::ProjectDocument tree;
    core::DocumentNode* screenNode = nullptr;
    core::DocumentNode* programNode = nullptr;
    core::DocumentNode* window = nullptr;
    ui::TForm2 form{tree};
    std::vector<WindowRect> written;  // each place written into the window's record
    int rerenders = 0;                // each of those with a new size

    // Hears the window's places as the window page and the picture listener do.
    struct GeometryEar : core::DocumentListener {
        explicit GeometryEar(Form2Test& test) : test(test) {}
        void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override {
            if (&node != test.window || (changed & core::fields::kGeometry) == 0) return;
            const WindowRect now = test.Record();
            test.written.push_back(now);
            if (now.width != last.width || now.height != last.height) ++test.rerenders;
            last = now;
        }
        Form2Test& test;
        WindowRect last;
    } ear{*this};
    core::ProjectDocument::Subscription hearing;
};

TEST_F(Form2Test, IsABorderlessBlackWindowOfTheScreensSize) {
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.QWidget::size(), QSize(400, 128));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::black));
    for (int i = 0; i < core::kHandleCount; ++i) {
        EXPECT_EQ(Handle(i).size(), QSize(7, 7)) << i;
        EXPECT_EQ(Handle(i).palette().color(QPalette::Window), QColor(Qt::white)) << i;
    }
    EXPECT_EQ(Handle(0).cursor().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(Handle(2).cursor().shape(), Qt::SizeBDiagCursor);
    EXPECT_EQ(Handle(4).cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(Handle(6).cursor().shape(), Qt::SizeVerCursor);
    ASSERT_NE(form.N1, nullptr);
    EXPECT_EQ(form.N1->text(), "全屏大小");
    EXPECT_EQ(form.PopupMenu1.objectName(), "PopupMenu1");
}

TEST_F(Form2Test, WindowPictureSitsAtItsRectangleTaggedWithItsNodeUnderTheHandles) {
    QLabel* picture = form.PictureOf(window->Id());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(PictureRect(), (WindowRect{40, 20, 100, 50}));
    EXPECT_EQ(picture->property("node").value<core::NodeId>(), window->Id());
    // The top-left handle's centre lies on the picture's corner, and the
    // handle is what a pointer there hits.
    EXPECT_EQ(Handle(0).pos(), QPoint(37, 17));
    EXPECT_EQ(form.childAt(40, 20), &Handle(0));
    EXPECT_EQ(form.childAt(60, 40), picture);
}

struct HandleCase {
    const char* name;
    int handle;
    int dx, dy;
    WindowRect moved;       // the picture after the move
    bool redrawn;           // edits written and re-render started during the move
    WindowRect afterClamp;  // the record after the release
};

TEST_F(Form2Test, DraggingAHandleResizesThePictureAndTheRecordFollows) {
    const HandleCase cases[] = {
        {"bottom-right grows", 7, 20, 10, {40, 20, 120, 60}, true, {40, 20, 120, 60}},
        {"top-left shrinks", 0, 10, 5, {50, 25, 90, 45}, true, {50, 25, 90, 45}},
        // Past the left edge: the right edge stays, the left lands on 0; the
        // release then keeps it clear of the 8-pixel border.
        {"left past the edge", 3, -100, 0, {0, 20, 140, 50}, true, {8, 20, 140, 50}},
        // Past the right edge: the right edge stops on the preview's edge,
        // the release cuts it back to the border.
        {"right past the edge", 4, 500, 0, {40, 20, 360, 50}, true, {40, 20, 352, 50}},
        // Beyond the opposite edge: held at width 0, nothing redrawn; the
        // release keeps the window 1 pixel wide.
        {"left beyond the right edge", 3, 150, 0, {40, 20, 0, 50}, false, {40, 20, 1, 50}},
        {"bottom past the edge", 6, 0, 200, {40, 20, 100, 108}, true, {40, 20, 100, 100}},
    };
    for (const HandleCase& c : cases) {
        SCOPED_TRACE(c.name);
        core::Neir& record = *window->Window();
        record.x = 40, record.y = 20, record.w = 100, record.h = 50;
        core::PlacePreviewImage(tree.Pictures(), record, window->Id());
        form.ShowWindowPicture(*window);
        Select(*window);
        written.clear();
        rerenders = 0;

        DragHandle(c.handle, c.dx, c.dy);
        EXPECT_EQ(PictureRect(), c.moved);
        EXPECT_EQ(rerenders, c.redrawn ? 1 : 0);
        if (c.redrawn) {
            // The document keeps the record clear of the border at every step.
            const WindowRect placed = core::PlacedInside(*window, c.moved);
            ASSERT_EQ(written.size(), 1u);
            EXPECT_EQ(written.front(), placed);
            // The resized picture is black with its red outline.
            EXPECT_EQ(tree.Pictures().Window(record).picture.Width(), placed.width);
            EXPECT_EQ(tree.Pictures().Window(record).picture.Height(), placed.height);
            EXPECT_EQ(tree.Pictures().Window(record).picture.Pixel(0, 0), kRed);
            EXPECT_EQ(
                tree.Pictures().Window(record).picture.Pixel(placed.width / 2, placed.height / 2),
                0u);
            // The handles follow the record.
            EXPECT_EQ(Handle(7).pos(),
                      QPoint(placed.left + placed.width - 3, placed.top + placed.height - 3));
        } else {
            EXPECT_TRUE(written.empty());
        }

        QTest::mouseRelease(&Handle(c.handle), Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_FALSE(form.HandleDragging);
        EXPECT_EQ(Record(), c.afterClamp);
        EXPECT_EQ(PictureRect(), c.afterClamp);
    }
}

TEST_F(Form2Test, MovingAHandleWithoutPressingChangesNothing) {
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20), Qt::NoButton,
                     Qt::NoButton, {});
    QApplication::sendEvent(&Handle(7), &move);
    EXPECT_EQ(PictureRect(), (WindowRect{40, 20, 100, 50}));
    EXPECT_TRUE(written.empty());
}

TEST_F(Form2Test, DraggingThePreviewStoresItsPlaceIntoTheScreen) {
    const QPoint start = form.pos();
    const QPoint grab(300, 100);  // black surface, no picture
    ASSERT_EQ(form.childAt(grab), nullptr);
    QTest::mousePress(&form, Qt::LeftButton, {}, grab);
    EXPECT_TRUE(form.PreviewDragging);
    const QPoint to = grab + QPoint(25, 12);
    QMouseEvent move(QEvent::MouseMove, to, form.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&form, &move);
    EXPECT_EQ(form.pos(), start + QPoint(25, 12));
    QTest::mouseRelease(&form, Qt::LeftButton, {}, grab);
    EXPECT_FALSE(form.PreviewDragging);
    const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
    EXPECT_EQ(screenNode->Screen()->x, form.x() - origin.x());
    EXPECT_EQ(screenNode->Screen()->y, form.y() - origin.y());
}

TEST_F(Form2Test, TheMouseOnAPictureGoesToTheMainWindowNotToThePreview) {
    std::vector<std::pair<core::NodeId, QEvent::Type>> heard;
    const QMetaObject::Connection hearing = QObject::connect(
        &form, &ui::TForm2::pictureMouse,
        [&heard](core::NodeId id, QMouseEvent& event) { heard.emplace_back(id, event.type()); });
    const QPoint start = form.pos();
    QLabel* picture = form.PictureOf(window->Id());
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(form.PreviewDragging);
    EXPECT_EQ(form.pos(), start);
    const std::vector<std::pair<core::NodeId, QEvent::Type>> expected = {
        {window->Id(), QEvent::MouseButtonPress}, {window->Id(), QEvent::MouseButtonRelease}};
    EXPECT_EQ(heard, expected);

    // Locked for playback: the picture takes the mouse and does nothing.
    QObject::disconnect(hearing);
    screenNode->Screen()->x = -1;
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(screenNode->Screen()->x, -1);
}

// A click that drags nothing keeps the screen's stored place, though the
// preview stands elsewhere (kept wholly on the desktop): a look is no edit.
TEST_F(Form2Test, AClickWithoutDragKeepsTheStoredPosition) {
    tree.Select(nullptr);
    screenNode->Screen()->x = -1;
    testsupport::HeardChanges heard;
    const auto hearing = tree.Subscribe(heard);
    QTest::mouseClick(&form, Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_EQ(screenNode->Screen()->x, -1);
    EXPECT_TRUE(heard.nodes.empty());
}

TEST_F(Form2Test, AClickOnAnEmptyTreeDoesNothing) {
    core::ProjectDocument empty;
    ui::TForm2 other(empty);
    other.resize(400, 128);
    testsupport::HeardChanges heard;
    const auto hearing = empty.Subscribe(heard);
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_FALSE(other.PreviewDragging);
    EXPECT_EQ(empty.Selected(), nullptr);
    EXPECT_TRUE(heard.nodes.empty());
    EXPECT_EQ(screenNode->Screen()->x, 30);
}

TEST_F(Form2Test, FullScreenSizeFillsTheScreenInsideTheBorder) {
    struct Case {
        const char* style;
        WindowRect expected;
    } const cases[] = {{"顺时针", {8, 8, 384, 112}}, {"无", {0, 0, 400, 128}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        programNode->Program()->bk = c.style;
        written.clear();
        form.N1->trigger();
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written.front(), c.expected);
        EXPECT_EQ(Record(), c.expected);
    }
}

TEST_F(Form2Test, FullScreenSizeAndTheClampNeedASelectedWindow) {
    tree.Select(programNode);
    form.N1->trigger();
    form.size();
    EXPECT_TRUE(written.empty());
}

TEST_F(Form2Test, TheClampMovesAWindowBeyondTheScreenToTheMargin) {
    QLabel* picture = form.PictureOf(window->Id());
    picture->setGeometry(500, 20, 100, 50);
    form.size();
    EXPECT_EQ(Record(), (WindowRect{8, 20, 100, 50}));
    EXPECT_EQ(Handle(0).pos(), QPoint(5, 17));
}

TEST_F(Form2Test, PlacingAPictureRepaintsItOnlyWhenItsSizeChanges) {
    core::Neir& record = *window->Window();
    tree.Pictures().Window(record).picture.Fill(0x00FF00);
    form.PlaceWindowPicture(*window, {60, 30, 100, 50});
    EXPECT_EQ(PictureRect(), (WindowRect{60, 30, 100, 50}));
    EXPECT_EQ(tree.Pictures().Window(record).left, 60);
    EXPECT_EQ(tree.Pictures().Window(record).picture.Pixel(50, 25),
              0x00FF00u);  // a move keeps the content

    form.PlaceWindowPicture(*window, {60, 30, 30, 20});
    EXPECT_EQ(tree.Pictures().Window(record).picture.Width(), 30);
    EXPECT_EQ(tree.Pictures().Window(record).picture.Pixel(15, 10), 0u);
    EXPECT_EQ(tree.Pictures().Window(record).picture.Pixel(29, 19), kRed);
}

TEST(PreviewAlpha, SeeThroughOnlyInTheDesktopModes) {
    EXPECT_EQ(ui::PreviewAlphaForMode("同步+单色(桌面)"), 100);
    EXPECT_EQ(ui::PreviewAlphaForMode("同步+双色(桌面)"), 100);
    EXPECT_EQ(ui::PreviewAlphaForMode("同步+单色"), 255);
    EXPECT_EQ(ui::PreviewAlphaForMode(""), 255);
}

TEST_F(Form2Test, PaintsTheFlowingBorderAndTheWindowPictures) {
    render::DrawWindowBorder(tree.Pictures(), *window->Window());
    form.ShowWindowPicture(*window);
    form.HideHandles();
    const QImage shot = form.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(Qt::red));       // border band
    EXPECT_EQ(QColor(shot.pixel(200, 64)), QColor(Qt::black));  // inside, no window
    EXPECT_EQ(QColor(shot.pixel(40, 20)), QColor(Qt::red));     // window outline
    EXPECT_EQ(QColor(shot.pixel(60, 40)), QColor(Qt::black));   // window inside

    programNode->Program()->bk = "无";
    const QImage plain = form.grab().toImage();
    EXPECT_EQ(QColor(plain.pixel(0, 0)), QColor(Qt::black));
}

// ---- the preview as a view of the document ----

TEST_F(Form2Test, FollowsTheCurrentScreensModeAndSizeChangedThroughTheDocument) {
    const auto alpha = [this] { return qRound(form.windowOpacity() * 255); };
    EXPECT_EQ(alpha(), 255);
    tree.Edit(*screenNode, core::fields::kSettings,
              [](core::DocumentNode& n) { n.Screen()->MS = "同步+双色(桌面)"; });
    EXPECT_EQ(alpha(), 100);
    tree.Edit(*screenNode, core::fields::kGeometry, [](core::DocumentNode& n) {
        n.Screen()->w = 320;
        n.Screen()->h = 64;
    });
    EXPECT_EQ(form.width(), 320);
    EXPECT_EQ(form.height(), 64);
    // A push of what the preview already shows changes nothing.
    form.SetScreenMode("同步+双色(桌面)");
    EXPECT_EQ(alpha(), 100);

    // Another screen of the project made current: the preview takes its size
    // and keeps its translucency until that screen's mode changes; a screen no
    // longer current is not followed.
    core::Scrn other;
    other.w = 200;
    other.h = 32;
    other.MS = "同步+单色";
    core::DocumentNode& otherNode = tree.AddScreen(other);
    tree.SetCurrentScreenFromNode(&otherNode);
    EXPECT_EQ(form.width(), 200);
    EXPECT_EQ(form.height(), 32);
    EXPECT_EQ(alpha(), 100);
    tree.Edit(otherNode, core::fields::kSettings, [](core::DocumentNode& n) { n.Screen()->sx_sd = 7; });
    EXPECT_EQ(alpha(), 100) << "another setting is no change of mode";
    tree.Edit(otherNode, core::fields::kSettings,
              [](core::DocumentNode& n) { n.Screen()->MS = "同步+双色"; });
    EXPECT_EQ(alpha(), 255);
    tree.Edit(*screenNode, core::fields::kSettings,
              [](core::DocumentNode& n) { n.Screen()->MS = "同步+单色(桌面)"; });
    EXPECT_EQ(alpha(), 255);

    // A project that replaces the shown one brings its own mode.
    tree.Clear();
    core::Scrn loaded;
    loaded.w = 128;
    loaded.h = 64;
    loaded.MS = "同步+单色(桌面)";
    tree.SetCurrentScreenFromNode(&tree.AddScreen(loaded));
    EXPECT_EQ(alpha(), 100);
    EXPECT_EQ(form.width(), 128);
}

TEST_F(Form2Test, PlacesItGivesAreOneGeometryChangeOfTheDocument) {
    testsupport::HeardChanges heard;
    const auto hearing = tree.Subscribe(heard);
    using Change = testsupport::HeardChanges::NodeChange;
    form.N1->trigger();  // 全屏大小
    EXPECT_EQ(heard.nodes, (std::vector<Change>{{window->Id(), core::fields::kGeometry}}));
    EXPECT_EQ(Record(), (WindowRect{8, 8, 384, 112}));
    EXPECT_EQ(rerenders, 1) << "a new size is rendered again, once";

    // A picture put back inside the border where its window stands: no move of
    // the record, only the picture drawn in place.
    heard.Clear();
    QLabel* picture = form.PictureOf(window->Id());
    picture->setGeometry(500, 8, 384, 112);
    form.size();
    EXPECT_EQ(heard.nodes, (std::vector<Change>{{window->Id(), core::fields::kPicture}}));
    EXPECT_EQ(Record(), (WindowRect{8, 8, 384, 112}));
    EXPECT_EQ(rerenders, 1);

    // The preview dragged: its place goes into its screen.
    heard.Clear();
    QTest::mousePress(&form, Qt::LeftButton, {}, QPoint(300, 125));
    QMouseEvent drag(QEvent::MouseMove, QPointF(305, 125), form.mapToGlobal(QPointF(305, 125)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(&form, &drag);
    QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(305, 125));
    EXPECT_EQ(heard.nodes, (std::vector<Change>{{screenNode->Id(), core::fields::kGeometry}}));
}

class Form2StartUp : public ::testing::Test {
  protected:
    testsupport::StartUpFixture startUp;
    core::ProjectDocument document;
    ui::TForm2 form{document};
    QLabel image1;
};

TEST_F(Form2StartUp, LoadsThePictureBesideTheExecutable) {
    QImage picture(6, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(QString::fromStdString((startUp.Dir() / "1.jpg").string()), "JPG"));
    form.FormCreate(&image1);
    EXPECT_EQ(image1.pixmap().size(), QSize(6, 4));
    EXPECT_TRUE(startUp.dialogs->messages.empty());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(Form2StartUp, AnUnreadablePictureIsReportedAndStartUpGoesOn) {
    QFile file(QString::fromStdString((startUp.Dir() / "1.jpg").string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    form.FormCreate(&image1);
    EXPECT_TRUE(image1.pixmap().isNull());
    ASSERT_EQ(startUp.dialogs->messages.size(), 1u);
    EXPECT_NE(startUp.dialogs->messages.front().text.find("1.jpg"), std::string::npos);
    EXPECT_TRUE(form.isVisible());
}

TEST_F(Form2StartUp, NoPictureNoMessage) {
    form.FormCreate(&image1);
    EXPECT_TRUE(image1.pixmap().isNull());
    EXPECT_TRUE(startUp.dialogs->messages.empty());
}

}  // namespace
