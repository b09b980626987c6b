// The program panel Panel3 driven through its real widgets: each control
// writes the bound program and no other record; enable rules, bad numbers and
// the border clamp of the style box.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <chrono>
#include <cstdlib>

#include "app_support.h"
#include "core/records_json.h"
#include "ui/finished_entry.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/tform3.h"
#include "ui/tform9.h"

namespace {

using core::DocumentNode;

// Each test builds a fresh set of forms in the constructor and drops them in the destructor, so no
// document or widget state carries over from one test to the next.
class ProgramPanelTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    ProgramPanelTest() {
        ui::StartUpOptions options;
        // The only library name given is a path that cannot exist, so start-up finds no such
        // library on any machine the tests run on.
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        main().show();
        // One screen with two programs, each with a picture window.
        Select({0});
        // With the screen selected, each trigger adds a program under it; the two triggers give
        // programs 0 and 1.
        main().tree.N11->trigger();
        main().tree.N11->trigger();
        for (int p : {0, 1}) {
            // Each program is selected before N13 fires, so each gets its own picture window as
            // its first child.
            Select({0, p});
            main().tree.N13->trigger();
        }
        // Selecting program 0 last binds the page to it, and record() below reads that same
        // program.
        Select({0, 0});
        // Start-up may already have queued messages; clearing them lets each test expect only the
        // messages its own steps produce.
        dialogs->messages.clear();
    }
    // Forms are released in the body, so they go before the StartUpFixture base is torn down.
    ~ProgramPanelTest() override { forms_.reset(); }

    ui::TForm1& main() { return forms_->Main(); }
    ui::ProgramPage& page() { return main().programPage; }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    DocumentNode& program(int p) { return doc().Screen(0).Child(static_cast<size_t>(p)); }
    // No null check: the fixture keeps child 0 of screen 0 a program node, so Program() is
    // expected to be set.
    core::Prgrm& record() { return *program(0).Program(); }

