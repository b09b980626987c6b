// The screen pages "帧速率", "亮度", "通讯" and "开关机" and the settings
// password, driven through the real widgets: what is typed lands in the bound
// screen and nowhere else.
#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QTreeView>
#include <fstream>

#include "app_support.h"
#include "core/project_document.h"
#include "core/new_window.h"
#include "core/project_json.h"
#include "core/project_whole.h"
#include "encode/card_settings.h"
#include "render/wiring_rules.h"
#include "ui/forms.h"

namespace {

using core::DocumentNode;
using core::Scrn;

// Each test gets a fresh fixture: a settings file written into Dir(), new forms built, the dialog
// log emptied and the main window shown. Dir() and dialogs come from StartUpFixture.
class ScreenSettingsPagesTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    // The settings file is written before the forms exist, so the code checks find it from the
    // first test step on.
    ScreenSettingsPagesTest() {
        // Each level lists its codes separated by commas. The tests unlock with the first level-1
        // code and use the last level-2 code to reach 加载设置.
        std::ofstream(Dir() / "vorlenta.ini")
            << "[settings_password]\nlevel1=Q7v,8Pq\nlevel2=w9K,Zx4,Vb3,Kq9\n";
        ui::StartUpOptions options;
        // The only pcap library offered is a path that cannot load, so no test depends on a
        // capture library being installed on the machine.
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        // Whatever startup logged is dropped, so the tests that expect an empty log or compare
        // Messages() exactly count only their own dialogs.
        dialogs->messages.clear();
        // Qt gives focus only to visible widgets, so the key-driven steps in every test need the
        // window shown.
        main().show();
    }
    ~ScreenSettingsPagesTest() override { forms_.reset(); }

    ui::TForm1& main() { return forms_->Main(); }
    ui::ScreenSettingsPages& pages() { return *main().settingsPages; }
    // The program-wide document, the same one the forms edit.
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    // The Scrn of the i-th screen node. The tests use the same index for Select and for the
    // Records() array.
    Scrn& screen(size_t i) { return *doc().Screen(i).Screen(); }

    // Makes the top-level row {screenIndex} current in the tree view. The pages then bind to that
    // screen, as every later check expects.
    void Select(int screenIndex) {
        main().tree.TreeView1.setCurrentIndex(
            testsupport::TreeIndex(main().tree.TreeView1, {screenIndex}));
    }
    // N22Click adds a second screen to the one the fixture starts with. Select(0) then binds the
    // pages back to the first, whichever screen the add left selected.
    void AddScreenAndSelectFirst() {
        main().N22Click();
        Select(0);
    }
    // The project's records as JSON, secrets in the clear.
    QJsonArray Records() { return core::ProjectToJson(doc().Tree(), core::Secrets::Clear); }
    // The records with one field of one screen set as `expected`.
    static QJsonArray With(QJsonArray records, int screenIndex, const char* field,
                           const QJsonValue& value) {
        // toObject returns copies, so the inner record and then the outer screen object are each
        // written back. Without the two stores below, the returned array would equal the input. A
        // field not yet in the record is added, which makes the comparison fail.
        QJsonObject screen = records[screenIndex].toObject();
        QJsonObject record = screen["screen"].toObject();
        record[field] = value;
        screen["screen"] = record;
        records[screenIndex] = screen;
        return records;
    }
    // Replaces a box's or edit's text as typing does.
    static void Type(QWidget* box, const QString& text) {
        // For an editable combo the keys go to its line edit. That edit gets focus too.
        if (auto* combo = qobject_cast<QComboBox*>(box)) box = combo->lineEdit();
        box->setFocus();
        // Ctrl+A selects everything, so the keys that follow replace the old text instead of
        // adding to it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        // An empty text is typed as one Backspace over the selection, leaving the box empty.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, text);
    }
    // The same, and the box finished with Enter.
    static void TypeAndFinish(QWidget* box, const QString& text) {
        Type(box, text);
        // The combo is resolved again because Type took its own copy of the pointer.
        if (auto* combo = qobject_cast<QComboBox*>(box)) box = combo->lineEdit();
        // Return finishes the edit. The integer combos convert only the finished text, as
        // IntegerBoxesRefuseWhatIsNoNumberAndKeepTheField shows.
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The settings code entered, as those who may change the settings do.
    void Unlock() {
        // The code is set directly rather than typed, then 进入 (BitBtn4) is clicked.
        ui::PasswordPanel& password = pages().password;
        password.MaskEdit4.setText("Q7v");
        password.BitBtn4.click();
        // An ASSERT inside a helper returns only from the helper. A failure is still recorded, but
        // the calling test runs on.
        ASSERT_TRUE(password.Panel15.isHidden());
    }
    // The texts of the logged dialogs in the order they were shown, so a test can compare the
    // exact sequence.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& message : dialogs->messages) texts.push_back(message.text);
        return texts;
    }

