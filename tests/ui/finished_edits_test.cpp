// A number is what the user finished: a number box changes its record on
// Enter, on leaving the box, on a pick of its list, or when a command takes
// the box being typed in first; never at a key on the way. A refused number
// leaves the record and the box as they were. The item boxes of a list window
// follow the list's current item however it changes, and show nothing,
// disabled, when there is none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../support/event_loop_wait.h"
#include "app_support.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "settings_code.h"
#include "ui/finished_entry.h"
#include "ui/forms.h"
#include "ui/item_list_panel.h"
#include "ui/screen_pages.h"
#include "ui/screen_settings_pages.h"
#include "ui/single_line_panel.h"
#include "ui/window_page.h"

namespace {

namespace fs = std::filesystem;
using core::DocumentNode;
using core::WindowCommand;

class FinishedEditsTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    FinishedEditsTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        main().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main()));
        // Leaving a box is a focus change, which only an active window has.
        main().activateWindow();
        EXPECT_TRUE(testsupport::WaitFor("the main window active",
                                         [&] { return main().isActiveWindow(); }));
        if (doc().Empty()) main().newXSP();
        program_ = &doc().AddProgram(doc().Screen(0), core::NewProgram());
    }
    ~FinishedEditsTest() override { forms_.reset(); }

    ui::TForm1& main() { return forms_->Main(); }
    ui::ItemListPanel& list() { return *main().itemList; }
    QTreeWidget& items() { return main().kindPanels.TreeView2; }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }

    DocumentNode& AddWindow(WindowCommand command, const std::string& name) {
        auto window = core::NewWindow(command, *doc().Screen(0).Screen());
        window->Name = name;
        window->w = 64;
        window->h = 32;
        return doc().AddWindow(*program_, std::move(window));
    }
    // A picture window of items whose stays are `stays`.
    DocumentNode& PictureWindow(std::initializer_list<const char*> stays) {
        DocumentNode& window = AddWindow(WindowCommand::PictureText, "图文");
        const std::string picture = (Dir() / "red.bmp").string();
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        EXPECT_TRUE(red.save(QString::fromStdString(picture), "BMP"));
        for (const char* stay : stays) {
            core::Tuw item = core::NewTuw(picture);
            item.tl = stay;
            doc().AddItem(window, std::move(item));
        }
        return window;
    }
    DocumentNode& AnimationWindow() {
        DocumentNode& window = AddWindow(WindowCommand::Animation, "动画");
        core::Dongh gif = core::NewDongh((Dir() / "none.gif").string(), "12-05-17-09-30-05-0");
        gif.cis = "3";
        gif.tl = "20";
        doc().AddItem(window, std::move(gif));
        return window;
    }
    // Selects the node as the tree's click does, and starts from a saved state.
    void Show(DocumentNode& node) {
        main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&node));
        ASSERT_EQ(doc().Selected(), &node);
        QCoreApplication::processEvents();
        doc().MarkUnmodified();
        dialogs->messages.clear();
    }
    void ClickItem(int row) {
        const QRect place = items().visualItemRect(items().topLevelItem(row));
        QTest::mouseClick(items().viewport(), Qt::LeftButton, {}, place.center());
    }
    // Typed over the whole text, one key at a time.
    static void TypeOver(QLineEdit& line, const QString& text,
                         const std::function<void()>& afterEachKey = {}) {
        line.setFocus();
        line.selectAll();
        for (const QChar key : text) {
            QTest::keyClicks(&line, QString(key));
            if (afterEachKey) afterEachKey();
        }
    }
    static std::string Stay(const DocumentNode& window, size_t row) {
        return window.Window()->Items<core::Tuw>()->At(row).tl;
    }

    std::unique_ptr<ui::Forms> forms_;
    DocumentNode* program_ = nullptr;
};