    void Select(std::initializer_list<int> path) {
        // A path of {0} is the screen and {0, p} its p-th program. A failed ASSERT returns only
        // from Select, and gtest still marks the test failed.
        const QModelIndex item = testsupport::TreeIndex(main().tree.TreeView1, path);
        ASSERT_TRUE(item.isValid());
        main().tree.TreeView1.setCurrentIndex(item);
    }
    // Every record but the first program's (and, when asked, its windows').
    QByteArray Others(bool withOwnWindows = true) {
        // Snapshot of the screen (secrets masked) and every other program and window as JSON.
        // Comparing it before and after a control is used shows that the control wrote nothing
        // outside program 0.
        QJsonArray all;
        const DocumentNode& screen = doc().Screen(0);
        all.append(core::ToJson(*screen.Screen(), core::Secrets::Masked));
        for (const auto& p : screen.Children()) {
            if (p.get() != &program(0)) all.append(core::ToJson(*p->Program()));
            // Program 0 is matched by address. With withOwnWindows false, its windows are skipped
            // too, for tests where the border clamp is expected to move them.
            if (p.get() == &program(0) && !withOwnWindows) continue;
            for (const auto& w : p->Children()) all.append(core::ToJson(*w->Window()));
        }
        return QJsonDocument(all).toJson();
    }
    // Types into an editable box as the user does, replacing its text, and
    // finishes with Enter.
    static void Type(QComboBox& box, const QString& text) {
        // Selecting all first makes the typed text replace the old text instead of being inserted
        // into it.
        box.lineEdit()->selectAll();
        QTest::keyClicks(box.lineEdit(), text);
        // Return is what finishes the entry; the number boxes convert their text only then.
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    }
    // Sets a typed text as `probe ui` does: typed, then finished.
    static void ScriptSet(QComboBox& box, const QString& text) {
        box.setEditText(text);
        emit box.currentTextChanged(text);
        // Qt emits textEdited only for user edits, and setEditText is not one, so it is emitted by
        // hand to reach the typing handler.
        emit box.lineEdit()->textEdited(text);
        // Finish commits the text as Enter would, so the tests below can expect exactly one
        // conversion and at most one message.
        if (ui::FinishedEntry* entry = ui::FinishedEntry::Of(&box)) entry->Finish();
    }
    static void Pick(QComboBox& box, const QString& text) {
        // Qt sends textActivated only for a user's pick, not for setCurrentText, so it is emitted
        // by hand to run the pick handler.
        box.setCurrentText(text);
        emit box.textActivated(text);
    }

    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(ProgramPanelTest, NameAndPlayTimeAreWrittenAsTyped) {
    const QByteArray others = Others();
    page().Edit6.selectAll();
    // The name is written on every keystroke, with no Enter needed.
    QTest::keyClicks(&page().Edit6, "News");
    EXPECT_EQ(record().Name, "News");
    EXPECT_EQ(testsupport::TreeCaption(main().tree.TreeView1, {0, 0}), "News")
        << "the tree node follows every keystroke";

    page().CheckBox2.click();  // the play time can be typed
    page().Edit7.selectAll();
    // Only the digits are kept, so "1a2-3" becomes "123". The record is unchanged until Return.
    QTest::keyClicks(&page().Edit7, "1a2-3");
    EXPECT_EQ(page().Edit7.text(), "123") << "digits only";
    EXPECT_NE(record().Time, "123") << "a number is taken when it is finished";
    QTest::keyClick(&page().Edit7, Qt::Key_Return);
    EXPECT_EQ(record().Time, "123");
    page().Edit7.selectAll();
    // Clearing the box and pressing Return stores an empty time, not zero.
    QTest::keyClick(&page().Edit7, Qt::Key_Backspace);
    QTest::keyClick(&page().Edit7, Qt::Key_Return);
    EXPECT_EQ(record().Time, "");
    EXPECT_EQ(Others(), others);
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ProgramPanelTest, CheckBoxesStoreTheirFlagsAndEnableTheirGroups) {
    const QByteArray others = Others();
    // The default program starts with CheckBox2 checked (Over 1) and the time box disabled.
    ASSERT_TRUE(page().CheckBox2.isChecked());
    EXPECT_FALSE(page().Edit7.isEnabled());
    const std::string time = record().Time;
    page().CheckBox2.click();
    EXPECT_EQ(record().Over, 0);
    EXPECT_TRUE(page().Edit7.isEnabled());
    page().CheckBox2.click();
    EXPECT_EQ(record().Over, 1);
    EXPECT_FALSE(page().Edit7.isEnabled());
    EXPECT_EQ(record().Time, time) << "greying out keeps the play time";

    page().CheckBox16.click();
    // The flag flips against the new-program default, whatever that default is.
    EXPECT_EQ(record().bfqqc, 1 - core::NewProgram().bfqqc);

    // Before CheckBox17 is on, every schedule control is off.
    for (QWidget* w : page().ScheduleControls()) EXPECT_FALSE(w->isEnabled());
    page().CheckBox17.click();
    EXPECT_EQ(record().dsbf, 1);
    for (QWidget* w : page().ScheduleControls())
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    page().CheckBox18.click();  // checked: the date boxes stay on
    page().CheckBox18.click();  // unchecked: they go off
    // Unchecking CheckBox18 turns off ComboBox87 but leaves ComboBox90 on, so its rule covers only
    // some of the schedule controls.
    EXPECT_EQ(record().arq, 0);
    EXPECT_FALSE(page().ComboBox87.isEnabled());
    EXPECT_TRUE(page().ComboBox90.isEnabled());
    page().CheckBox19.click();
    page().CheckBox20.click();
    EXPECT_EQ(record().axq, 1);
    EXPECT_EQ(record().asj, 1);
    page().CheckBox17.click();
    EXPECT_EQ(record().dsbf, 0);
    for (QWidget* w : page().ScheduleControls()) EXPECT_FALSE(w->isEnabled());

    // The other program shows its own state; coming back shows this one.
    Select({0, 1});
    // The page is refilled from program 1 and then from program 0, so the checked state shows
    // which program the page is bound to.
    EXPECT_FALSE(page().CheckBox19.isChecked());
    Select({0, 0});
    EXPECT_TRUE(page().CheckBox19.isChecked());
    EXPECT_EQ(Others(), others);
}

TEST_F(ProgramPanelTest, NumberBoxesConvertOrSayWhyAndKeepTheField) {
    const QByteArray others = Others();
    page().CheckBox17.click();
    Type(page().ComboBox91, "30");
    // 30 is stored as typed, with no range check.
    EXPECT_EQ(record().shi, 30) << "no range is enforced";
    Pick(page().ComboBox88, "12");
    EXPECT_EQ(record().yue, 12);
    Type(page().ComboBox95, "x");
    ASSERT_EQ(dialogs->Texts(), std::vector<std::string>{"“x”不是有效的整数值"});
    // A failed conversion shows one message and leaves the field at its new-program value.
    EXPECT_EQ(record().miao1, core::NewProgram().miao1);

    // A script sets a typed text as `probe ui` does: one conversion, one message.
    dialogs->messages.clear();
    ScriptSet(page().ComboBox87, "y");
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"“y”不是有效的整数值"});
    ScriptSet(page().ComboBox87, "33");
    EXPECT_EQ(record().nian, 33);

    dialogs->messages.clear();
    const int32_t speed = record().bk_sd;
    page().ComboBox86.lineEdit()->selectAll();
    QTest::keyClick(page().ComboBox86.lineEdit(), Qt::Key_Backspace);
    QTest::keyClick(page().ComboBox86.lineEdit(), Qt::Key_Return);
    // An empty speed box is not a bad number: it writes nothing, shows no message, and the box
    // shows the kept speed again.
    EXPECT_EQ(record().bk_sd, speed) << "an empty speed changes nothing";
    EXPECT_TRUE(dialogs->messages.empty()) << "and says nothing";
    EXPECT_EQ(page().ComboBox86.currentText(), QString::number(speed)) << "the kept speed shows";
    page().ComboBox86.lineEdit()->selectAll();
    QTest::keyClicks(page().ComboBox86.lineEdit(), "25");
    QTest::keyClick(page().ComboBox86.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(record().bk_sd, 25);
    EXPECT_EQ(Others(), others);
}