    // Owns every form. It is built in the constructor, after the settings file.
    std::unique_ptr<ui::Forms> forms_;
};

// Guards the field names the other tests pass to With(): a misspelt name would otherwise show only
// as a hard-to-read JSON mismatch.
TEST_F(ScreenSettingsPagesTest, RecordsJsonNamesTheFieldsTheTestsChange) {
    const QJsonObject record = Records()[0].toObject()["screen"].toObject();
    for (const char* field : {"IP", "TS", "TSMM", "LD_1_K", "kg_en", "tj_sd", "BTL"})
        EXPECT_TRUE(record.contains(field)) << field;
}

TEST_F(ScreenSettingsPagesTest, TypedValuesLandInTheBoundScreenOnly) {
    // Unlocking comes first; until then the covered controls write nothing.
    Unlock();
    AddScreenAndSelectFirst();
    ui::LinkPage& link = pages().link;
    link.RadioButton19.click();  // every link edit usable
    // The click writes its mode into the bound screen, so the comparisons below start from TS
    // "KNW".
    ASSERT_EQ(screen(0).TS, "KNW");

    // Each case gives a control, the text typed, the JSON field and the value stored. Numeric
    // fields store JSON numbers: "99" typed in ComboBox59 becomes LD_1_Z 99.
    const struct {
        QWidget* control;
        const char* text;
        const char* field;
        QJsonValue stored;
    } cases[] = {
        {&link.Edit14, "10.0.0.7", "IP", "10.0.0.7"},
        {&link.Edit15, "00:11:22:33:44:55", "BD", "00:11:22:33:44:55"},
        {&link.Edit21, "aa-bb", "BDMAC", "aa-bb"},  // a MAC not yet whole, as typed
        {&link.Edit9, "pw12", "TSMM", "pw12"},
        {&link.Edit23, "02abcdef0077", "WGMAC", "02abcdef0077"},
        {&link.Edit24, "8.8.8.8", "DNS", "8.8.8.8"},
        {&link.Edit25, "user", "USER", "user"},
        {&link.Edit26, "secret", "USER_MM", "secret"},
        {&pages().brightness.ComboBox59, "99", "LD_1_Z", 99},
        {&pages().brightness.ComboBox68, "7", "LD_4_Z", 7},
        {&pages().power.ComboBox70, "99", "kg_1_g", 99},
        {&pages().power.ComboBox81, "6", "kg_7_k", 6},
    };
    // Each case compares the whole project before and after. A stray write to any other field, or
    // to the second screen, fails it.
    for (const auto& c : cases) {
        // The boxes are enabled by their modes; enable them as a user would.
        pages().brightness.RadioButton12.click();
        // CheckBox15 toggles, so it is clicked only while unchecked. A second click would turn the
        // hour boxes off again.
        if (!pages().power.CheckBox15.isChecked()) pages().power.CheckBox15.click();
        // Taken after the enabling clicks, so the LD_SD and kg_en writes they make are not counted
        // against the typed field.
        const QJsonArray before = Records();
        TypeAndFinish(c.control, QString::fromUtf8(c.text));
        EXPECT_EQ(Records(), With(before, 0, c.field, c.stored)) << c.field;
    }
    // None of these values draws a dialog.
    EXPECT_TRUE(dialogs->messages.empty());
}

// The MAC boxes take, as typed or pasted, only what is or can still become a
// MAC as every reader reads one; what never can never reaches the record.
TEST_F(ScreenSettingsPagesTest, MacBoxesTakeOnlyWhatCanBeAMac) {
    // The cases run in order on the same box. The last case leaves "02:AB:CD:EF:00:77", which the
    // paste check and the field checks below expect.
    Unlock();
    AddScreenAndSelectFirst();
    ui::LinkPage& link = pages().link;
    link.RadioButton19.click();  // every link edit usable
    const struct {
        const char* typed;
        const char* shown;  // what the box holds after the keys
    } cases[] = {
        {"02:ab:CD:ef:00:77", "02:ab:CD:ef:00:77"},
        {"02ABCDEF0077", "02ABCDEF0077"},
        {"02-AB-CD", "02-AB-CD"},           // not yet whole: stays as typed
        {"0G2:AB", "02:AB"},                // no G in a MAC
        {"02::AB", "02:AB"},                // one separator between pairs
        {"02ABCDEF00778", "02ABCDEF0077"},  // six pairs at most
        {"02:AB:CD:EF:00:77:", "02:AB:CD:EF:00:77"},
    };
    // Edit15, Edit21 and Edit23 are the BD, BDMAC and WGMAC edits, going by the cases in
    // TypedValuesLandInTheBoundScreenOnly.
    for (QLineEdit* edit : {&link.Edit15, &link.Edit21, &link.Edit23}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(edit->objectName().toStdString() + " " + c.typed);
            // Type replaces the whole text, so each case starts from an empty box. For "0G2:AB"
            // the G key is refused and the box shows "02:AB".
            Type(edit, QString::fromUtf8(c.typed));
            EXPECT_EQ(edit->text().toStdString(), c.shown);
        }
        // A paste that can never be a MAC leaves the box as it was.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        edit->insert("not a mac");
        EXPECT_EQ(edit->text().toStdString(), "02:AB:CD:EF:00:77");
    }
    // These edits write on each key without Enter, so each field holds the last accepted text,
    // with the trailing colon dropped.
    EXPECT_EQ(screen(0).BD, "02:AB:CD:EF:00:77");
    EXPECT_EQ(screen(0).BDMAC, "02:AB:CD:EF:00:77");
    EXPECT_EQ(screen(0).WGMAC, "02:AB:CD:EF:00:77");
}

