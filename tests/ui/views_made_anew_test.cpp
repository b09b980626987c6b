// Whatever sequence of operations led to a project, every view of it shows
// what a view made anew from the same document would: the preview's place and
// size, its window pictures (shown or not, place, size, pixels) and their
// stacking, the window page's boxes and the tree. The operations are the
// document test's random ones (adds, edits, moves within and across programs
// and screens, deletes, selections as a click on the tree makes them) with
// 保存 and 打开 of the main window among them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTreeView>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/random_operations.h"
#include "app_support.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_whole.h"
#include "core/window_placement.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/preview_pictures.h"
#include "ui/project_tree_model.h"
#include "ui/tform1.h"
#include "ui/tform2.h"
#include "ui/window_page.h"

namespace {

// What a preview shows, as far as a person can see it.
struct PreviewLook {
    QPoint place;
    QSize size;
    // Per window picture, bottom to top: its node, whether shown, where.
    std::vector<std::string> pictures;
    // The pixels of the shown pictures, in the same order.
    std::vector<QImage> shownPixels;
};

PreviewLook LookOf(const ui::TForm2& preview) {
    PreviewLook look{preview.pos(), preview.QWidget::size(), {}, {}};
    for (const QObject* child : preview.children()) {
        const auto* picture = qobject_cast<const QLabel*>(child);
        if (picture == nullptr || !picture->property("node").isValid()) continue;
        const QRect g = picture->geometry();
        std::ostringstream line;
        line << "window " << picture->property("node").toULongLong() << " "
             << (picture->isHidden() ? "hidden" : "shown") << " at " << g.x() << "," << g.y() << " "
             << g.width() << "x" << g.height();
        look.pictures.push_back(line.str());
        if (!picture->isHidden()) look.shownPixels.push_back(picture->pixmap().toImage());
    }
    return look;
}

std::string Text(QPoint point) {
    return std::to_string(point.x()) + "," + std::to_string(point.y());
}
std::string Text(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The window page's boxes.
std::vector<QString> PageLook(const ui::WindowPage& page) {
    return {page.Edit1.text(),           page.Edit2.text(), page.Edit3.text(),
            page.Edit4.text(),           page.Edit5.text(), page.ComboBox1.currentText(),
            page.ComboBox2.currentText()};
}

class ViewsMadeAnewTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    ViewsMadeAnewTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        main().show();
        doc().SetFileName((Dir() / "views.qm").string());
    }
    ~ViewsMadeAnewTest() override { forms_.reset(); }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }

    // The operations, with the tree's click, 保存 and 打开 of the main window.
    void Wire(testsupport::RandomOperations& operations) {
        operations.select = [this](core::DocumentNode* node) {
            doc().Select(node);
            main().PanelUpdate();
        };
        operations.extraSteps = {
            {"保存", [this] { main().N4Click(); }},
            {"打开",
             [this] {
                 dialogs->fileAnswers = {{doc().FileName()}};
                 dialogs->replies = {platform::Reply::No};  // 不保存 what changed since
                 main().N3Click();
             }},
        };
    }

    // What differs between the program's views and views made anew; empty
    // when they agree.
    std::string Difference() {
        std::string found;
        const PreviewLook live = LookOf(*ui::Form2);
        ui::TForm2 fresh(doc());
        const auto freshPictures = std::make_unique<ui::PreviewPictures>(doc(), fresh);
        const PreviewLook made = LookOf(fresh);
        // Without a current screen the preview shows none: where it stands is
        // no screen's.
        if (doc().CurrentScreenNode() != nullptr) {
            if (live.place != made.place)
                found += " preview place " + Text(live.place) + " anew " + Text(made.place);
            if (live.size != made.size)
                found += " preview size " + Text(live.size) + " anew " + Text(made.size);
        }
        if (live.pictures != made.pictures) {
            found += " pictures:";
            for (const std::string& line : live.pictures) found += " [" + line + "]";
            found += " anew:";
            for (const std::string& line : made.pictures) found += " [" + line + "]";
        } else if (live.shownPixels != made.shownPixels) {
            found += " pixels";
        }
        // The handles shown mark the selected window where its record is.
        const core::DocumentNode* selected = doc().Selected();
        if (!ui::Form2->Panel1.isHidden() && selected != nullptr && selected->Window() != nullptr) {
            const core::WindowRect rect = core::RecordRect(*selected->Window());
            const QPoint first(core::PlaceHandlesX(rect)[0], core::PlaceHandlesY(rect)[0]);
            if (ui::Form2->Panel1.pos() != first) found += " handles";
        }
        if (const core::DocumentNode* bound = main().windowPage.Node()) {
            QWidget panel;
            ui::WindowPage page(doc(), panel);
            page.Fill(*doc().Find(bound->Id()));
            if (PageLook(main().windowPage) != PageLook(page)) found += " window page";
        }
        ui::ProjectTreeModel tree(doc());
        if (testsupport::TreeText(main().tree.model) != testsupport::TreeText(tree))
            found += " tree";
        return found;
    }

    std::unique_ptr<ui::Forms> forms_;
};