TEST_F(ProgramPanelTest, BorderBoxesByModelAndTheClampWritesTheWindowsAtOnce) {
    // QM-A (start-up screen): the fixed list; no clamp, no editor.
    EXPECT_FALSE(page().ComboBox85.isHidden());
    // Under QM-A the border editor button is disabled.
    EXPECT_FALSE(page().Button18.isEnabled());
    Pick(page().ComboBox85, "单点顺");
    EXPECT_EQ(record().bk, "单点顺");

    doc().Edit(doc().Screen(0), core::fields::kSettings,
               [](DocumentNode& n) { n.Screen()->Type = "QM-E"; });
    // The screen is selected and then program 0 again, so the page is rebound and reads the new
    // model.
    Select({0});
    Select({0, 0});
    ASSERT_FALSE(page().ComboBox96.isHidden());
    EXPECT_TRUE(page().Button18.isEnabled());
    ASSERT_NE(ui::Form9, nullptr);
    // The three lists in the border editor have fixed lengths, and the test pins them.
    EXPECT_EQ(page().ComboBoxEx1.count(), 97);
    EXPECT_EQ(page().ComboBoxEx2.count(), 64);
    EXPECT_EQ(page().ComboBoxEx3.count(), 30);
    EXPECT_EQ(ui::Form9->Program(), &record()) << "the border editor edits this program";
    page().Button18.click();
    EXPECT_TRUE(ui::Form9->isVisible());
    ui::Form9->hide();

    doc().Edit(program(0), core::fields::kBorder, [](DocumentNode& n) { n.Program()->rim_h = 8; });
    // The snapshot leaves out program 0's windows, because the clamp is about to change them.
    const QByteArray others = Others(false);
    Pick(page().ComboBox96, "静止");
    EXPECT_EQ(record().bk, "静止");
    const core::Neir& window = *program(0).Child(0).Window();
    // With rim_h 8, picking a style moves the window in to x and y 8 and shrinks it at once, with
    // no separate apply step.
    EXPECT_EQ(window.x, 8);
    EXPECT_EQ(window.y, 8);
    EXPECT_EQ(window.w, 384);
    EXPECT_EQ(window.h, 112);
    EXPECT_EQ(Others(false), others) << "the other program's window stays";
    Pick(page().ComboBox96, "无");
    // Switching to no border does not grow the window back; it stays 384 wide.
    EXPECT_EQ(window.w, 384) << "nothing exceeds the screen without a border";
}