TEST_F(ScreenSettingsPagesTest, IntegerBoxesRefuseWhatIsNoNumberAndKeepTheField) {
    Unlock();
    // Only the fixture's single screen is used here.
    Select(0);
    pages().brightness.RadioButton12.click();
    pages().power.CheckBox15.click();
    // Set directly, outside any document edit, and captured in `before`. A refused box must leave
    // these numbers in place.
    screen(0).LD_1_K = 6;
    screen(0).kg_1_k = 8;
    const QJsonArray before = Records();
    // "" finished with Return draws the first message, and nothing is stored.
    TypeAndFinish(&pages().brightness.ComboBox57, "");
    // "7x" passes through "7" while typing. Only the finished whole is converted, so it is
    // refused.
    TypeAndFinish(&pages().power.ComboBox69, "7x");
    // The finished text is converted whole: "7" on the way is no value.
    EXPECT_EQ(Records(), before);
    // The messages come in the order the boxes were finished.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"“”不是有效的整数值", "“7x”不是有效的整数值"}));
    EXPECT_EQ(screen(0).kg_1_k, 8);
    EXPECT_EQ(screen(0).LD_1_K, 6);

    // The hidden baud box, run as the settings read runs it.
    pages().link.ComboBox14.setEditText("abc");
    // The change handler is called directly, as the settings read calls it. "abc" is refused and
    // BTL stays at 9600; "115200" below is stored.
    pages().link.ComboBox14Change();
    EXPECT_EQ(screen(0).BTL, 9600);
    EXPECT_EQ(Messages().back(), "“abc”不是有效的整数值");
    pages().link.ComboBox14.setEditText("115200");
    pages().link.ComboBox14Change();
    EXPECT_EQ(screen(0).BTL, 115200);
}

TEST_F(ScreenSettingsPagesTest, ModesSwitchTheirControlsAndKeepTheValues) {
    Unlock();
    Select(0);
    ui::BrightnessPage& brightness = pages().brightness;
    // Set directly while the trackbar mode is off. It must outlive both mode switches.
    screen(0).LD_2_J = 11;
    // RadioButton12 stores LD_SD 1, disables TrackBar4 and enables the period boxes. RadioButton11
    // reverses all three.
    brightness.RadioButton12.click();
    EXPECT_EQ(screen(0).LD_SD, 1);
    EXPECT_FALSE(brightness.TrackBar4.isEnabled());
    for (QComboBox* box : brightness.Periods()) EXPECT_TRUE(box->isEnabled());
    brightness.RadioButton11.click();
    EXPECT_EQ(screen(0).LD_SD, 0);
    EXPECT_TRUE(brightness.TrackBar4.isEnabled());
    for (QComboBox* box : brightness.Periods()) EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(screen(0).LD_2_J, 11);

    ui::PowerPage& power = pages().power;
    // The screen starts with kg_en 0, so this first click turns the hour boxes on.
    power.CheckBox15.click();
    EXPECT_EQ(screen(0).kg_en, 1);
    for (QComboBox* box : power.Hours()) EXPECT_TRUE(box->isEnabled());
    // Set while the hours are usable, then checked after they are switched off.
    screen(0).kg_5_k = 4;
    power.CheckBox15.click();
    EXPECT_EQ(screen(0).kg_en, 0);
    for (QComboBox* box : power.Hours()) EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(screen(0).kg_5_k, 4);

    ui::LinkPage& link = pages().link;
    link.RadioButton2.click();
    EXPECT_EQ(screen(0).TS, "MAC");
    // In MAC mode only Edits()[1] and Edits()[2] are usable. The order is the one Edits() returns.
    const std::array<bool, 8> mac = {false, true, true, false, false, false, false, false};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(link.Edits()[i]->isEnabled(), mac[i]) << i;
    // RadioButton1 stores TS "IP" and enables the IP edit and Edit9, but not Edit15.
    link.RadioButton1.click();
    EXPECT_EQ(screen(0).TS, "IP");
    EXPECT_TRUE(link.Edit14.isEnabled());
    EXPECT_TRUE(link.Edit9.isEnabled());
    EXPECT_FALSE(link.Edit15.isEnabled());
}

