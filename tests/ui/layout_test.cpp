// Every page of the main window and every dialog laid out for a person: at
// the size each opens at, and the main window also at its least size, no
// control is crushed, covered, cut off or hidden behind a tool bar's "»".
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "app_support.h"
#include "core/project_document.h"
#include "render/main_window_place.h"
#include "render/play_controls.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/layout_check.h"

namespace {

// Fixture for every test here: gtest builds a fresh one for each test, so every test starts from
// newly made forms, a fresh ini file and a main window already shown and settled.
class LayoutTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    // The ini file is written before the forms are built, and the main window is shown only after
    // the preview's frame has been read.
    LayoutTest() {
        // The settings password codes, so that the test can unlock the pages.
        std::ofstream(Dir() / "vorlenta.ini") << "[settings_password]\nlevel1=Q7v\nlevel2=w9K\n";
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        // Read before the main window is shown, so it holds the preview's geometry as the forms
        // left it.
        openedPreview_ = ui::Form2->frameGeometry();
        main().show();
        // Once shown, the frame is fitted to the desktop: the opening size is
        // what it settles at.
        ui::SettleLayout(main());
    }
    // Destroys the forms in the destructor body, which runs before the StartUpFixture base is
    // destroyed.
    ~LayoutTest() override { forms_.reset(); }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }

    // Each number in path is a row, counted from the root. The ASSERT_TRUE ends only this helper
    // on failure, not the calling test, but the failure is still recorded.
    void Select(std::initializer_list<int> path) {
        QTreeView& tree = main().tree.TreeView1;
        const QModelIndex index = testsupport::TreeIndex(tree, path);
        ASSERT_TRUE(index.isValid());
        tree.setCurrentIndex(index);
    }

    // A program holding a window of every kind, in the add menu's order.
    void MakeWindowOfEachKind() {
        // Builds a tree where window k of kKinds lies at {0, 0, k}; the window pages in Pages()
        // select items by exactly these paths.
        Select({0});
        main().N11Click();
        Select({0, 0});
        for (const core::WindowCommand kind : kKinds) {
            main().AddWindowClick(kind);
            // The text window's new item opens the text editor.
            if (ui::Form3 != nullptr && ui::Form3->isVisible()) ui::Form3->close();
            // Selects the program item again before each add, so every new window goes under it
            // whatever the previous add left selected.
            Select({0, 0});
        }
    }

    // An empty result means no faults. Comparing it with "" makes a failing check print every
    // fault as a "rule: text" line.
    static std::string Faults(QWidget& form) {
        ui::SettleLayout(form);
        std::string text;
        for (const ui::LayoutFault& fault : ui::LayoutFaults(form))
            text += (fault.rule + ": " + fault.text + "\n").toStdString();
        return text;
    }

    void Unlock() {
        ui::PasswordPanel& password = main().settingsPages->password;
        // Returns early if the lock panel is already hidden, so pages that each call Unlock can
        // run one after another.
        if (password.Panel15.isHidden()) return;
        // Types the level1 code written to the ini file by the constructor.
        password.MaskEdit4.setText("Q7v");
        password.BitBtn4.click();
        ASSERT_TRUE(password.Panel15.isHidden()) << "enabled: " << main().isEnabled();
    }

    // Each page the main window can show, by what brings it up.
    std::vector<std::pair<std::string, std::function<void()>>> Pages() {
        std::vector<std::pair<std::string, std::function<void()>>> pages;
        pages.emplace_back("screen, locked", [this] { Select({0}); });
        pages.emplace_back("screen, unlocked", [this] {
            Select({0});
            Unlock();
        });
        for (int tab = 0; tab < 6; ++tab)
            pages.emplace_back("settings page " + std::to_string(tab), [this, tab] {
                Select({0});
                Unlock();
                main().screenPages.TabbedNotebook2.setCurrentIndex(tab);
            });
        pages.emplace_back("program", [this] { Select({0, 0}); });
        for (int kind = 0; kind < int(std::size(kKinds)); ++kind)
            pages.emplace_back("window " + std::to_string(kind), [this, kind] {
                Select({0, 0, kind});
            });
        return pages;
    }

    // The order of this array is both the add order and the row order of the window items. Index 0
    // is the picture-text window.
    static constexpr core::WindowCommand kKinds[] = {
        core::WindowCommand::PictureText,    core::WindowCommand::Text,
        core::WindowCommand::SingleLineText, core::WindowCommand::StaticText,
        core::WindowCommand::Animation,      core::WindowCommand::Table,
        core::WindowCommand::Countdown,      core::WindowCommand::DateTime,
        core::WindowCommand::DynamicData};

    std::unique_ptr<ui::Forms> forms_;
    QRect openedPreview_;
};

