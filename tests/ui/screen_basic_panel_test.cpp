// The screen pages "基本" and "高级" driven through their real widgets: the
// handlers write the bound screen's record, the size, model, mode, scan and
// fold rules, the presets, and what selecting screens does and does not do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QJsonObject>
#include <QSignalBlocker>
#include <QTest>
#include <QTreeView>

#include "app_support.h"
#include "core/border_styles.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_whole.h"
#include "core/records_json.h"
#include "settings_code.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/tform10.h"
#include "ui/tform11.h"
#include "ui/tform2.h"
#include "ui/tform5.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    return core::ProgramDocument().Pictures();
}

// The fixture starts the windows, enters the settings code, drops start-up messages and shows the
// main window. The helpers below type, retype and pick through the real widgets, so each page's
// handlers run as they would for a user.
class ScreenBasicTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    ScreenBasicTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        testsupport::EnterSettingsCode(main().settingsPages->password);
        dialogs->messages.clear();
        main().show();
    }
    ~ScreenBasicTest() override { forms_.reset(); }

    ui::TForm1& main() { return forms_->Main(); }
    ui::ScreenPages& pages() { return main().screenPages; }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    // Returns the live record of screen i. Tests read it, and sometimes write it behind the pages'
    // back.
    core::Scrn& screen(size_t i = 0) { return *doc().Screen(i).Screen(); }

    // A top-level tree row {index} makes that screen current and binds the pages to it.
    void SelectScreen(int index) {
        QTreeView& tree = main().tree.TreeView1;
        tree.setCurrentIndex(testsupport::TreeIndex(tree, {index}));
    }
    // Types the characters one key each (Chinese ones included).
    static void Type(QWidget& widget, const QString& keys) {
        // Each character is one key click with Key_unknown and the character as the event text, so
        // any character, Chinese included, reaches the widget.
        for (const QChar key : keys)
            QTest::sendKeyEvent(QTest::Click, &widget, Qt::Key_unknown, QString(key),
                                Qt::NoModifier);
    }
    // Replaces the edit's whole text by typing `keys` after it is selected,
    // and finishes it with Enter.
    static void Retype(QLineEdit& edit, const QString& keys) {
        // Selecting all makes the typed keys replace the text. Return then finishes the edit,
        // which is when the size rules run.
        edit.setFocus();
        edit.selectAll();
        Type(edit, keys);
        QTest::keyClick(&edit, Qt::Key_Return);
    }
    // For an editable combo box, the keys go to its line edit.
    static void Retype(QComboBox& box, const QString& keys) { Retype(*box.lineEdit(), keys); }
    // Picks an item of the list as the arrow keys do.
    static void Pick(QComboBox& box, const QString& text) {
        const int index = box.findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        {
            // Pick moves to a neighbour with signals blocked, then presses one arrow key onto the
            // target, so exactly one user-driven change fires. For a target at index 0 it sits on
            // 1 and presses Up; for index 3 it sits on 2 and presses Down.
            const QSignalBlocker blocker(&box);
            box.setCurrentIndex(index == 0 ? 1 : index - 1);
        }
        QTest::keyClick(&box, index == 0 ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(box.currentText(), text);
    }
    static QStringList Items(const QComboBox& box) {
        QStringList items;
        for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
        return items;
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& m : dialogs->messages) texts.push_back(m.text);
        return texts;
    }
    // The wiring picture's name is read from Image2's "picture" property, for example "4_4", or
    // "none" when there is no picture.
    std::string Picture() { return pages().Image2.property("picture").toString().toStdString(); }

    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(ScreenBasicTest, PagesCarryTheirControlsListsAndPresetCaptions) {
    SelectScreen(0);
    ui::ScreenPages& p = pages();
    // ComboBox56 lists the models and ComboBox53 the modes, as the later tests pick from them.
    EXPECT_EQ(Items(p.ComboBox56), QStringList({"QM-A", "QM-2A", "QM-2A-6432", "QM-A+", "QM-B",
                                                "QM-C", "QM-2C", "QM-D", "QM-E", "QM-F", "QM-U"}));
    EXPECT_EQ(Items(p.ComboBox53), QStringList({"脱机+单色", "脱机+双色", "同步+单色(桌面)",
                                                "同步+双色(桌面)", "同步+单色", "同步+双色"}));
    EXPECT_EQ(Items(p.ComboBox8).size(), 9);
    EXPECT_EQ(Items(p.ComboBox8).last(), "16列上折1次");
    EXPECT_EQ(Items(p.ComboBox10), QStringList({"6M", "5M", "4M"}));
    // These five boxes accept typed text; the found-cards box later does not.
    for (QComboBox* box : {&p.ComboBox53, &p.ComboBox56, &p.ComboBox11, &p.ComboBox7, &p.ComboBox8})
        EXPECT_TRUE(box->isEditable()) << box->objectName().toStdString();
    EXPECT_FALSE(p.Edit22.isEnabled());
    EXPECT_EQ(p.Image2.size(), QSize(297, 129));
    EXPECT_EQ(p.Edit12.parentWidget(), p.Page(0));
    EXPECT_EQ(p.ComboBox7.parentWidget(), p.Page(1));
    QStringList captions;
    // checkedPreset indexes this list in this order: the preset test expects 4 after P16, 2 after
    // P10_12 and 5 for P12_12.
    for (QPushButton* b : p.PresetButtons()) captions << b->objectName() + "=" + b->text();
    EXPECT_EQ(captions, QStringList({"Button4=16扫_低", "Button13=16扫_高", "Button5=P10_12",
                                     "Button9=P10_08", "Button6=P16", "Button11=P12_12"}));
    EXPECT_EQ(p.Label73.text(), "2000KB");
    EXPECT_EQ(Picture(), "4_4") << "the new screen is 4扫 with 8列下折3次";
    EXPECT_EQ(main().findChild<QLabel*>("FormatWarning")->text(), "");
}