TEST_F(ScreenSettingsPagesTest, SlidersStoreTheirPositions) {
    Unlock();
    Select(0);
    ui::FrameRatePage& rates = pages().frameRate;
    for (QSlider* slider : {&rates.TrackBar1, &rates.TrackBar2, &rates.TrackBar3}) {
        // End moves a slider to its maximum, and each key stores at once. TrackBar1 and TrackBar2
        // reach 50, TrackBar3 reaches 100 (its maximum, as ItemListsAndCaptions checks).
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_End);
    }
    EXPECT_EQ(screen(0).tj_sd, 50);
    EXPECT_EQ(screen(0).tb_sd, 50);
    EXPECT_EQ(screen(0).sx_sd, 100);
    pages().brightness.TrackBar4.setFocus();
    QTest::keyClick(&pages().brightness.TrackBar4, Qt::Key_End);
    EXPECT_EQ(screen(0).LD_SD_Z, 16);
    // TrackBar4 goes from 16 to 15 with one Left key, one step per key.
    QTest::keyClick(&pages().brightness.TrackBar4, Qt::Key_Left);
    EXPECT_EQ(screen(0).LD_SD_Z, 15);
}

TEST_F(ScreenSettingsPagesTest, SelectingShowsTheScreenAndChangesNoRecord) {
    Unlock();
    AddScreenAndSelectFirst();
    // One kSettings edit sets the second screen's link, frame-rate, brightness, power and serial
    // values together.
    doc().Edit(doc().Screen(1), core::fields::kSettings, [](DocumentNode& n) {
        Scrn& s = *n.Screen();
        s.TS = "IP";
        s.IP = "192.168.0.20";
        s.TSMM = "abc";
        s.tj_sd = 12;
        s.sx_sd = 70;
        s.LD_SD = 1;
        s.LD_SD_Z = 3;
        s.LD_3_Z = 17;
        s.kg_en = 1;
        s.kg_7_g = 21;
        s.BTL = 4800;
        s.COM = "COM4";
    });
    const QJsonArray before = Records();
    // Switching between the screens fills the widgets from each one in turn. Any change handler
    // that echoed those fills back into the document would alter the records.
    Select(1);
    Select(0);
    Select(1);
    EXPECT_EQ(Records(), before);
    ui::ScreenSettingsPages& p = pages();
    EXPECT_TRUE(p.link.RadioButton1.isChecked());
    EXPECT_EQ(p.link.Edit14.text(), "192.168.0.20");
    EXPECT_EQ(p.link.Edit9.text(), "abc");
    // Both password edits mask their text.
    EXPECT_EQ(p.link.Edit9.echoMode(), QLineEdit::Password);
    EXPECT_EQ(p.link.Edit26.echoMode(), QLineEdit::Password);
    EXPECT_FALSE(p.link.Edit15.isEnabled());
    EXPECT_EQ(p.link.ComboBox13.currentText(), "COM4");
    EXPECT_EQ(p.link.ComboBox14.currentText(), "4800");
    // ComboBox13 and TS_DL are hidden, yet they still show the COM and BTL values above.
    EXPECT_TRUE(p.link.ComboBox13.isHidden());
    EXPECT_TRUE(p.link.TS_DL.isHidden());
    EXPECT_EQ(p.frameRate.TrackBar1.value(), 12);
    EXPECT_EQ(p.frameRate.TrackBar3.value(), 70);
    EXPECT_TRUE(p.brightness.RadioButton12.isChecked());
    EXPECT_FALSE(p.brightness.TrackBar4.isEnabled());
    // ComboBox65 shows LD_3_Z, and ComboBox82 below shows kg_7_g.
    EXPECT_EQ(p.brightness.ComboBox65.currentText(), "17");
    EXPECT_TRUE(p.power.CheckBox15.isChecked());
    EXPECT_EQ(p.power.ComboBox82.currentText(), "21");
    EXPECT_TRUE(p.power.ComboBox82.isEnabled());

    // The first screen (MAC link) after the second.
    Select(0);
    EXPECT_TRUE(p.link.RadioButton2.isChecked());
    EXPECT_FALSE(p.link.Edit14.isEnabled());
    EXPECT_TRUE(p.brightness.RadioButton11.isChecked());
    EXPECT_FALSE(p.power.ComboBox82.isEnabled());
    EXPECT_EQ(Records(), before);

    // A card MAC typed on 通讯 is the bound card 基本 shows.
    Type(&p.link.Edit15, "01:02:03:04:05:06");
    EXPECT_EQ(screen(0).BD, "01:02:03:04:05:06");
    EXPECT_EQ(screen(1).BD,
              before[1].toObject()["screen"].toObject()["BD"].toString().toStdString());
}