// Every page is checked at the opening size and again at the least size. Pages() is rebuilt for
// each size.
TEST_F(LayoutTest, EveryPageOfTheMainWindowIsUsableAtItsOpeningAndItsLeastSize) {
    MakeWindowOfEachKind();
    const QSize opening = main().size();
    for (const QSize size : {opening, render::kMainMinimumSize}) {
        ui::ResizeAsDragged(main(), size);
        // A fatal check, because faults measured at a size other than the one intended would
        // mislead.
        ASSERT_EQ(main().size(), size);
        for (const auto& [page, show] : Pages()) {
            show();
            EXPECT_EQ(Faults(main()), "") << page << " at " << size.width() << "x" << size.height();
        }
    }
}

TEST_F(LayoutTest, TheTreesToolBarShowsEveryButtonAndThePagesScroll) {
    MakeWindowOfEachKind();
    ui::ResizeAsDragged(main(), render::kMainMinimumSize);
    // Row 0 under the program is the picture-text window, the first entry of kKinds.
    Select({0, 0, 0});
    ui::SettleLayout(main());
    for (QToolButton* button : {&main().tree.SpeedButton9, &main().tree.SpeedButton8}) {
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
        // A button narrower than its minimum size hint would be crushed, even though it shows.
        EXPECT_GE(button->width(), button->minimumSizeHint().width());
    }
    // The picture-text window's item settings keep their height; the page
    // scrolls in its room instead.
    const std::vector<ui::WidgetPlace> places = ui::NamedWidgetPlaces(main());
    int scrolled = 0;
    for (const ui::WidgetPlace& place : places)
        if (place.name == "ComboBox3" || place.name == "ComboBox4") {
            EXPECT_TRUE(place.visible) << place.name.toStdString();
            EXPECT_GE(place.rect.height(), place.minimum.height()) << place.name.toStdString();
            // Counts the two combo boxes that sit inside a scrolled area. Both must do so, as the
            // expected count of 2 requires.
            scrolled += place.scrolledIn != nullptr ? 1 : 0;
        }
    EXPECT_EQ(scrolled, 2) << "the item settings lie in the scrolled page";
}

TEST_F(LayoutTest, TheOtherWindowsAreUsableAtTheSizeTheyOpenAt) {
    for (QWidget* form : std::initializer_list<QWidget*>{ui::Form3, ui::Form4, ui::Form5, ui::Form6,
                                                         ui::Form8, ui::Form9}) {
        // A null form ends the test here instead of crashing at the show() below.
        ASSERT_NE(form, nullptr);
        form->show();
        EXPECT_EQ(Faults(*form), "") << form->objectName().toStdString();
        form->hide();
    }
}

// Runs at the least size with the screen page still locked, since Unlock is never called.
TEST_F(LayoutTest, TheLockCoversTheUpperRowsOnlyAndTheCardButtonsSitUnderTheNotebook) {
    ui::ResizeAsDragged(main(), render::kMainMinimumSize);
    Select({0});
    ui::SettleLayout(main());
    std::map<QString, ui::WidgetPlace> places;
    // Keyed by object name. A name missing from the list becomes a default-constructed place
    // through operator[].
    for (const ui::WidgetPlace& place : ui::NamedWidgetPlaces(main())) places[place.name] = place;
    // The name box lies under the lock; the bound card and the card list stay
    // in sight and usable.
    EXPECT_TRUE(places["Edit8"].hidden);
    for (const char* name : {"Edit22", "ComboBox52", "MaskEdit4", "BitBtn4"}) {
        EXPECT_TRUE(places[name].Shown()) << name;
        EXPECT_FALSE(places[name].covered) << name;
    }
    const QRect notebook = places["TabbedNotebook2"].rect;
    for (const char* name : {"Button3", "Button23", "Button24"}) {
        EXPECT_TRUE(places[name].Shown()) << name;
        // The check is strict: each button's top must lie below the notebook's bottom edge, not on
        // it.
        EXPECT_GT(places[name].rect.top(), notebook.bottom()) << name;
    }
}

TEST_F(LayoutTest, PreviewMakesTheStripAndStopGivesBackTheHeightBeforeIt) {
    Select({0});
    main().N11Click();
    Select({0, 0});
    main().AddWindowClick(core::WindowCommand::DateTime);
    const int least = main().LeastEditingHeight();
    // The least editing height is 700 pixels, capped by the screen's available height. On a screen
    // with 1080 available it is 700.
    EXPECT_EQ(least, std::min(700, main().screen()->availableGeometry().height()));
    // Each pair gives the height before Preview and the height expected after Stop. Trace: 900
    // comes back as 900, while 450 and 121 come back as the least height. Stop restores the
    // earlier height but never goes below the least height.
    const std::pair<int, int> heights[] = {{900, 900}, {least, least}, {450, least}, {121, least}};
    for (const auto& [before, after] : heights) {
        main().resize(main().width(), before);
        main().menu.ToolButton12->click();  // 预览
        EXPECT_EQ(main().height(), render::kPlayingHeight) << before;
        main().menu.ToolButton15->click();  // 停止
        EXPECT_EQ(main().height(), after) << before;
    }
}