// Two screens at different spots: 下移 and 上移 take a window from one to the
// other and back, and the preview stands at the current screen's place and
// size at once, with every window of the shown program drawn, the later
// window of a program over the earlier as the card draws them.
TEST_F(ViewsMadeAnewTest, AWindowMovedBetweenScreensTakesThePreviewWithIt) {
    const auto place = [this](core::DocumentNode& node, core::WindowRect rect) {
        doc().Edit(node, core::fields::kGeometry, [rect](core::DocumentNode& n) {
            if (core::Scrn* screen = n.Screen()) {
                screen->x = rect.left;
                screen->y = rect.top;
                screen->w = rect.width;
                screen->h = rect.height;
            }
            if (core::Neir* window = n.Window()) {
                window->x = rect.left;
                window->y = rect.top;
                window->w = rect.width;
                window->h = rect.height;
            }
        });
    };
    core::DocumentNode& first = doc().Screen(0);
    core::DocumentNode& second = doc().AddScreen(core::NewScreen());
    place(first, {100, 100, 256, 64});
    place(second, {300, 200, 64, 32});
    core::DocumentNode& firstProgram = doc().AddProgram(first, core::NewProgram());
    core::DocumentNode& secondProgram = doc().AddProgram(second, core::NewProgram());
    core::DocumentNode& line = doc().AddWindow(
        secondProgram, core::NewWindow(core::WindowCommand::SingleLineText, *second.Screen()));
    core::DocumentNode& stayer = doc().AddWindow(
        firstProgram, core::NewWindow(core::WindowCommand::SingleLineText, *first.Screen()));
    core::DocumentNode& moved = doc().AddWindow(
        firstProgram, core::NewWindow(core::WindowCommand::StaticText, *first.Screen()));
    place(stayer, {0, 0, 256, 32});
    doc().Select(&moved);
    main().PanelUpdate();
    ui::TForm2& preview = *ui::Form2;
    const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
    const auto topPicture = [&] {
        const QLabel* top = nullptr;
        for (const QObject* child : preview.children())
            if (const auto* picture = qobject_cast<const QLabel*>(child);
                picture != nullptr && picture->property("node").isValid() && !picture->isHidden())
                top = picture;
        return top;
    };

    main().SpeedButton9Click();  // 下移: into the second screen's program, after its window
    EXPECT_EQ(moved.Parent(), &secondProgram);
    EXPECT_EQ(preview.pos(), origin + QPoint(300, 200));
    EXPECT_EQ(preview.QWidget::size(), QSize(64, 32));
    EXPECT_EQ(preview.PictureOf(moved.Id())->geometry(), QRect(0, 0, 64, 32));
    EXPECT_FALSE(preview.PictureOf(line.Id())->isHidden());
    EXPECT_EQ(topPicture(), preview.PictureOf(moved.Id())) << "the later window on top";
    EXPECT_TRUE(Difference().empty()) << Difference();

    main().SpeedButton10Click();  // 上移: before the second screen's window
    main().SpeedButton10Click();  // 上移: back into the first screen's program
    EXPECT_EQ(moved.Parent(), &firstProgram);
    EXPECT_EQ(preview.pos(), origin + QPoint(100, 100));
    EXPECT_EQ(preview.QWidget::size(), QSize(256, 64));
    EXPECT_FALSE(preview.PictureOf(stayer.Id())->isHidden());
    EXPECT_FALSE(preview.PictureOf(moved.Id())->isHidden());
    EXPECT_TRUE(preview.PictureOf(line.Id())->isHidden());
    EXPECT_EQ(topPicture(), preview.PictureOf(stayer.Id())) << "the later window on top";
    EXPECT_TRUE(Difference().empty()) << Difference();
}

TEST_F(ViewsMadeAnewTest, AfterEveryRandomOperationEachViewShowsWhatOneMadeAnewWould) {
    constexpr unsigned kSeeds = 12;
    constexpr int kSteps = 120;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        testsupport::StartUpFixture::ResetProgramDocument();
        doc().SetFileName((Dir() / "views.qm").string());
        testsupport::RandomOperations operations(doc(), seed);
        Wire(operations);
        for (int step = 0; step < kSteps; ++step) {
            operations.Step();
            const std::string difference = Difference();
            ASSERT_TRUE(difference.empty()) << "seed " << seed << " step " << step << " after "
                                            << operations.last << ":" << difference;
        }
    }
}

}  // namespace