TEST_F(ScreenSettingsPagesTest, PagesShowChangesOfTheirScreenMadeElsewhereWithoutAFill) {
    Unlock();
    AddScreenAndSelectFirst();
    ui::ScreenSettingsPages& p = pages();
    // The hub fill count is taken after setup, so only fills caused by the steps below would raise
    // it.
    const int fills = main().hubFills.screen;
    // The document directly.
    doc().Edit(doc().Screen(0), core::fields::kSettings, [](DocumentNode& n) {
        Scrn& s = *n.Screen();
        s.TS = "IP";
        s.IP = "192.168.0.20";
        s.tj_sd = 12;
        s.sx_sd = 30;
        s.LD_SD = 1;
        s.LD_3_Z = 17;
        s.kg_en = 1;
        s.kg_7_g = 21;
    });
    EXPECT_TRUE(p.link.RadioButton1.isChecked());
    EXPECT_TRUE(p.link.Edit14.isEnabled());
    EXPECT_EQ(p.link.Edit14.text(), "192.168.0.20");
    EXPECT_EQ(p.frameRate.TrackBar1.value(), 12);
    EXPECT_EQ(p.frameRate.TrackBar3.value(), 30);
    EXPECT_TRUE(p.brightness.RadioButton12.isChecked());
    EXPECT_TRUE(p.brightness.ComboBox65.isEnabled());
    EXPECT_EQ(p.brightness.ComboBox65.currentText(), "17");
    EXPECT_TRUE(p.power.CheckBox15.isChecked());
    EXPECT_EQ(p.power.ComboBox82.currentText(), "21");
    EXPECT_TRUE(p.power.ComboBox82.isEnabled());

    // Another screen's change is not theirs.
    doc().Edit(doc().Screen(1), core::fields::kSettings,
               [](DocumentNode& n) { n.Screen()->IP = "10.9.9.9"; });
    EXPECT_EQ(p.link.Edit14.text(), "192.168.0.20");

    // The width typed on 基本 resets the refresh of a wide screen on 帧速率.
    TypeAndFinish(&main().screenPages.Edit12, "640");
    EXPECT_EQ(screen(0).sx_sd, 0);
    EXPECT_EQ(p.frameRate.TrackBar3.value(), 0);

    // A second view of the same screen hears what is typed on the first; the
    // first keeps what is being typed.
    QWidget elsewhere;
    ui::FrameRatePage other(elsewhere, doc());
    other.Bind(doc().Screen(0));
    p.frameRate.TrackBar2.setFocus();
    QTest::keyClick(&p.frameRate.TrackBar2, Qt::Key_End);
    EXPECT_EQ(screen(0).tb_sd, 50);
    EXPECT_EQ(other.TrackBar2.value(), 50);
    // The partial "10.0.0." is stored as typed. The page hearing its own write must neither
    // replace the text nor move the cursor from 7, the length of the text.
    Type(&p.link.Edit14, "10.0.0.");
    EXPECT_EQ(p.link.Edit14.text(), "10.0.0.");
    EXPECT_EQ(p.link.Edit14.cursorPosition(), 7);
    // Every page update above came from the document, never from a hub fill.
    EXPECT_EQ(main().hubFills.screen, fills) << "no page was filled by the hub";
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ScreenSettingsPagesTest, ItemListsAndCaptions) {
    ui::ScreenSettingsPages& p = pages();
    EXPECT_EQ(p.brightness.ComboBox57.count(), 25);
    EXPECT_EQ(p.brightness.ComboBox59.count(), 20);
    EXPECT_EQ(p.power.ComboBox69.count(), 24);
    EXPECT_EQ(p.link.ComboBox14.itemText(3), "115200");
    EXPECT_EQ(p.link.ComboBox13.itemText(9), "COM10");
    EXPECT_TRUE(p.power.ComboBox69.isEditable());
    EXPECT_EQ(p.frameRate.TrackBar3.maximum(), 100);
    EXPECT_EQ(p.brightness.TrackBar4.maximum(), 16);
    EXPECT_EQ(p.link.RadioButton19.text(), "跨内网");
    EXPECT_EQ(p.power.CheckBox15.text(), "使用定时开关");
    EXPECT_EQ(p.Button3.text(), "寻找控制卡");
    EXPECT_EQ(p.Button23.text(), "读取设置");
    EXPECT_EQ(p.Button24.text(), "加载设置");
    EXPECT_EQ(p.ProgressBar1.maximum(), 50);
    EXPECT_TRUE(p.ProgressBar1.isHidden());
    // These widgets are looked up by object name: findChild here, InstallCommand for commands.
    // Each must carry its name.
    for (const char* name : {"BitBtn1", "Button1", "TS_DL", "Panel15", "MaskEdit4", "BitBtn4",
                             "TrackBar2", "RadioButton11", "Edit26", "ComboBox82"})
        EXPECT_NE(main().findChild<QWidget*>(name), nullptr) << name;
}