TEST_F(ScreenBasicTest, TypedWidthAndHeightRunTheirRulesWhenFinished) {
    SelectScreen(0);
    // A nonzero refresh setting, so the width rule can be seen resetting it.
    screen().sx_sd = 5;
    QLineEdit& width = pages().Edit12;
    width.setFocus();
    width.selectAll();
    Type(width, "1234");
    EXPECT_EQ(screen().w, 400) << "nothing is taken while it is typed";
    EXPECT_EQ(width.text(), "1234");
    QTest::keyClick(&width, Qt::Key_Return);
    // The finished text comes back as the record keeps it: 1234 becomes 1232, below 2000 becomes
    // 1800 and an emptied text becomes 8.
    EXPECT_EQ(width.text(), "1232");
    EXPECT_EQ(screen().w, 1232);
    EXPECT_EQ(screen().sx_sd, 0) << "wider than 512";
    // Form2's window follows the record's width.
    EXPECT_EQ(ui::Form2->width(), 1232);

    Retype(width, "2000");
    EXPECT_EQ(width.text(), "1800");
    EXPECT_EQ(screen().w, 1800);

    // An empty width gives 8 with no message. A pasted 0 in the height, in the next test, gives a
    // message instead.
    width.selectAll();
    QTest::keyClick(&width, Qt::Key_Backspace);
    QTest::keyClick(&width, Qt::Key_Return);
    EXPECT_EQ(width.text(), "8");
    EXPECT_EQ(screen().w, 8);
    EXPECT_EQ(ui::Form2->width(), 8);

    // The boundary of the refresh reset: 512 keeps sx_sd, 513 clears it.
    screen().sx_sd = 5;
    Retype(width, "512");
    EXPECT_EQ(screen().sx_sd, 5) << "512 is not wider than 512";
    Retype(width, "513");
    EXPECT_EQ(screen().sx_sd, 0);

    QLineEdit& height = pages().Edit13;
    // Heights: 99 is kept, 101 becomes 96, and 600 is capped at 512.
    Retype(height, "99");
    EXPECT_EQ(screen().h, 99);
    Retype(height, "101");
    EXPECT_EQ(height.text(), "96");
    EXPECT_EQ(screen().h, 96);
    Retype(height, "600");
    EXPECT_EQ(height.text(), "512") << "capped";
    EXPECT_EQ(screen().h, 512);
    EXPECT_EQ(ui::Form2->height(), 512);
    Type(height, "x中\r");
    EXPECT_EQ(height.text(), "512") << "the key filter admits digits only";
    // Edit12KeyPress passes digits and the codes 8, 22 and 3 unchanged. Edit13KeyPress sets
    // letters, '-', '\r', Chinese and code 2 to 0.
    for (const char16_t key : {u'0', u'9', char16_t{8}, char16_t{22}, char16_t{3}}) {
        char16_t passed = key;
        pages().Edit12KeyPress(passed);
        EXPECT_EQ(passed, key);
    }
    for (const char16_t key : {u'a', u'-', u'\r', u'中', char16_t{2}}) {
        char16_t dropped = key;
        pages().Edit13KeyPress(dropped);
        EXPECT_EQ(dropped, 0);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScreenBasicTest, PastedBadSizesKeepRecordAndTextAndSayWhy) {
    SelectScreen(0);
    QLineEdit& width = pages().Edit12;
    // A paste goes around the key filter, so the finished-edit parse has to reject "12a" itself.
    // The record keeps 400 and the edit is reset to it.
    QApplication::clipboard()->setText("12a");
    width.setFocus();
    width.selectAll();
    QTest::keyClick(&width, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&width, Qt::Key_Return);
    EXPECT_EQ(width.text(), "400") << "the edit shows what the record kept";
    EXPECT_EQ(screen().w, 400);
    // A pasted 0 height is rejected with the size message, after the width's message, and 128
    // stays.
    QApplication::clipboard()->setText("0");
    QLineEdit& height = pages().Edit13;
    height.setFocus();
    height.selectAll();
    QTest::keyClick(&height, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&height, Qt::Key_Return);
    EXPECT_EQ(height.text(), "128");
    EXPECT_EQ(screen().h, 128);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"“12a”不是有效的整数值", "屏幕的宽度和高度必须大于0!"}));
}