// A text window the border clamp makes smaller shows its text again at its
// new size, though the program, not the window, is selected.
TEST_F(ProgramPanelTest, AWindowTheBorderClampResizesShowsItsItemAgain) {
    doc().Edit(doc().Screen(0), core::fields::kSettings,
               [](DocumentNode& n) { n.Screen()->Type = "QM-E"; });
    // Adding a text window opens its editor. Closing the editor stores the text "ABCDEF".
    main().tree.N14->trigger();  // 文本窗, its new item open in the editor
    ASSERT_TRUE(ui::Form3->isVisible());
    ui::Form3->RichEdit1->setPlainText("ABCDEF");
    ui::Form3->close();
    // A new window is appended, so it is the last child of program 0.
    DocumentNode& text = program(0).Child(program(0).ChildCount() - 1);
    const core::Neir& window = *text.Window();
    ASSERT_EQ(window.Kind(), core::WindowKind::Text);
    const auto lit = [&] {
        const platform::Bitmap& picture = doc().Pictures().Window(window).picture;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                if ((picture.Pixel(x, y) & 0xFFFFFF) != 0) return true;
        return false;
    };
    ASSERT_TRUE(lit()) << "the text is shown";

    // After the editor closes, the screen and then program 0 are selected, so the program page,
    // not the window, is bound.
    Select({0});
    Select({0, 0});
    doc().Edit(program(0), core::fields::kBorder, [](DocumentNode& n) { n.Program()->rim_h = 8; });
    const int before = window.w;
    Pick(page().ComboBox96, "顺时针");
    ASSERT_LT(window.w, before) << "the clamp made the window smaller";
    // The picture can be redrawn later than the clamp, so events are pumped in 20 ms steps for up
    // to 60 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto shown = [&] {
        const platform::Bitmap& picture = doc().Pictures().Window(window).picture;
        // The width check keeps an old picture at the old size from passing just because it is
        // lit.
        return picture.Width() == window.w && lit();
    };
    while (!shown() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(shown()) << "the text is shown again at the new size";
}

// Edits of the bound program made elsewhere (a script, the border editor, a
// load) reach the page through the document alone: no hub fill runs.
TEST_F(ProgramPanelTest, ProgramEditsFromElsewhereShowWithoutAFill) {
    // hubFills.program counts full refills of the page. Comparing it at the end shows that each
    // change below arrived through document notifications only.
    const int fills = main().hubFills.program;
    doc().Edit(program(0), core::fields::kName,
               [](DocumentNode& n) { n.Program()->Name = "早间"; });
    EXPECT_EQ(page().Edit6.text(), "早间");

    for (QWidget* w : page().ScheduleControls()) ASSERT_FALSE(w->isEnabled());
    // Several timing fields change in one edit. The page shows them all and reapplies the enable
    // rules from the new flags.
    doc().Edit(program(0), core::fields::kTiming, [](DocumentNode& n) {
        n.Program()->Over = 0;
        n.Program()->Time = "45";
        n.Program()->dsbf = 1;
        n.Program()->nian = 33;
        n.Program()->fen = 7;
    });
    EXPECT_FALSE(page().CheckBox2.isChecked());
    EXPECT_EQ(page().Edit7.text(), "45");
    EXPECT_TRUE(page().Edit7.isEnabled()) << "the enable rules follow the shown flags";
    EXPECT_TRUE(page().CheckBox17.isChecked());
    EXPECT_EQ(page().ComboBox87.currentText(), "33");
    EXPECT_EQ(page().ComboBox92.currentText(), "7");
    for (QWidget* w : page().ScheduleControls())
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    doc().Edit(program(0), core::fields::kBorder, [](DocumentNode& n) {
        n.Program()->bk = "双点顺";
        n.Program()->bk_sd = 12;
    });
    EXPECT_EQ(page().ComboBox85.currentText(), "双点顺");
    EXPECT_EQ(page().ComboBox86.currentText(), "12");
    // A box refilled from elsewhere still runs its handler for the user's pick.
    Pick(page().ComboBox85, "双点顺");
    EXPECT_EQ(record().bk, "双点顺");
    Pick(page().ComboBox85, "单点逆");
    EXPECT_EQ(record().bk, "单点逆");

    // The other program's edits are not this page's.
    doc().Edit(program(1), core::fields::kName,
               [](DocumentNode& n) { n.Program()->Name = "其他"; });
    // An edit to program 1 leaves the page's name box as it was.
    EXPECT_EQ(page().Edit6.text(), "早间");
    EXPECT_EQ(main().hubFills.program, fills);
    EXPECT_TRUE(dialogs->messages.empty());
}