TEST_F(ScreenSettingsPagesTest, PasswordLevelsUnlockWhatTheirTableSays) {
    Select(0);
    ui::ScreenSettingsPages& p = pages();
    ui::MainMenu& menu = main().menu;
    // The panel starts locked, with a masked entry box. 寻找控制卡 and 读取设置 stay usable, and 加载设置 does
    // not.
    EXPECT_FALSE(p.password.Panel15.isHidden());
    EXPECT_EQ(p.password.MaskEdit4.echoMode(), QLineEdit::Password);
    EXPECT_EQ(p.password.MaskEdit4.placeholderText(), "输入密码");
    EXPECT_TRUE(p.Button3.isEnabled());
    EXPECT_TRUE(p.Button23.isEnabled());
    EXPECT_FALSE(p.Button24.isEnabled());
    // A command installed while locked stays disabled.
    ASSERT_TRUE(main().InstallCommand("ToolButton13", [] {}));
    ASSERT_TRUE(main().InstallCommand("N25", [] {}));
    EXPECT_FALSE(menu.ToolButton13->isEnabled());
    EXPECT_FALSE(menu.N25->isEnabled());
    EXPECT_FALSE(pages().password.SettingsUnlocked());

    // Wrong codes change nothing; a code typed is not yet applied.
    for (const char* wrong : {"q7v", "Q7v ", "Q7"}) {
        Type(&p.password.MaskEdit4, wrong);
        p.password.BitBtn4.click();
        EXPECT_FALSE(p.password.Panel15.isHidden()) << wrong;
    }
    Type(&p.password.MaskEdit4, "Q7v");
    EXPECT_FALSE(pages().password.SettingsUnlocked())
        << "typing the last character applies nothing";
    // Leaving the box with Tab checks nothing. Only Return in the box or the 进入 button checks.
    QTest::keyClick(&p.password.MaskEdit4, Qt::Key_Tab);
    EXPECT_FALSE(pages().password.SettingsUnlocked()) << "only Enter or 进入 checks";
    p.password.BitBtn4.click();
    EXPECT_TRUE(pages().password.SettingsUnlocked());
    EXPECT_TRUE(p.password.Panel15.isHidden());
    for (QAction* item : {menu.N25, menu.N37}) EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(menu.ToolButton13->isEnabled());
    EXPECT_FALSE(p.Button24.isEnabled()) << "加载设置 needs the second level";

    Type(&p.password.MaskEdit4, "Kq9");
    // Return in the code box checks the code just as BitBtn4 does. This level-2 code enables 加载设置.
    QTest::keyClick(&p.password.MaskEdit4, Qt::Key_Return);
    EXPECT_TRUE(p.Button24.isEnabled());
    // A level-1 code afterwards and a wrong one change nothing.
    Type(&p.password.MaskEdit4, "8Pq");
    p.password.BitBtn4.click();
    Type(&p.password.MaskEdit4, "nope");
    p.password.BitBtn4.click();
    EXPECT_TRUE(p.Button24.isEnabled());
    EXPECT_TRUE(menu.N37->isEnabled());
    EXPECT_TRUE(dialogs->messages.empty()) << "a code gives no feedback";
}