TEST_F(LayoutTest, TheMainWindowOpensBesideThePreviewWhichStaysAboveIt) {
    // The preview is a tool window owned by the main window.
    ASSERT_NE(ui::Form2, nullptr);
    EXPECT_EQ(ui::Form2->windowType(), Qt::Tool);
    ASSERT_NE(ui::Form2->windowHandle(), nullptr);
    EXPECT_EQ(ui::Form2->windowHandle()->transientParent(), main().windowHandle());
    EXPECT_TRUE(ui::Form2->windowFlags() & Qt::FramelessWindowHint) << "still borderless";

    // On a large desktop it opens showing a whole page, beside the current
    // screen's picture.
    const std::pair<QRect, QRect> desktops[] = {
        {{0, 0, 1920, 1080}, {0, 0, 128, 64}},
        {{0, 0, 1920, 1080}, {0, 0, 1920, 160}},
        {{0, 0, 1366, 768}, {0, 0, 64, 32}},
    };
    // Each case pairs a desktop with the rectangle of screen 0's picture. For example, a 1920x160
    // strip across the top of a 1920x1080 desktop leaves the window only the room below y=160.
    for (const auto& [desktop, sign] : desktops) {
        // Captured by a name of its own: clang 14 cannot capture a structured binding.
        doc().Edit(doc().Screen(0), core::fields::kAll, [&sign = sign](core::DocumentNode& node) {
            core::Scrn& screen = *node.Screen();
            std::tie(screen.x, screen.y, screen.w, screen.h) =
                std::tuple(sign.x(), sign.y(), sign.width(), sign.height());
        });
        main().PlaceAtOpening(desktop);
        EXPECT_GE(main().width(), render::kMainMinimumSize.width());
        EXPECT_GE(main().height(), render::kMainMinimumSize.height());
        // Built from the position and the frame size, so the title bar and borders count toward
        // the overlap with the picture.
        const QRect window(main().pos(), main().frameGeometry().size());
        EXPECT_FALSE(window.intersects(sign)) << desktop.width() << "x" << desktop.height()
                                              << " at " << window.x() << "," << window.y();
        // The client size, taken from the window's position, must lie wholly inside the desktop.
        EXPECT_TRUE(desktop.contains(QRect(window.topLeft(), main().size())));
    }
}

TEST_F(LayoutTest, EachWindowHasTheTitleOfItsForm) {
    const std::pair<QWidget*, const char*> titles[] = {
        {&main(), "RUZidaz"},    {ui::Form3, "文本编辑"}, {ui::Form4, "tr"},
        {ui::Form5, "发送进度"}, {ui::Form6, "群控"},     {ui::Form8, "从bmp文件获得数据"},
        {ui::Form9, "边框设置"}};
    // Compares the titles as UTF-8 text, so this source file must be saved as UTF-8.
    for (const auto& [form, title] : titles)
        EXPECT_EQ(form->windowTitle().toStdString(), title) << form->objectName().toStdString();
}

TEST_F(LayoutTest, TheCheckerFindsACrushedControlAnOverlapAndAnOverflow) {
    // Each child is placed to break one rule. "Crushed" is 3 pixels high. "Over" (60..140, 40..70)
    // and "Under" (100..180, 50..80) intersect. "Outside" reaches x=330 on a form 300 wide. "Bar"
    // has eight actions in 100 pixels.
    QWidget form;
    form.setObjectName("Form");
    QLineEdit crushed(&form);
    crushed.setObjectName("Crushed");
    crushed.setGeometry(0, 0, 80, 3);
    QLineEdit over(&form);
    over.setObjectName("Over");
    over.setGeometry(60, 40, 80, 30);
    QLineEdit under(&form);
    under.setObjectName("Under");
    under.setGeometry(100, 50, 80, 30);
    QLineEdit outside(&form);
    outside.setObjectName("Outside");
    outside.setGeometry(250, 100, 80, 30);
    QToolBar bar(&form);
    bar.setObjectName("Bar");
    for (int i = 0; i < 8; ++i) bar.addAction(QString("button %1").arg(i));
    bar.setGeometry(0, 150, 100, 30);
    form.resize(300, 200);
    form.show();
    ui::SettleLayout(form);
    QStringList rules;
    for (const ui::LayoutFault& fault : ui::LayoutFaults(form)) rules << fault.rule;
    // Sorted, so the order in which LayoutFaults reports the faults does not matter.
    rules.sort();
    EXPECT_EQ(rules.join(",").toStdString(), "cut off,overflow,overlap,too small");

    // Apart, large enough and inside: nothing to say.
    crushed.setGeometry(0, 0, 80, 30);
    // "Over" now spans x 0..80, clear of "Under" at 100..180.
    over.setGeometry(0, 40, 80, 30);
    // "Outside" now ends at x=280, inside the form's 300-pixel width.
    outside.setGeometry(200, 100, 80, 30);
    bar.setGeometry(0, 150, 300, 30);
    // A single action on a bar as wide as the form leaves nothing for an overflow.
    bar.clear();
    bar.addAction("one");
    ui::SettleLayout(form);
    EXPECT_TRUE(ui::LayoutFaults(form).empty());
}

}  // namespace