// The border style box follows the model of the program's own screen,
// whoever changes it; another screen's model is not this page's.
TEST_F(ProgramPanelTest, TheBorderBoxFollowsItsOwnScreensModel) {
    ASSERT_FALSE(page().ComboBox85.isHidden());
    // The new screen becomes the selection, so program 0 of screen 0 is selected again to rebind
    // the page.
    main().tree.N22->trigger();  // a second screen, selected
    Select({0, 0});
    doc().Edit(doc().Screen(1), core::fields::kSettings,
               [](DocumentNode& n) { n.Screen()->Type = "QM-E"; });
    // A model change on screen 1 does not touch the page bound to a program of screen 0.
    EXPECT_FALSE(page().ComboBox85.isHidden()) << "another screen's model";

    const int fills = main().hubFills.program;
    doc().Edit(doc().Screen(0), core::fields::kSettings,
               [](DocumentNode& n) { n.Screen()->Type = "QM-E"; });
    EXPECT_TRUE(page().ComboBox85.isHidden());
    EXPECT_FALSE(page().ComboBox96.isHidden());
    EXPECT_TRUE(page().Button18.isEnabled());
    doc().Edit(doc().Screen(0), core::fields::kSettings,
               [](DocumentNode& n) { n.Screen()->Type = "QM-B"; });
    EXPECT_FALSE(page().ComboBox85.isHidden());
    EXPECT_FALSE(page().Button18.isEnabled());
    EXPECT_EQ(main().hubFills.program, fills);
}

// The page's own typing is not refilled under the cursor: the text being
// typed keeps its place.
TEST_F(ProgramPanelTest, OwnTypingKeepsTheCursor) {
    page().Edit6.setFocus();
    // Typing "x" at position 1 gives "AxB" with the cursor at 2. A refill through setText would
    // move the cursor to the end, at 3.
    page().Edit6.setText("AB");
    page().Edit6.setCursorPosition(1);
    QTest::keyClicks(&page().Edit6, "x");
    EXPECT_EQ(record().Name, "AxB");
    EXPECT_EQ(page().Edit6.cursorPosition(), 2);
}

TEST_F(ProgramPanelTest, Screenshot) {
    const char* dir = std::getenv("VORLENTA_SHOT_DIR");
    // The test runs only when VORLENTA_SHOT_DIR names a folder; otherwise it is skipped.
    if (dir == nullptr) GTEST_SKIP() << "screenshots only when asked";
    page().CheckBox17.click();
    page().CheckBox18.click();
    main().resize(1100, 700);
    // The short wait lets the resize and layout settle before the window is grabbed.
    QTest::qWait(200);
    main().grab().save(QString::fromUtf8(dir) + "/program_panel3.png");
}

}  // namespace