// Until a code is entered, no control the panel covers and no wiring preset
// below it changes the screen, by the mouse or by the keys that reach them
// under the panel; the bound card, the card list and the card buttons stay as
// they were. After the code each preset applies its row.
TEST_F(ScreenSettingsPagesTest, TheLockHoldsEveryCoveredControlAndThePresetsUntilTheCode) {
    Select(0);
    // Waiting until the window is exposed lets mouse clicks and focus moves reach real widgets.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    ui::ScreenPages& basic = main().screenPages;
    ui::ScreenSettingsPages& p = pages();
    basic.TabbedNotebook2.setCurrentIndex(0);
    doc().Edit(doc().Screen(0), core::fields::kSettings, [](DocumentNode& n) {
        // Known SM and ZL values, so the preset rows applied later visibly change them.
        n.Screen()->SM = "4扫";
        n.Screen()->ZL = "8列下折3次";
    });
    main().PanelUpdate();
    // Modified() below then reflects only what the clicks and keys did.
    doc().MarkUnmodified();
    const QJsonArray before = Records();

    for (QPushButton* preset : basic.PresetButtons()) {
        EXPECT_FALSE(preset->isEnabled()) << preset->text().toStdString();
        // Each preset is clicked even though disabled, to show that a click does nothing.
        QTest::mouseClick(preset, Qt::LeftButton);
    }
    // From the card list the keys walk the focus chain both ways and type
    // into whatever they reach.
    for (const Qt::Key step : {Qt::Key_Backtab, Qt::Key_Tab}) {
        basic.ComboBox52.setFocus();
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), step);
            QTest::keyClicks(QApplication::focusWidget(), "16");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    }
    EXPECT_EQ(Records(), before);
    EXPECT_FALSE(doc().Modified()) << "no \"*\"";
    EXPECT_TRUE(dialogs->messages.empty());

    // What stays usable under the panel, and what waits for the code.
    EXPECT_TRUE(basic.ComboBox52.isEnabled());
    EXPECT_TRUE(p.Button3.isEnabled());
    EXPECT_TRUE(p.Button23.isEnabled());
    // On page 0 only ComboBox52, its own children and the labels are exempt. Every other child
    // must be disabled.
    for (QWidget* control : basic.Page(0)->findChildren<QWidget*>()) {
        if (control == &basic.ComboBox52 || control->parentWidget() == &basic.ComboBox52 ||
            qobject_cast<QLabel*>(control) != nullptr)
            continue;
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    for (int page = 1; page < basic.TabbedNotebook2.count(); ++page)
        for (QWidget* control : basic.Page(page)->findChildren<QWidget*>())
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Nothing that enables a control on its own lifts the lock.
    basic.Button4.setEnabled(true);
    basic.Page(2)->setEnabled(true);
    EXPECT_FALSE(basic.Button4.isEnabled());
    EXPECT_FALSE(basic.Page(2)->isEnabled());

    Type(&p.password.MaskEdit4, "Q7v");
    p.password.BitBtn4.click();
    ASSERT_TRUE(p.password.Panel15.isHidden());
    const auto buttons = basic.PresetButtons();
    // The preset buttons are in the same order as render::kWiringPresets rows. Each click must
    // store its row's seven columns and show scan and fold in ComboBox7 and ComboBox8.
    for (size_t row = 0; row < buttons.size(); ++row) {
        const render::WiringPreset& preset = render::kWiringPresets[row];
        SCOPED_TRACE(std::string(preset.caption));
        ASSERT_TRUE(buttons[row]->isEnabled());
        QTest::mouseClick(buttons[row], Qt::LeftButton);
        const Scrn& s = screen(0);
        EXPECT_EQ((std::vector<std::string>{s.SN, s.SJ, s.RG, s.SC, s.DPL, s.SM, s.ZL}),
                  (std::vector<std::string>{std::string(preset.oe), std::string(preset.data),
                                            std::string(preset.colourOrder),
                                            std::string(preset.latch), std::string(preset.clock),
                                            std::string(preset.scan), std::string(preset.fold)}));
        EXPECT_EQ(basic.ComboBox7.currentText().toStdString(), preset.scan);
        EXPECT_EQ(basic.ComboBox8.currentText().toStdString(), preset.fold);
    }
    // Applying presets now marks the document modified, unlike every step taken under the lock.
    EXPECT_TRUE(doc().Modified());
    // The pages the code opened are usable, each control as its own page
    // leaves it.
    for (int page = 1; page < basic.TabbedNotebook2.count(); ++page)
        EXPECT_TRUE(basic.Page(page)->isEnabled());
    EXPECT_TRUE(basic.Edit12.isEnabled());
    EXPECT_FALSE(basic.Edit22.isEnabled()) << "the bound card is shown, never typed";
}

TEST_F(ScreenSettingsPagesTest, WithoutTheSettingsFileNoCodeUnlocks) {
    // The file is removed after the forms exist. One code from each level is then tried, and
    // neither lifts the panel nor enables 加载设置.
    std::filesystem::remove(Dir() / "vorlenta.ini");
    Select(0);
    for (const char* code : {"Q7v", "w9K"}) {
        Type(&pages().password.MaskEdit4, code);
        pages().password.BitBtn4.click();
    }
    EXPECT_FALSE(pages().password.SettingsUnlocked());
    EXPECT_FALSE(pages().password.Panel15.isHidden());
    EXPECT_FALSE(pages().Button24.isEnabled());
}