// Every number box of the item and text panels: 70000 typed key by key
// stores nothing on the way, and Enter refuses it by name; the record and the
// box keep 25, and the project is unchanged.
TEST_F(FinishedEditsTest, ARefusedNumberLeavesTheRecordAndTheBoxAsTheyWere) {
    DocumentNode& pictures = PictureWindow({"25"});
    DocumentNode& gifs = AnimationWindow();
    DocumentNode& line = AddWindow(WindowCommand::SingleLineText, "单行");
    auto& gif = gifs.Window()->Items<core::Dongh>()->At(0);
    gif.cis = "25";
    gif.tl = "25";
    line.Window()->Content<core::DHWenb>()->tl = "25";
    struct Case {
        const char* field;
        DocumentNode& window;
        QComboBox& box;
        std::function<std::string()> held;
    };
    const Case cases[] = {
        {"停留", pictures, *list().ComboBox6, [&] { return Stay(pictures, 0); }},
        {"循环次数", gifs, main().ComboBox29, [&] { return gif.cis; }},
        {"间隔停留", gifs, main().ComboBox30, [&] { return gif.tl; }},
        {"停留", line, main().singleLinePanel->ComboBox20,
         [&] { return line.Window()->Content<core::DHWenb>()->tl; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Show(c.window);
        ASSERT_EQ(c.box.currentText(), "25");
        QLineEdit& edit = *c.box.lineEdit();
        TypeOver(edit, "70000", [&] {
            EXPECT_EQ(c.held(), "25") << "typed " << edit.text().toStdString();
            EXPECT_FALSE(doc().Modified());
        });
        EXPECT_EQ(c.box.currentText(), "70000");
        EXPECT_TRUE(dialogs->messages.empty()) << "nothing is refused while it is typed";
        QTest::keyClick(&edit, Qt::Key_Return);
        const std::string refusal = std::string("窗口“") + c.window.Window()->Name + "”的" +
                                    c.field + "：“70000”超出范围（0 到 65535）";
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{refusal});
        EXPECT_EQ(c.held(), "25");
        EXPECT_EQ(c.box.currentText(), "25");
        EXPECT_FALSE(doc().Modified()) << "no \"*\"";
        EXPECT_EQ(main().windowTitle().contains('*'), false);
    }
}

// Each way of finishing takes the typed number, and only it: Enter, leaving
// the box, a step of its list with the arrow keys, and a command of the tool
// bar, whose button takes no focus.
TEST_F(FinishedEditsTest, EachWayOfFinishingTakesTheTypedNumber) {
    DocumentNode& pictures = PictureWindow({"25"});
    QComboBox& box = *list().ComboBox6;
    QLineEdit& edit = *box.lineEdit();
    struct Way {
        const char* name;
        std::function<void()> finish;
        const char* stored;
    };
    const Way ways[] = {
        {"Enter", [&] { QTest::keyClick(&edit, Qt::Key_Return); }, "42"},
        {"leaving the box", [&] { items().setFocus(); }, "42"},
        {"the arrow key", [&] { QTest::keyClick(&box, Qt::Key_Down); }, nullptr},
        {"a tool bar command", [&] { QTest::mouseClick(main().menu.ToolButton9, Qt::LeftButton); },
         "42"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Show(pictures);
        TypeOver(edit, "42");
        ASSERT_EQ(Stay(pictures, 0), "25");
        way.finish();
        if (way.stored != nullptr) EXPECT_EQ(Stay(pictures, 0), way.stored);
        EXPECT_NE(Stay(pictures, 0), "25");
        EXPECT_EQ(QString::fromStdString(Stay(pictures, 0)), box.currentText());
        EXPECT_TRUE(dialogs->messages.empty());
        doc().EditItem<core::Tuw>(pictures, 0, core::fields::kTiming,
                                  [](core::Tuw& item) { item.tl = "25"; });
    }
}

// A window's width typed and then a tool bar command at once: the command
// reads the new width. 保存 writes it, and the project is saved, unchanged.
TEST_F(FinishedEditsTest, ACommandTakesTheBoxBeingTypedInFirst) {
    DocumentNode& window = AddWindow(WindowCommand::StaticText, "静止");
    Show(window);
    QLineEdit& width = main().windowPage.Edit4;
    TypeOver(width, "100");
    ASSERT_EQ(window.Window()->w, 64) << "nothing taken while typed";
    const std::string file = (Dir() / "saved.qm").string();
    dialogs->fileAnswers = {{file}};
    QTest::mouseClick(main().menu.ToolButton7, Qt::LeftButton);  // 保存
    EXPECT_EQ(window.Window()->w, 100);
    EXPECT_FALSE(doc().Modified()) << "the width was taken before the save read the project";
    core::ProjectDocument saved;
    ASSERT_TRUE(core::LoadProjectFile(saved, file).ok());
    EXPECT_EQ(saved.Screen(0).Child(0).Child(0).Window()->w, 100);
}

// Tab is the way out of a box that takes digits only: it moves the focus on
// and so finishes what was typed, in every box whose keys are filtered.
TEST_F(FinishedEditsTest, TabLeavesANumberBoxAndFinishesIt) {
    DocumentNode& window = AddWindow(WindowCommand::StaticText, "静止");
    DocumentNode& screen = doc().Screen(0);
    struct Case {
        const char* name;
        DocumentNode& node;
        QLineEdit& box;
        const char* typed;
        std::function<int()> held;
    };
    ui::WindowPage& page = main().windowPage;
    ui::ScreenPages& pages = main().screenPages;
    const Case cases[] = {
        {"X", window, page.Edit2, "3", [&] { return window.Window()->x; }},
        {"Y", window, page.Edit3, "4", [&] { return window.Window()->y; }},
        {"宽", window, page.Edit4, "50", [&] { return window.Window()->w; }},
        {"高", window, page.Edit5, "20", [&] { return window.Window()->h; }},
        {"屏宽", screen, pages.Edit12, "128", [&] { return screen.Screen()->w; }},
        {"屏高", screen, pages.Edit13, "32", [&] { return screen.Screen()->h; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.node);
        if (&c.node == &screen && !main().settingsPages->password.Panel15.isHidden())
            testsupport::EnterSettingsCode(main().settingsPages->password);
        TypeOver(c.box, c.typed);
        ASSERT_NE(c.held(), std::stoi(c.typed)) << "nothing is taken while typed";
        QTest::keyClick(&c.box, Qt::Key_Tab);
        EXPECT_FALSE(c.box.hasFocus()) << "Tab moves on";
        EXPECT_EQ(c.held(), std::stoi(c.typed));
        EXPECT_EQ(c.box.text(), QString(c.typed));
        EXPECT_TRUE(doc().Modified());
    }
}

// The close takes the box being typed in, as every command does: a project
// with a file is saved with the typed stay.
TEST_F(FinishedEditsTest, TheCloseTakesTheBoxBeingTypedIn) {
    DocumentNode& pictures = PictureWindow({"25"});
    Show(pictures);
    const std::string file = (Dir() / "closed.qm").string();
    dialogs->fileAnswers = {{file}};
    main().menu.N4->trigger();
    ASSERT_EQ(doc().FileName(), file);
    TypeOver(*list().ComboBox6->lineEdit(), "77");
    EXPECT_TRUE(main().close());
    core::ProjectDocument saved;
    ASSERT_TRUE(core::LoadProjectFile(saved, file).ok());
    EXPECT_EQ(Stay(saved.Screen(0).Child(0).Child(0), 0), "77");
}

// An end nobody is asked at (the session's end without leave to ask, a
// signal, a quit past the close) keeps the typed stay with the changes.
TEST_F(FinishedEditsTest, AnEndWithoutQuestionsTakesTheBoxBeingTypedIn) {
    DocumentNode& pictures = PictureWindow({"25"});
    Show(pictures);
    TypeOver(*list().ComboBox6->lineEdit(), "77");
    ASSERT_EQ(Stay(pictures, 0), "25");
    main().EndWithoutQuestions();
    EXPECT_EQ(Stay(pictures, 0), "77");
}

// Random keys, finishes and clicks in the list over the stay box of a list
// of three: after each step no item holds a value on its way, a finish stores
// the typed number into the item that was current (or refuses it, or, for an
// emptied box, keeps the value), the box then shows the current item's value,
// and the project is marked changed exactly when an item differs.
TEST_F(FinishedEditsTest, RandomTypingChangesAnItemOnlyWhenFinished) {
    DocumentNode& pictures = PictureWindow({"10", "20", "30"});
    Show(pictures);
    ClickItem(0);
    QComboBox& box = *list().ComboBox6;
    QLineEdit& edit = *box.lineEdit();
    std::vector<std::string> kept = {"10", "20", "30"};
    const std::vector<std::string> first = kept;
    std::mt19937 random(98);
    bool typed = false;
    for (int step = 0; step < 400; ++step) {
        const size_t row = *list().SelectedRow();
        const QString text = edit.text();
        dialogs->messages.clear();
        const int op = std::uniform_int_distribution<int>(0, 9)(random);
        bool finished = false;
        std::string what;
        if (op <= 4) {
            const char digit = static_cast<char>('0' + (op == 0 ? 7 : random() % 10));
            what = std::string("key ") + digit;
            if (!edit.hasFocus()) edit.setFocus();
            QTest::keyClicks(&edit, QString(QChar(digit)));
            typed = typed || edit.text() != text;
        } else if (op == 5) {
            what = "Backspace";
            edit.setFocus();
            QTest::keyClick(&edit, Qt::Key_Backspace);
            typed = typed || edit.text() != text;
        } else if (op == 6) {
            what = "select all";
            edit.setFocus();
            edit.selectAll();
        } else if (op == 7) {
            what = "Enter";
            QTest::keyClick(&edit, Qt::Key_Return);
            finished = true;
        } else if (op == 8) {
            what = "leave";
            finished = edit.hasFocus();
            items().setFocus();
        } else {
            const int to = static_cast<int>(random() % 3);
            what = "click row " + std::to_string(to);
            finished = edit.hasFocus();
            ClickItem(to);
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + what + " over '" + text.toStdString() +
                     "'");
        if (finished && typed) {
            typed = false;
            const std::string number = text.toStdString();
            const size_t lead = number.find_first_not_of('0');
            const std::string digits = lead == std::string::npos ? "0" : number.substr(lead);
            const bool past = !number.empty() && (digits.size() > 5 || std::stol(digits) > 65535);
            if (past) {
                ASSERT_EQ(dialogs->Texts().size(), 1u) << testing::PrintToString(dialogs->Texts());
                EXPECT_NE(dialogs->Texts()[0].find("超出范围（0 到 65535）"), std::string::npos);
            } else if (!number.empty()) {
                kept[row] = number;
            }
        } else if (finished) {
            typed = false;
        }
        for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(Stay(pictures, i), kept[i]) << i;
        if (!typed) EXPECT_EQ(box.currentText().toStdString(), kept[*list().SelectedRow()]);
        ASSERT_EQ(doc().Modified(), kept != first);
    }
}

// The item boxes show the list's current item however it became current:
// a click, the program's own choice, a drag in the list, a move, a removal;
// with none they are empty and disabled.
TEST_F(FinishedEditsTest, TheItemBoxesFollowTheCurrentItem) {
    DocumentNode& pictures = PictureWindow({"10", "20", "30"});
    Show(pictures);
    QComboBox& stay = *list().ComboBox6;
    const auto shows = [&](const char* text) {
        return stay.currentText() == QString::fromUtf8(text) && list().ItemSettings->isEnabled();
    };
    ClickItem(0);
    EXPECT_TRUE(shows("10"));
    list().SelectRow(2);
    EXPECT_TRUE(shows("30")) << "chosen by the program";
    const auto centre = [&](int row) {
        return items().visualItemRect(items().topLevelItem(row)).center();
    };
    QTest::mousePress(items().viewport(), Qt::LeftButton, {}, centre(0));
    QMouseEvent move(QEvent::MouseMove, centre(1), items().viewport()->mapToGlobal(centre(1)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(items().viewport(), &move);
    QTest::mouseRelease(items().viewport(), Qt::LeftButton, {}, centre(1));
    EXPECT_EQ(list().SelectedRow(), 1u);
    EXPECT_TRUE(shows("20")) << "a drag in the list";
    list().SpeedButton13->click();  // down: the item goes with the list's current row
    EXPECT_EQ(list().SelectedRow(), 2u);
    EXPECT_TRUE(shows("20"));
    list().SpeedButton12->click();  // removed: another item is current, or none
    const std::optional<size_t> row = list().SelectedRow();
    if (row) EXPECT_TRUE(shows(Stay(pictures, *row).c_str()));
    while (core::ProjectDocument::ItemCount(pictures) > 0) {
        list().SelectRow(0);
        list().SpeedButton12->click();
    }
    EXPECT_EQ(stay.currentText(), "");
    EXPECT_FALSE(list().ItemSettings->isEnabled());
    EXPECT_FALSE(list().CheckBox1->isChecked());
}

// 打开 of a project whose text window has no items: its boxes are empty and
// disabled, whatever the project before showed in them.
TEST_F(FinishedEditsTest, AnOpenedEmptyListShowsEmptyDisabledBoxes) {
    core::ProjectDocument made;
    DocumentNode& screen = made.AddScreen(core::NewScreen());
    DocumentNode& program = made.AddProgram(screen, core::NewProgram());
    made.AddWindow(program, core::NewWindow(WindowCommand::Text, *screen.Screen()));
    const std::string file = (Dir() / "empty-text.qm").string();
    ASSERT_TRUE(core::WriteProjectXmlFile(made.Tree(), file).ok());

    DocumentNode& texts = AddWindow(WindowCommand::Text, "文本");
    core::Wenb item = core::NewWenb();
    item.tj = "翻页";
    item.tl = "10";
    item.qc = 1;
    doc().AddItem(texts, std::move(item));
    Show(texts);
    ClickItem(0);
    ASSERT_EQ(list().ComboBox6->currentText(), "10");
    ASSERT_TRUE(list().CheckBox1->isChecked());

    dialogs->fileAnswers = {{file}};
    dialogs->replies = {platform::Reply::No};  // 不保存
    main().menu.N3->trigger();
    ASSERT_EQ(doc().FileName(), file);
    DocumentNode& opened = doc().Screen(0).Child(0).Child(0);
    main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&opened));
    ASSERT_EQ(doc().Selected(), &opened);
    for (QComboBox* box : {list().ComboBox3, &main().ComboBox4, list().ComboBox5, list().ComboBox6})
        EXPECT_EQ(box->currentText(), "") << box->objectName().toStdString();
    EXPECT_FALSE(list().CheckBox1->isChecked());
    EXPECT_FALSE(list().ItemSettings->isEnabled());
    EXPECT_FALSE(doc().Modified());
}

}  // namespace