TEST_F(ScreenBasicTest, NameRenamesTheTreeNodeAndTextBoxesStoreAsTyped) {
    SelectScreen(0);
    // Retyping the name also renames the screen's tree node.
    Retype(pages().Edit8, "大厅");
    EXPECT_EQ(screen().Name, "大厅");
    EXPECT_EQ(testsupport::TreeCaption(main().tree.TreeView1, {0}), "大厅");
    // Each box stores its shown text as it is, whether typed or picked: 83 to JX, 11 to SN, 12 to
    // SC, 51 to SJ, 9 to RG and 10 to DPL.
    Retype(pages().ComboBox83, "镜像");
    Retype(pages().ComboBox11, "低");
    Pick(pages().ComboBox12, "低");
    Pick(pages().ComboBox51, "高");
    Pick(pages().ComboBox9, "R+G");
    Pick(pages().ComboBox10, "4M");
    EXPECT_EQ(screen().JX, "镜像");
    EXPECT_EQ(screen().SN, "低");
    EXPECT_EQ(screen().SC, "低");
    EXPECT_EQ(screen().SJ, "高");
    EXPECT_EQ(screen().RG, "R+G");
    EXPECT_EQ(screen().DPL, "4M");
}

TEST_F(ScreenBasicTest, ModeAndModelChooseEffectListsAndTheOtherWindowsFollow) {
    SelectScreen(0);
    // The effect box gets a text that must survive its list being refilled.
    main().ComboBox4.setEditText("左移");
    Pick(pages().ComboBox53, "脱机+双色");
    Pick(pages().ComboBox56, "QM-D");
    EXPECT_EQ(screen().Type, "QM-D");
    // Offline two-colour with QM-D gives 14 effects in both lists; 同步+双色 gives 50; 脱机+单色 gives 28.
    EXPECT_EQ(main().ComboBox4.count(), 14);
    EXPECT_EQ(main().ComboBox18.count(), 14);
    EXPECT_EQ(main().ComboBox4.currentText(), "左移") << "the box keeps its text";
    // QM-D hides the program page's ComboBox85 and shows ComboBox96. On Form5 it disables
    // ComboBox1 and enables Button3; QM-B reverses both.
    EXPECT_TRUE(main().programPage.ComboBox85.isHidden());
    EXPECT_FALSE(main().programPage.ComboBox96.isHidden());
    EXPECT_FALSE(ui::Form5->ComboBox1->isEnabled());
    EXPECT_TRUE(ui::Form5->ComboBox2->isEnabled());
    EXPECT_TRUE(ui::Form5->Button3->isEnabled());

    Pick(pages().ComboBox53, "同步+双色");
    EXPECT_EQ(main().ComboBox4.count(), 50);
    // Form2 is fully opaque in this mode, and about 100/255 opaque in 同步+单色(桌面).
    EXPECT_DOUBLE_EQ(ui::Form2->windowOpacity(), 1.0);
    Pick(pages().ComboBox56, "QM-B");
    EXPECT_EQ(main().ComboBox18.count(), 50);
    EXPECT_FALSE(main().programPage.ComboBox85.isHidden());
    EXPECT_TRUE(main().programPage.ComboBox96.isHidden());
    EXPECT_TRUE(ui::Form5->ComboBox1->isEnabled());
    EXPECT_FALSE(ui::Form5->Button3->isEnabled());

    Pick(pages().ComboBox53, "同步+单色(桌面)");
    EXPECT_NEAR(ui::Form2->windowOpacity(), 100 / 255.0, 0.01);
    // Typing the mode runs the same rules as picking it.
    Retype(pages().ComboBox53, "脱机+单色");
    EXPECT_EQ(screen().MS, "脱机+单色");
    EXPECT_EQ(main().ComboBox4.count(), 28);
    EXPECT_DOUBLE_EQ(ui::Form2->windowOpacity(), 1.0);
}