TEST_F(ScreenSettingsPagesTest, ASettingsReadStoresEveryShownValue) {
    Unlock();
    AddScreenAndSelectFirst();
    // Set directly before selecting, so the page shows 3. The read carries no tb_sd, so 3 is what
    // gets stored again.
    screen(1).tb_sd = 3;
    Select(1);
    encode::CardSettings read;
    read.Name = "门口";
    read.Type = "QM-C";
    read.w = 1001;  // stored rounded, as typed into the width box
    read.h = 64;
    read.MS = "脱机+双色";
    read.SM = "8扫";
    read.ZL = "8列上折1次";
    read.RG = "R+G";
    read.JX = "镜像";
    read.SN = "高";
    read.SC = "低";
    read.SJ = "高";
    read.DPL = "4M";
    read.sd_size = "2048";
    read.IP = "192.168.3.4";
    read.tj_sd = 9;
    read.sx_sd = 44;
    read.LD_SD = 1;
    read.LD_SD_Z = 5;
    // The periods are 1, 2, 3 and so on, so LD_1_K is 1 and LD_4_Z, the twelfth entry, is 12.
    for (size_t i = 0; i < read.brightnessPeriods.size(); ++i)
        read.brightnessPeriods[i] = static_cast<int32_t>(i + 1);
    read.kg_en = 1;
    // The hours are 5, 6 and so on, so kg_1_k is 5 and kg_7_g, the fourteenth entry, is 18.
    for (size_t i = 0; i < read.powerHours.size(); ++i)
        read.powerHours[i] = static_cast<int32_t>(i + 5);
    // The first screen's record is captured before the read, to prove the read touches only the
    // screen it is given.
    const QJsonObject first = Records()[0].toObject();
    // The read targets the second screen's node by itself, not through the selection.
    pages().ShowReadSettings(doc().Screen(1), read);

    const Scrn& s = screen(1);
    EXPECT_EQ(s.Name, "门口");
    EXPECT_EQ(s.Type, "QM-C");
    EXPECT_EQ(s.w, 1000);
    EXPECT_EQ(s.h, 64);
    EXPECT_EQ(s.MS, "脱机+双色");
    EXPECT_EQ(s.SM, "8扫");
    EXPECT_EQ(s.ZL, "8列上折1次");
    EXPECT_EQ(s.RG, "R+G");
    EXPECT_EQ(s.JX, "镜像");
    EXPECT_EQ(s.SN, "高");
    EXPECT_EQ(s.SC, "低");
    EXPECT_EQ(s.SJ, "高");
    EXPECT_EQ(s.DPL, "4M");
    EXPECT_EQ(main().screenPages.Label73.text(), "2048KB");
    EXPECT_EQ(s.sx_sd, 0) << "a width above 512 refreshes at 0";
    EXPECT_EQ(s.IP, "192.168.3.4");
    EXPECT_EQ(s.tj_sd, 9);
    EXPECT_EQ(s.tb_sd, 3) << "not in the block: the shown value again";
    EXPECT_EQ(s.LD_SD, 1);
    EXPECT_EQ(s.LD_SD_Z, 5);
    EXPECT_EQ(s.LD_1_K, 1);
    EXPECT_EQ(s.LD_4_Z, 12);
    EXPECT_EQ(s.kg_en, 1);
    EXPECT_EQ(s.kg_1_k, 5);
    EXPECT_EQ(s.kg_7_g, 18);
    // The read sets neither BTL nor COM, yet 9600 and COM1 are expected.
    EXPECT_EQ(s.BTL, 9600);
    EXPECT_EQ(s.COM, "COM1");
    EXPECT_EQ(pages().link.Edit14.text(), "192.168.3.4");
    EXPECT_TRUE(pages().brightness.RadioButton12.isChecked());
    EXPECT_TRUE(pages().brightness.ComboBox57.isEnabled());
    EXPECT_EQ(pages().power.ComboBox82.currentText(), "18");
    EXPECT_TRUE(pages().power.ComboBox82.isEnabled());
    EXPECT_EQ(Records()[0].toObject(), first) << "the other screen stays as it was";
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ScreenSettingsPagesTest, BeforeAScreenIsShownTheHandlersWriteNothing) {
    const QJsonArray before = Records();
    // The handlers are called with no screen ever selected. They must write nothing to the
    // project.
    pages().link.RadioButton19Click();
    pages().power.CheckBox15Click();
    EXPECT_EQ(Records(), before);
}

}  // namespace

namespace {

// 读取设置 is an edit of the screen like any other: a smaller size read from
// the card brings the screen's windows inside it within the same change.
TEST_F(ScreenSettingsPagesTest, ASizeReadFromTheCardKeepsTheWindowsInsideTheScreen) {
    AddScreenAndSelectFirst();
    core::DocumentNode& screenNode = doc().Screen(1);
    // Type and size are set in one kSettings edit, before any window exists.
    doc().Edit(screenNode, core::fields::kSettings, [](core::DocumentNode& n) {
        n.Screen()->Type = "QM-E";
        n.Screen()->w = 256;
        n.Screen()->h = 64;
    });
    core::DocumentNode& program = doc().AddProgram(screenNode, core::NewProgram());
    // The new window takes its height of 64 from the screen. With x 150 and w 80 it sits inside
    // the 256 width.
    auto made = core::NewWindow(core::WindowCommand::StaticText, screen(1));
    made->x = 150;
    made->w = 80;
    const core::Neir& window = *doc().AddWindow(program, std::move(made)).Window();
    ASSERT_EQ(core::RecordRect(window), (core::WindowRect{150, 0, 80, 64}));
    Select(1);

    encode::CardSettings read;
    read.Type = "QM-E";
    read.w = 64;
    read.h = 32;
    // The current MS is copied and Type stays "QM-E", so the read differs from the screen only in
    // its size.
    read.MS = screen(1).MS;
    pages().ShowReadSettings(screenNode, read);
    EXPECT_EQ(screen(1).w, 64);
    // At 64 by 32 the window starting at x 150 no longer fits. It is expected at {0, 0, 64, 32},
    // within the same edit that stores the size.
    EXPECT_EQ(core::RecordRect(window), (core::WindowRect{0, 0, 64, 32}));
}

}  // namespace