TEST_F(ScreenBasicTest, AModelWithItsPictureBesideTheProgramPopsItUpUntilClicked) {
    QImage picture(220, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // QM-E.jpg in Dir() is the model picture; QM-F has none, so picking it shows nothing.
    ASSERT_TRUE(picture.save(QString::fromStdString((Dir() / "QM-E.jpg").string())));
    SelectScreen(0);
    Pick(pages().ComboBox56, "QM-F");
    EXPECT_FALSE(ui::Form11->isVisible()) << "no picture: nothing shown";
    Pick(pages().ComboBox56, "QM-E");
    ASSERT_TRUE(ui::Form11->isVisible());
    // Form11 takes the picture's size, opens at a fixed position and has no frame.
    EXPECT_EQ(ui::Form11->size(), QSize(220, 100));
    EXPECT_EQ(ui::Form11->Image1.size(), QSize(220, 100));
    EXPECT_EQ(ui::Form11->pos(), QPoint(742, 395));
    EXPECT_TRUE(ui::Form11->windowFlags() & Qt::FramelessWindowHint);
    // One click anywhere on the picture hides it.
    QTest::mouseClick(ui::Form11, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(ui::Form11->isVisible());
}

TEST_F(ScreenBasicTest, ScanAndFoldShowTheirWiringPicture) {
    SelectScreen(0);
    ui::ScreenPages& p = pages();
    // 16扫 forces the fold to 直行, both in the box and in the record.
    Pick(p.ComboBox7, "16扫");
    EXPECT_EQ(p.ComboBox8.currentText(), "直行");
    EXPECT_EQ(screen().ZL, "直行");
    EXPECT_EQ(Picture(), "16_1");
    Pick(p.ComboBox7, "4扫");
    Pick(p.ComboBox8, "8列上折3次");
    EXPECT_EQ(Picture(), "4_5");
    // 8扫 with the old fold leaves Image2 on 4_5. Picking the fold again looks the pair up, finds
    // no picture, and shows "none" with a non-null pixmap.
    Pick(p.ComboBox7, "8扫");
    EXPECT_EQ(Picture(), "4_5") << "a scan change without a picture keeps it";
    Pick(p.ComboBox8, "8列上折3次");
    EXPECT_EQ(Picture(), "none");
    EXPECT_FALSE(p.Image2.pixmap().isNull());
    EXPECT_EQ(screen().SM, "8扫");
    EXPECT_EQ(screen().ZL, "8列上折3次");
    EXPECT_NE(p.FormatWarning.text(), "") << "QM-A cannot encode 8扫 with 8列上折3次";
}

TEST_F(ScreenBasicTest, PresetsSetTheSevenBoxesAndTheRecord) {
    SelectScreen(0);
    ui::ScreenPages& p = pages();
    // A start that is not a preset, so P16 visibly changes both scan and fold.
    Pick(p.ComboBox7, "8扫");
    Pick(p.ComboBox8, "8列上折3次");
    QTest::mouseClick(&p.Button6, Qt::LeftButton);  // P16
    EXPECT_EQ(screen().SM, "4扫");
    EXPECT_EQ(screen().ZL, "8列下折1次");
    EXPECT_EQ(screen().SJ, "高");
    EXPECT_EQ(screen().SN, "低");
    EXPECT_EQ(p.ComboBox7.currentText(), "4扫");
    EXPECT_EQ(p.ComboBox8.currentText(), "8列下折1次");
    EXPECT_EQ(p.ComboBox51.currentText(), "高");
    EXPECT_EQ(Picture(), "4_2");
    EXPECT_EQ(p.checkedPreset, 4u);

    // Calling the click handler directly has the same effect as clicking.
    pages().Button13Click();  // 16扫_高
    EXPECT_EQ(screen().SN, "高");
    EXPECT_EQ(screen().SM, "16扫");
    EXPECT_EQ(Picture(), "16_1");

    pages().Button5Click();  // P10_12
    // A hand change leaves checkedPreset at the last preset applied. These values match P12_12, so
    // reselecting the screen finds index 5.
    Pick(p.ComboBox11, "低");
    EXPECT_EQ(p.checkedPreset, 2u) << "a hand change leaves the last preset";
    // N22Click adds a screen and makes it current, so SelectScreen(0) below rebinds the pages.
    main().N22Click();
    SelectScreen(0);
    EXPECT_EQ(p.checkedPreset, 5u) << "selecting the screen recognises P12_12";
}

TEST_F(ScreenBasicTest, SelectingScreensChangesNoRecord) {
    // After N22Click a second screen exists for screen(1).
    main().N22Click();
    main().N11Click();
    core::Scrn& wide = screen(0);
    // These values are set behind the pages' back: a width the rules would change, a refresh
    // setting, a scan and fold with no picture, and the desktop mode. Selecting must show them,
    // not rewrite them.
    wide.w = 1001;
    wide.h = 101;
    wide.sx_sd = 9;
    wide.SM = "8扫";
    wide.ZL = "8列上折3次";
    wide.MS = "同步+单色(桌面)";
    screen(1).Name = "second";
    screen(1).BD = "AA:BB:CC:DD:EE:FF";
    const double opacity = ui::Form2->windowOpacity();
    // A JSON snapshot of screen 1 taken before any selection, so whole records can be compared at
    // the end.
    const QJsonObject second = core::ToJson(screen(1));

    SelectScreen(0);
    // A reader fits the size; a page shows what the record holds.
    EXPECT_EQ(wide.w, 1001);
    EXPECT_EQ(wide.h, 101);
    EXPECT_EQ(wide.sx_sd, 9) << "selecting never resets the refresh rate";
    EXPECT_EQ(pages().Edit12.text(), "1001");
    EXPECT_EQ(Picture(), "none") << "the screen's own wiring, none without one";
    EXPECT_EQ(ui::Form2->QWidget::size(), QSize(1001, 101));
    EXPECT_EQ(ui::Form2->windowOpacity(), opacity) << "the mode rule does not run";
    const QJsonObject first = core::ToJson(wide);

    SelectScreen(1);
    EXPECT_EQ(pages().Edit22.text(), "AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(Picture(), "4_4");
    // Selecting the child node {1, 0}, then moving between the screens, must leave both records
    // equal to their snapshots.
    main().tree.TreeView1.setCurrentIndex(testsupport::TreeIndex(main().tree.TreeView1, {1, 0}));
    SelectScreen(0);
    SelectScreen(1);
    EXPECT_EQ(core::ToJson(screen(0)), first);
    EXPECT_EQ(core::ToJson(screen(1)), second);
    EXPECT_FALSE(ui::Form11->isVisible());
}

TEST_F(ScreenBasicTest, HandlersWriteTheBoundScreenOnly) {
    main().N22Click();
    SelectScreen(0);
    // Another screen becomes current without a selection change.
    doc().SetCurrentScreenFromNode(&doc().Screen(1));
    pages().Edit22.setText("11:22:33:44:55:66");
    pages().Edit22Change();
    pages().ComboBox83.setEditText("镜像");
    pages().ComboBox83Change();
    EXPECT_EQ(screen(0).BD, "11:22:33:44:55:66");
    EXPECT_EQ(screen(0).JX, "镜像");
    EXPECT_EQ(screen(1).BD, "");
    EXPECT_EQ(screen(1).JX, "正常");

    // With no screen bound, the handlers do nothing.
    pages().Unbind();
    pages().Edit12.setText("64");
    pages().Edit12Change();
    pages().Button4Click();
    EXPECT_EQ(screen(0).w, 400);
    EXPECT_EQ(screen(0).SM, "4扫");
}

TEST_F(ScreenBasicTest, HandlersRunInTheSettingsReadOrderStoreTheShownTexts) {
    SelectScreen(0);
    // A refresh setting of 4, so the width handler's reset shows.
    screen().sx_sd = 4;
    ui::ScreenPages& p = pages();
    // show sets a box's text with its signals blocked, so no handler runs for it.
    const auto show = [](QComboBox& box, const char* text) {
        const QSignalBlocker blocker(&box);
        box.setEditText(QString::fromUtf8(text));
    };
    // As a card's settings read sets them: scan and fold with their handlers,
    // the rest silently, then the handlers in the read's order.
    show(p.ComboBox7, "4扫");
    pages().ComboBox7Change();
    show(p.ComboBox8, "8列上折1次");
    pages().ComboBox8Change();
    show(p.ComboBox56, "QM-2C");
    show(p.ComboBox53, "脱机+双色");
    show(p.ComboBox9, "R+G");
    show(p.ComboBox11, "低");
    show(p.ComboBox10, "5M");
    show(p.ComboBox12, "低");
    show(p.ComboBox51, "高");
    show(p.ComboBox83, "镜像");
    p.Edit12.setText("1001");
    p.Edit13.setText("64");
    // The handlers run in the read's order: model, width, height, mode, scan, then the rest.
    for (void (ui::ScreenPages::*handler)() :
         {&ui::ScreenPages::ComboBox56Change, &ui::ScreenPages::Edit12Change,
          &ui::ScreenPages::Edit13Change, &ui::ScreenPages::ComboBox53Change,
          &ui::ScreenPages::ComboBox7Change, &ui::ScreenPages::ComboBox9Change,
          &ui::ScreenPages::ComboBox11Change, &ui::ScreenPages::ComboBox10Change,
          &ui::ScreenPages::ComboBox12Change, &ui::ScreenPages::ComboBox51Change,
          &ui::ScreenPages::ComboBox83Change})
        (p.*handler)();
    const core::Scrn& s = screen();
    EXPECT_EQ(s.Type, "QM-2C");
    EXPECT_EQ(s.MS, "脱机+双色");
    // The width 1001 is finished as 1000, as 1234 became 1232 earlier.
    EXPECT_EQ(s.w, 1000);
    EXPECT_EQ(p.Edit12.text(), "1000");
    EXPECT_EQ(s.h, 64);
    EXPECT_EQ(s.sx_sd, 0) << "wider than 512";
    EXPECT_EQ(s.SM, "4扫");
    EXPECT_EQ(s.ZL, "8列上折1次") << "the scan handler leaves the fold beside it";
    EXPECT_EQ(p.ComboBox8.currentText(), "8列上折1次");
    EXPECT_EQ((std::vector<std::string>{s.RG, s.SN, s.DPL, s.SC, s.SJ, s.JX}),
              (std::vector<std::string>{"R+G", "低", "5M", "低", "高", "镜像"}));
    // 4扫 with 8列上折1次 shows the picture 4_3.
    EXPECT_EQ(Picture(), "4_3");
    // 脱机+双色 with QM-2C gives 28 effects, where QM-D gave 14.
    EXPECT_EQ(main().ComboBox4.count(), 28);

    // A card at 16扫 leaves the fold box as it was until the scan handler.
    show(p.ComboBox7, "16扫");
    pages().ComboBox7Change();
    EXPECT_EQ(p.ComboBox8.currentText(), "直行");
    EXPECT_EQ(s.ZL, "直行");
}

TEST_F(ScreenBasicTest, FoundCardsArePickedNeverTyped) {
    SelectScreen(0);
    QComboBox& cards = pages().ComboBox52;
    cards.addItems({"00:11:22:33:44:55", "00:11:22:33:44:66"});
    cards.setCurrentIndex(1);
    cards.setFocus();
    // No line edit, so typed keys can only search the items, and the key filter drops letters.
    ASSERT_EQ(cards.lineEdit(), nullptr) << "no text of its own";
    Type(cards, "0zz9");  // a typed "0" would look for the first card
    EXPECT_EQ(cards.currentText(), "00:11:22:33:44:66");
    QTest::keyClick(&cards, Qt::Key_Up);
    EXPECT_EQ(cards.currentText(), "00:11:22:33:44:55");
    char16_t key = u'a';
    pages().ComboBox52KeyPress(key);
    EXPECT_EQ(key, 0);
}

TEST_F(ScreenBasicTest, WarningFollowsTheWidthAndClearsWhenEncodable) {
    SelectScreen(0);
    // A width of 12 is kept but warned; 16 clears the warning.
    Retype(pages().Edit12, "12");
    EXPECT_EQ(pages().FormatWarning.text(), "屏幕宽度必须是8的倍数!");
    Retype(pages().Edit12, "16");
    EXPECT_EQ(pages().FormatWarning.text(), "");
    // A typed model is one of the list; a file's is read as it is.
    doc().Edit(doc().Screen(0), core::fields::kSettings,
               [](core::DocumentNode& n) { n.Screen()->Type = "QM-X"; });
    EXPECT_EQ(pages().FormatWarning.text(), "不支持的控制卡型号“QM-X”!");
    Pick(pages().ComboBox53, "同步+单色");
    EXPECT_EQ(pages().FormatWarning.text(), "") << "frames encode an unknown model plainly";
}

TEST_F(ScreenBasicTest, OpeningAProjectChoosesTheEffectListsOfTheScreenRead) {
    screen().MS = "脱机+单色";
    screen().Type = "QM-D";
    const std::string xml = (Dir() / "p.qm").string();
    dialogs->fileAnswers = {{xml}};
    // N4Click, given the path, writes the project that N3Click then opens after the Ok reply.
    main().N4Click();
    // Both lists are emptied, so only the open can refill them with the 14 effects of the QM-D
    // offline screen it reads.
    main().ComboBox4.clear();
    main().ComboBox18.clear();
    dialogs->fileAnswers = {{xml}};
    dialogs->replies = {platform::Reply::Ok};
    main().N3Click();
    EXPECT_EQ(main().ComboBox4.count(), 14);
    EXPECT_EQ(main().ComboBox18.count(), 14);
}

// The pages are a view of their screen: whatever path edits it, the pages
// show it at once, and nobody has to run the hub's fill for that.
// A new model or size keeps the screen's programs and windows whole in the
// user's own step: the model decides the border margin without touching the
// border the user drew, and a new size places the windows.
TEST_F(ScreenBasicTest, AModelOrSizeTheUserGivesKeepsTheProgramsAndWindowsWhole) {
    core::DocumentNode& screenNode = doc().Screen(0);
    // A QM-E screen of 256×64 carrying a bordered program and a window 8,8 240×48 inside it.
    doc().Edit(screenNode, core::fields::kSettings, [](core::DocumentNode& n) {
        n.Screen()->Type = "QM-E";
        n.Screen()->w = 256;
        n.Screen()->h = 64;
    });
    core::Prgrm bordered = core::NewProgram();
    bordered.bk = "顺时针";
    bordered.rim_w = 24;
    bordered.rim_h = 8;
    core::DocumentNode& program = doc().AddProgram(screenNode, bordered);
    auto made = core::NewWindow(core::WindowCommand::StaticText, screen());
    made->x = 8;
    made->y = 8;
    made->w = 240;
    made->h = 48;
    const core::Neir& window = *doc().AddWindow(program, std::move(made)).Window();
    SelectScreen(0);
    // Clearing the modified mark means the check below shows the model pick itself changed the
    // document.
    doc().MarkUnmodified();

    // QM-B: the thickness becomes 0 while rim_h stays 8, and the window keeps its rectangle.
    Pick(pages().ComboBox56, "QM-B");
    EXPECT_EQ(core::BorderThickness(*program.Program(), screen()), 0)
        << "the model draws its own border";
    EXPECT_EQ(program.Program()->rim_h, 8) << "the border the user drew is kept";
    EXPECT_EQ(core::RecordRect(window), (core::WindowRect{8, 8, 240, 48}));
    EXPECT_TRUE(doc().Modified());

    // Back on QM-E, the program record equals the original again.
    Pick(pages().ComboBox56, "QM-E");
    EXPECT_EQ(*program.Program(), bordered) << "the border comes back with the model";
    EXPECT_EQ(core::RecordRect(window), (core::WindowRect{8, 8, 240, 48}));
    pages().Edit12.setFocus();
    pages().Edit12.selectAll();
    Type(pages().Edit12, "128");
    EXPECT_EQ(screen().w, 256) << "no size is taken while it is typed";
    EXPECT_EQ(core::RecordRect(window), (core::WindowRect{8, 8, 240, 48}))
        << "no window moves while the size is being typed";
    // Leaving the box emits editingFinished, emitted here directly. The window keeps 8 at each
    // side: 128 − 8 − 8 gives 112, as 256 − 8 − 8 gave 240.
    emit pages().Edit12.editingFinished();  // the box left
    EXPECT_EQ(screen().w, 128);
    EXPECT_EQ(core::RecordRect(window), (core::WindowRect{8, 8, 112, 48}));
    const core::PreviewImage& image = doc().Pictures().Window(window);
    EXPECT_EQ(image.picture.Width(), 112) << "the picture follows the window";
}

TEST_F(ScreenBasicTest, EditsOfTheScreenFromElsewhereShowWithoutAFill) {
    main().N22Click();
    SelectScreen(0);
    core::DocumentNode& node = doc().Screen(0);
    // hubFills.screen counts hub fills. An unchanged count at the end shows the pages followed the
    // edits by themselves.
    const int fills = main().hubFills.screen;
    ui::ScreenPages& p = pages();

    // A document Edit with a field tag is what the bound pages hear.
    doc().Edit(node, core::fields::kName, [](core::DocumentNode& n) { n.Screen()->Name = "大厅"; });
    EXPECT_EQ(p.Edit8.text(), "大厅") << "a rename in the tree";
    doc().Edit(node, core::fields::kSettings, [](core::DocumentNode& n) {
        n.Screen()->SM = "16扫";
        n.Screen()->ZL = "直行";
        n.Screen()->Type = "QM-B";
    });
    EXPECT_EQ(p.ComboBox7.currentText(), "16扫");
    EXPECT_EQ(p.ComboBox8.currentText(), "直行");
    EXPECT_EQ(p.ComboBox56.currentText(), "QM-B");
    EXPECT_EQ(Picture(), "16_1") << "the illustration follows a scan changed elsewhere";
    // A width of 12 set through the document is shown as it is, with the warning.
    doc().Edit(node, core::fields::kGeometry, [](core::DocumentNode& n) { n.Screen()->w = 12; });
    EXPECT_EQ(p.Edit12.text(), "12");
    EXPECT_EQ(p.FormatWarning.text(), "屏幕宽度必须是8的倍数!") << "the warning follows too";

    // Typed on the link page: the bound card shows on "基本" as it is typed.
    QLineEdit& card = main().settingsPages->link.Edit15;
    // Each key typed on the link page writes BD at once, and 基本's Edit22 follows.
    card.setFocus();
    card.selectAll();
    Type(card, "AB");
    EXPECT_EQ(screen().BD, "AB");
    EXPECT_EQ(p.Edit22.text(), "AB");

    // Another screen's edit leaves the pages alone.
    doc().Edit(doc().Screen(1), core::fields::kAll, [](core::DocumentNode& n) {
        n.Screen()->Name = "other";
        n.Screen()->MS = "同步+双色";
    });
    EXPECT_EQ(p.Edit8.text(), "大厅");
    EXPECT_EQ(p.ComboBox53.currentText(), "脱机+单色");
    EXPECT_EQ(main().hubFills.screen, fills) << "nothing ran the hub's fill";

    // Typing keeps the cursor: the page's own write does not fill it again.
    p.Edit8.setFocus();
    // With the cursor at 1, typing x gives 大x厅. A refilled text would move the cursor, so a cursor
    // at 2 shows the page did not fill itself again.
    p.Edit8.setCursorPosition(1);
    Type(p.Edit8, "x");
    EXPECT_EQ(screen().Name, "大x厅");
    EXPECT_EQ(p.Edit8.cursorPosition(), 2);
}

// The effect lists, the export dialog, the model picture, the program page's
// border box and the warning hear the current screen's mode and model, so a
// change through the document (not through the mode or model box) reaches them.
TEST_F(ScreenBasicTest, ModeAndModelChangedThroughTheDocumentReachTheirFollowers) {
    QImage picture(220, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString((Dir() / "QM-E.jpg").string())));
    SelectScreen(0);
    core::DocumentNode& node = doc().Screen(0);
    // Changes the mode and model of one node in a single kSettings edit.
    const auto edit = [&](core::DocumentNode& target, const char* mode, const char* model) {
        doc().Edit(target, core::fields::kSettings, [&](core::DocumentNode& n) {
            n.Screen()->MS = mode;
            n.Screen()->Type = model;
        });
    };
    // Each case gives the effect count, whether ComboBox85 shows, whether Form5's ComboBox1 is
    // enabled, and the warning.
    const struct {
        const char* mode;
        const char* model;
        int effects;
        bool fixedBorder;
        bool sdCard;
        const char* warning;
    } cases[] = {
        {"同步+双色", "QM-B", 50, true, true, ""},
        {"脱机+双色", "QM-D", 14, false, false, ""},
        {"脱机+单色", "QM-A", 28, true, true, ""},
        {"脱机+单色", "QM-X", 28, false, false, "不支持的控制卡型号“QM-X”!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.model);
        edit(node, c.mode, c.model);
        EXPECT_EQ(main().ComboBox4.count(), c.effects);
        EXPECT_EQ(main().ComboBox18.count(), c.effects);
        EXPECT_EQ(main().programPage.ComboBox85.isHidden(), !c.fixedBorder);
        EXPECT_EQ(main().programPage.ComboBox96.isHidden(), c.fixedBorder);
        EXPECT_EQ(ui::Form5->ComboBox1->isEnabled(), c.sdCard);
        EXPECT_EQ(ui::Form5->Button3->isEnabled(), !c.sdCard);
        EXPECT_EQ(pages().FormatWarning.text(), QString::fromUtf8(c.warning));
        EXPECT_EQ(pages().ComboBox53.currentText(), QString::fromUtf8(c.mode));
        EXPECT_FALSE(ui::Form11->isVisible()) << "no picture beside the program";
    }
    // QM-E, with its picture, shows Form11. A later edit that changes only the mode keeps the
    // model, so nothing pops up again.
    edit(node, "脱机+单色", "QM-E");
    EXPECT_TRUE(ui::Form11->isVisible()) << "the new model's picture";
    ui::Form11->hide();
    edit(node, "同步+单色", "QM-E");
    EXPECT_FALSE(ui::Form11->isVisible()) << "a mode change keeps the model";

    // A screen that is not current changes nothing that follows the current one.
    main().N22Click();
    EXPECT_EQ(main().ComboBox4.count(), 28) << "the new current screen's list";
    EXPECT_FALSE(ui::Form11->isVisible()) << "a screen becoming current shows no picture";
    edit(node, "同步+双色", "QM-E");
    EXPECT_EQ(main().ComboBox4.count(), 28);
    EXPECT_FALSE(ui::Form11->isVisible());
}

TEST_F(ScreenBasicTest, RampWindowIsNeverShownAndStepsOnItsTimer) {
    // Form10 is never shown. FormClick starts Timer1 at 500 ms, and each tick adds one to Step and
    // shows it as the title. A second click stops the timer and resets Step to 0.
    ui::TForm10& ramp = *ui::Form10;
    EXPECT_FALSE(ramp.isVisible());
    EXPECT_EQ(ramp.windowTitle(), "Form10");
    EXPECT_EQ(ramp.geometry(), QRect(188, 135, 210, 164));
    EXPECT_FALSE(ramp.Timer1.isActive());
    ramp.FormClick();
    EXPECT_TRUE(ramp.Timer1.isActive());
    EXPECT_EQ(ramp.Timer1.interval(), 500);
    ramp.Timer1Timer();
    ramp.Timer1Timer();
    EXPECT_EQ(ramp.Step(), 2);
    EXPECT_EQ(ramp.windowTitle(), "2");
    ramp.FormClick();
    EXPECT_FALSE(ramp.Timer1.isActive());
    EXPECT_EQ(ramp.Step(), 0);
}

}  // namespace
