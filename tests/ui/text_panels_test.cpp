// The single-line, static text, date/time and countdown panels driven through
// their widgets: each writes the fields of its own window's record, draws the
// window again, and leaves every other record as it was.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeView>
#include <fstream>

#include "app_support.h"
#include "core/project_document.h"
#include "core/project_json.h"
#include "core/records_json.h"
#include "platform/gbk.h"
#include "render/single_line_renderer.h"
#include "render/text_panel_rules.h"
#include "render/window_values.h"
#include "ui/forms.h"
#include "ui/globals.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    return core::ProgramDocument().Pictures();
}

using core::DocumentNode;
using core::WindowCommand;

// The fields a project file keeps: the runtime state of a record goes.
QJsonObject Saved(QJsonObject record) {
    for (const char* runtime :
         {"bitmap", "strip", "lastPage", "page", "tailWidth", "progress", "done", "digitWidth"})
        record.remove(runtime);
    return record;
}

class TextPanelsTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    TextPanelsTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        main().show();
        if (doc().Empty()) main().N22Click();
        Select(doc().Screen(0));
        main().N11Click();
        program_ = &doc().Screen(0).Child(0);
        singleLine_ = &AddWindow(WindowCommand::SingleLineText);
        staticText_ = &AddWindow(WindowCommand::StaticText);
        clock_ = &AddWindow(WindowCommand::DateTime);
        countdown_ = &AddWindow(WindowCommand::Countdown);
        other_ = &AddWindow(WindowCommand::SingleLineText);
        main().windowPictures.DrawDeferredNow();  // the new windows drawn before the cases
        dialogs->messages.clear();
    }
    ~TextPanelsTest() override { forms_.reset(); }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }

    DocumentNode& AddWindow(WindowCommand command) {
        Select(*program_);
        main().AddWindowClick(command);
        return *doc().Selected();
    }
    // A click on the node in the project tree.
    void Select(DocumentNode& node) {
        main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&node));
        ASSERT_EQ(doc().Selected(), &node);
    }
    template <class Record>
    Record& RecordOf(DocumentNode& window) {
        return *window.Window()->Content<Record>();
    }
    // Every record but the saved fields of `window`'s content.
    QJsonArray Others(const DocumentNode& window) {
        QJsonArray screens = core::ProjectToJson(doc().Tree());
        const DocumentNode& program = *window.Parent();
        QJsonObject screen = screens[0].toObject();
        QJsonArray programs = screen["programs"].toArray();
        QJsonObject programJson = programs[static_cast<int>(program.Index())].toObject();
        QJsonArray windows = programJson["windows"].toArray();
        QJsonObject windowJson = windows[static_cast<int>(window.Index())].toObject();
        windowJson.remove("content");
        windowJson.remove("image");
        windows[static_cast<int>(window.Index())] = windowJson;
        programJson["windows"] = windows;
        programs[static_cast<int>(program.Index())] = programJson;
        screen["programs"] = programs;
        screens[0] = screen;
        return screens;
    }
    template <class Record>
    QJsonObject SavedOf(DocumentNode& window) {
        return Saved(core::ToJson(RecordOf<Record>(window)));
    }
    // Types into an editable box as a user would, replacing its text; keys
    // for ASCII, an input method's commits for the rest.
    // Typed over the whole text, key by key, and finished with Enter.
    static void Type(QLineEdit& edit, const QString& text) {
        edit.selectAll();
        Append(edit, text);
        QTest::keyClick(&edit, Qt::Key_Return);
    }
    static void Type(QComboBox& box, const QString& text) { Type(*box.lineEdit(), text); }
    static void Append(QLineEdit& edit, const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 128)
                QTest::keyClicks(&edit, QString(c));
            else
                edit.insert(QString(c));
        }
    }
    static void Choose(QComboBox& box, const char* item) {
        const int index = box.findText(QString::fromUtf8(item));
        ASSERT_GE(index, 0) << item;
        box.setCurrentIndex(index);
        emit box.textActivated(box.itemText(index));
    }
    // Checks that `act` changed exactly `changes` in the window's saved
    // fields and nothing anywhere else.
    template <class Record>
    void ExpectOnly(DocumentNode& window, const std::function<void()>& act,
                    const QJsonObject& changes) {
        const QJsonArray others = Others(window);
        QJsonObject expected = SavedOf<Record>(window);
        for (auto it = changes.begin(); it != changes.end(); ++it) expected[it.key()] = it.value();
        act();
        EXPECT_EQ(SavedOf<Record>(window), expected);
        EXPECT_EQ(Others(window), others);
    }

    std::unique_ptr<ui::Forms> forms_;
    DocumentNode* program_ = nullptr;
    DocumentNode* singleLine_ = nullptr;
    DocumentNode* staticText_ = nullptr;
    DocumentNode* clock_ = nullptr;
    DocumentNode* countdown_ = nullptr;
    DocumentNode* other_ = nullptr;
};

QString U(const char* text) {
    return QString::fromUtf8(text);
}

TEST_F(TextPanelsTest, EachKindShowsItsPanelFilledFromItsRecord) {
    Select(*singleLine_);
    EXPECT_TRUE(main().kindPanels.Panel5.isVisible());
    ui::SingleLinePanel& p5 = *main().singleLinePanel;
    const core::DHWenb& line = RecordOf<core::DHWenb>(*singleLine_);
    EXPECT_EQ(p5.ComboBox16.currentText().toStdString(), line.dax);
    EXPECT_EQ(p5.ComboBox18.currentText().toStdString(), line.tj);
    EXPECT_EQ(p5.ComboBox84.currentText(), "0");
    EXPECT_EQ(p5.ComboBox20.count(), 28);
    EXPECT_EQ(p5.ComboBox84.count(), 19);
    EXPECT_EQ(p5.ComboBox16.itemText(0), "1") << "a size of 0 is refused";

    Select(*staticText_);
    EXPECT_TRUE(main().kindPanels.Panel6.isVisible());
    EXPECT_FALSE(main().kindPanels.Panel5.isVisible());
    EXPECT_EQ(main().staticTextPanel->ComboBox24.currentText(), U("居中"));

    RecordOf<core::Shiz>(*clock_).fengg = "模拟时钟";
    Select(*clock_);
    EXPECT_TRUE(main().kindPanels.Panel8.isVisible());
    EXPECT_TRUE(main().kindPanels.Panel9.isVisible());
    EXPECT_FALSE(main().kindPanels.Panel10.isVisible());
    EXPECT_TRUE(main().dateTimePanel->digital.RadioButton5.isChecked()) << "xiaos 24";
    EXPECT_TRUE(main().dateTimePanel->digital.CheckBox3.isChecked());
    EXPECT_FALSE(main().dateTimePanel->digital.CheckBox6.isChecked()) << "weekday n";

    Select(*countdown_);
    EXPECT_TRUE(main().kindPanels.Panel11.isVisible());
    ui::CountdownPanel& p11 = *main().countdownPanel;
    EXPECT_EQ(p11.Edit20.text(), U("固定文字"));
    EXPECT_TRUE(p11.CheckBox10.isChecked());
    EXPECT_EQ(p11.ComboBox48.itemText(0), "0");
    EXPECT_EQ(p11.ComboBox48.count(), 24);
    EXPECT_EQ(p11.ComboBox50.count(), 60);
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(TextPanelsTest, EffectListIsTheOneOfTheWindowsOwnScreen) {
    doc().Edit(doc().Screen(0), core::fields::kSettings, [](DocumentNode& n) {
        n.Screen()->MS = "脱机+单色";
        n.Screen()->Type = "QM-D";
    });
    Select(*singleLine_);
    QComboBox& effects = main().ComboBox18;
    EXPECT_EQ(effects.count(), 14) << "the short list of QM-D offline";
    doc().Edit(doc().Screen(0), core::fields::kSettings,
               [](DocumentNode& n) { n.Screen()->MS = "同步+单色"; });
    Select(*other_);
    EXPECT_EQ(effects.count(), 50);
}

TEST_F(TextPanelsTest, SingleLineSourceRadiosSwitchTheLiveInputWithoutTouchingTheText) {
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    QTest::keyClicks(&p.Memo1, "abc");
    const std::string stream = RecordOf<core::DHWenb>(*singleLine_).stream;
    ASSERT_EQ(stream, "abc");
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { p.RadioButton3.click(); }, {{"wbFile", 1}});
    EXPECT_TRUE(p.Edit10.isEnabled());
    EXPECT_TRUE(p.Button7.isEnabled());
    EXPECT_FALSE(p.Memo1.isEnabled());
    EXPECT_EQ(p.Memo1.palette().color(QPalette::Base), QPalette().color(QPalette::Button));
    EXPECT_EQ(p.Edit10.palette().color(QPalette::Base), QPalette().color(QPalette::Base));
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { p.RadioButton4.click(); }, {{"wbFile", 0}});
    EXPECT_FALSE(p.Edit10.isEnabled());
    EXPECT_FALSE(p.Button7.isEnabled());
    EXPECT_TRUE(p.Memo1.isEnabled());
    EXPECT_EQ(p.Memo1.palette().color(QPalette::Base), QPalette().color(QPalette::Base));
    EXPECT_EQ(RecordOf<core::DHWenb>(*singleLine_).stream, stream);
    EXPECT_EQ(p.Memo1.toPlainText(), "abc");
}

TEST_F(TextPanelsTest, SingleLineMemoWritesTheStreamAndDrawsTheWindow) {
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    p.Memo1.clear();
    ExpectOnly<core::DHWenb>(*singleLine_,
                             [&] {
                                 QTest::keyClicks(&p.Memo1, "ab");
                                 QTest::keyClick(&p.Memo1, Qt::Key_Return);
                                 QTest::keyClicks(&p.Memo1, "cd");
                             },
                             {{"stream", "ab\r\ncd"}});
    main().windowPictures.DrawDeferredNow();
    const core::Neir& window = *singleLine_->Window();
    EXPECT_GT(Pictures().Picture(RecordOf<core::DHWenb>(*singleLine_)).Width(), 0);
    EXPECT_EQ(Pictures().Window(window).picture.Width(), window.w);
}

// U+FFFC, the layout's mark of an embedded object, in each record's text: the
// memos and boxes show the text without it, and the record keeps its text
// until the user edits it.
TEST_F(TextPanelsTest, AnObjectMarkInARecordsTextIsNotShown) {
    const std::string mark = "\xEF\xBF\xBC";
    RecordOf<core::DHWenb>(*singleLine_).stream = "A" + mark + "B";
    RecordOf<core::JZWenb>(*staticText_).stream = mark + "C";
    RecordOf<core::Shiz>(*clock_).fengg = "模拟时钟";
    RecordOf<core::Shiz>(*clock_).gud = "D" + mark;
    RecordOf<core::Jis>(*countdown_).gud = mark + "E";

    Select(*singleLine_);
    EXPECT_EQ(main().singleLinePanel->Memo1.toPlainText(), "AB");
    EXPECT_EQ(RecordOf<core::DHWenb>(*singleLine_).stream, "A" + mark + "B");
    Select(*staticText_);
    EXPECT_EQ(main().staticTextPanel->Memo2.toPlainText(), "C");
    Select(*clock_);
    EXPECT_EQ(main().dateTimePanel->Edit17.text(), "D");
    Select(*countdown_);
    EXPECT_EQ(main().countdownPanel->Edit20.text(), "E");
    EXPECT_FALSE(main().grab().isNull());

    // An edit stores what the memo shows.
    Select(*singleLine_);
    QTest::keyClicks(&main().singleLinePanel->Memo1, "x");
    EXPECT_EQ(RecordOf<core::DHWenb>(*singleLine_).stream.find(mark), std::string::npos);
}

// Text pasted into each box whose text is drawn is stored as the same text
// read from a file: the frame marks U+FDD0 and U+FDD1 dropped, never made
// line breaks.
TEST_F(TextPanelsTest, PastedTextIsStoredAsTextReadFromAFile) {
    const QString pasted = U("前") + QChar(0xFDD0) + U("后") + QChar(0xFDD1);
    const auto paste = [](auto& edit) {
        return [&edit] {
            edit.selectAll();
            edit.paste();
        };
    };
    const struct {
        const char* name;
        DocumentNode* window;
        std::function<void()> paste;
        std::function<std::string()> stored;
    } entries[] = {
        {"single-line memo", singleLine_, paste(main().singleLinePanel->Memo1),
         [this] { return RecordOf<core::DHWenb>(*singleLine_).stream; }},
        {"static text memo", staticText_, paste(main().staticTextPanel->Memo2),
         [this] { return RecordOf<core::JZWenb>(*staticText_).stream; }},
        {"clock text", clock_, paste(main().dateTimePanel->Edit17),
         [this] { return RecordOf<core::Shiz>(*clock_).gud; }},
        {"countdown text", countdown_, paste(main().countdownPanel->Edit20),
         [this] { return RecordOf<core::Jis>(*countdown_).gud; }},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        Select(*entry.window);
        QGuiApplication::clipboard()->setText(pasted);
        entry.paste();
        EXPECT_EQ(entry.stored(), "前后");
    }
    QGuiApplication::clipboard()->clear();
}

// A memo keeps of what is pasted or committed what the sign can show: the
// control characters the sign draws nothing for go, and so do the direction
// controls that would turn the memo's letters round; line breaks and tabs
// stay. The memo then shows, and the window stores, the letters in the order
// the sign draws them.
TEST_F(TextPanelsTest, AMemoKeepsWhatTheSignCanShow) {
    const QString brought = U("J\x01K\x07\x1b") + QChar(0) + U("\u202ELok\u202C\r\nx\ty") +
                            QChar(0x0085) + U("\u2067z\u2069");
    const QString kept = U("JKLok\nx\tyz");
    const struct {
        const char* name;
        DocumentNode* window;
        QPlainTextEdit& memo;
        std::function<std::string()> stored;
    } memos[] = {
        {"single-line memo", singleLine_, main().singleLinePanel->Memo1,
         [this] { return RecordOf<core::DHWenb>(*singleLine_).stream; }},
        {"static text memo", staticText_, main().staticTextPanel->Memo2,
         [this] { return RecordOf<core::JZWenb>(*staticText_).stream; }},
    };
    const struct {
        const char* name;
        std::function<void(QPlainTextEdit&)> bring;
    } ways[] = {
        {"pasted", [](QPlainTextEdit& memo) { memo.paste(); }},
        {"committed by an input method",
         [&brought](QPlainTextEdit& memo) {
             QInputMethodEvent commit;
             commit.setCommitString(brought);
             QCoreApplication::sendEvent(&memo, &commit);
         }},
    };
    QGuiApplication::clipboard()->setText(brought);
    for (const auto& memo : memos) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(memo.name) + ", " + way.name);
            Select(*memo.window);
            memo.memo.setFocus();
            memo.memo.selectAll();
            way.bring(memo.memo);
            EXPECT_EQ(memo.memo.toPlainText(), kept);
            EXPECT_EQ(memo.stored(), "JKLok\r\nx\tyz");
        }
    }
    QGuiApplication::clipboard()->clear();
}

// A text layout lets go of its glyphs after drawing unless told to keep
// them; then each blink of the caret, which draws the memo again, itemises
// and shapes the caret's whole paragraph anew (seconds with a million
// characters in one line). Each memo keeps the glyphs of the lines it draws,
// also after a key changed them, and its text stays as typed.
TEST_F(TextPanelsTest, AMemoKeepsTheGlyphsOfTheLinesItDraws) {
    const QString longLine = QString(U("LED显示屏 news, 今日新闻。")).repeated(200);
    const QString text = U("first\n") + longLine + U("\nlast");
    const struct {
        const char* name;
        DocumentNode* window;
        QPlainTextEdit& memo;
    } memos[] = {
        {"single-line memo", singleLine_, main().singleLinePanel->Memo1},
        {"static text memo", staticText_, main().staticTextPanel->Memo2},
    };
    for (const auto& memo : memos) {
        SCOPED_TRACE(memo.name);
        Select(*memo.window);
        memo.memo.setFocus();
        memo.memo.setPlainText(text);
        memo.memo.moveCursor(QTextCursor::Start);
        memo.memo.moveCursor(QTextCursor::Down);
        QTest::keyClicks(&memo.memo, "x");
        ASSERT_TRUE(memo.memo.isVisible());
        memo.memo.grab();
        // The first line in view and the caret's, which each blink draws.
        const QTextBlock drawn[] = {memo.memo.cursorForPosition(QPoint(0, 0)).block(),
                                    memo.memo.textCursor().block()};
        for (const QTextBlock& block : drawn)
            EXPECT_TRUE(block.layout()->cacheEnabled()) << "line " << block.blockNumber();
        EXPECT_EQ(memo.memo.toPlainText(), U("first\nx") + longLine + U("\nlast"));
    }
}

TEST_F(TextPanelsTest, SingleLineBoxesStoreTheirFields) {
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { Choose(p.ComboBox17, "红"); }, {{"yans", "红"}});
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { Choose(p.ComboBox16, "30"); }, {{"dax", "30"}});
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { Choose(p.ComboBox21, "绿"); }, {{"bj", "绿"}});
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { Type(p.ComboBox20, "35"); }, {{"tl", "35"}});
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { Type(p.ComboBox20, "x"); }, {});
    EXPECT_EQ(p.ComboBox20.currentText(), "35");
    // Pick-only boxes drop typed keys.
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { QTest::keyClicks(p.ComboBox16.lineEdit(), "7a"); },
                             {});
    EXPECT_EQ(p.ComboBox16.currentText(), "30");
    // Flashing forces the ninth speed; a speed chosen afterwards stays.
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { Choose(p.ComboBox18, "闪烁3次"); },
                             {{"tj", U("闪烁3次")}, {"sd", U("九级")}});
    EXPECT_EQ(p.ComboBox19.currentText(), U("九级"));
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { Choose(p.ComboBox19, "二级"); },
                             {{"sd", U("二级")}});
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { Choose(p.ComboBox18, "左移"); },
                             {{"tj", U("左移")}});
    // Bold twice: as it was.
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { p.SpeedButton28.click(); }, {{"b", 1}});
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { p.SpeedButton28.click(); }, {{"b", 0}});
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { p.SpeedButton30.click(); }, {{"u", 1}});
    EXPECT_TRUE(dialogs->messages.empty());
}

// 停留 takes only a stay the card holds, typed or pasted: what is no number
// never reaches the box, and a number past the range is refused naming the
// window, the field and the range; the box keeps its number and the record
// its stay.
TEST_F(TextPanelsTest, StayTakesOnlyNumbersTypedOrPasted) {
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { Type(p.ComboBox20, "40"); }, {{"tl", "40"}});
    const struct {
        const char* label;
        std::function<void(QLineEdit&)> enter;
        const char* said;  // the refusal's quoted value, none for a key dropped
    } refused[] = {
        {"typed letters", [](QLineEdit& e) { QTest::keyClicks(&e, "abc"); }, nullptr},
        {"typed over all",
         [](QLineEdit& e) {
             e.selectAll();
             QTest::keyClicks(&e, "abc");
         },
         nullptr},
        {"a sign",
         [](QLineEdit& e) {
             e.selectAll();
             QTest::keyClicks(&e, "-");
         },
         nullptr},
        {"pasted letters",
         [](QLineEdit& e) {
             QGuiApplication::clipboard()->setText("abc");
             e.selectAll();
             e.paste();
         },
         nullptr},
        {"pasted 32767 digits",
         [](QLineEdit& e) {
             QGuiApplication::clipboard()->setText(QString(32767, '7'));
             e.selectAll();
             e.paste();
         },
         "“7777777777"},
        {"pasted above the range",
         [](QLineEdit& e) {
             QGuiApplication::clipboard()->setText("70000");
             e.selectAll();
             e.paste();
         },
         "“70000”超出范围（0 到 65535）"},
    };
    const std::string window = "窗口“" + singleLine_->Window()->Name + "”的停留：";
    for (const auto& c : refused) {
        SCOPED_TRACE(c.label);
        dialogs->messages.clear();
        ExpectOnly<core::DHWenb>(*singleLine_,
                                 [&] {
                                     c.enter(*p.ComboBox20.lineEdit());
                                     QTest::keyClick(p.ComboBox20.lineEdit(), Qt::Key_Return);
                                 },
                                 {});
        if (c.said == nullptr) {
            EXPECT_TRUE(dialogs->messages.empty()) << "a key dropped as typed";
        } else {
            ASSERT_EQ(dialogs->Texts().size(), 1u);
            EXPECT_EQ(dialogs->Texts()[0].rfind(window + c.said, 0), 0u) << dialogs->Texts()[0];
        }
        EXPECT_EQ(p.ComboBox20.currentText(), "40");
        EXPECT_EQ(RecordOf<core::DHWenb>(*singleLine_).tl, "40");
    }
    // An emptied box is being typed in: the stay stays until a number comes,
    // and an emptied box left shows the stay again.
    dialogs->messages.clear();
    QLineEdit& line = *p.ComboBox20.lineEdit();
    ExpectOnly<core::DHWenb>(*singleLine_,
                             [&] {
                                 line.selectAll();
                                 QTest::keyClick(&line, Qt::Key_Backspace);
                                 QTest::keyClick(&line, Qt::Key_Return);
                             },
                             {});
    EXPECT_EQ(p.ComboBox20.currentText(), "40");
    ExpectOnly<core::DHWenb>(*singleLine_,
                             [&] {
                                 line.selectAll();
                                 QTest::keyClick(&line, Qt::Key_Backspace);
                                 QTest::keyClicks(&line, "65535");
                             },
                             {});
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { QTest::keyClick(&line, Qt::Key_Return); },
                             {{"tl", "65535"}});
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(TextPanelsTest, OffsetWaitsForTheNumberAndRefusesText) {
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    const QString kept = p.ComboBox84.currentText();
    // A lone sign finished is no offset: the kept one shows again.
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { Type(p.ComboBox84, "-"); }, {});
    EXPECT_EQ(p.ComboBox84.currentText(), kept);
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { Type(p.ComboBox84, "-3"); }, {{"offset", "-3"}});
    ExpectOnly<core::DHWenb>(*singleLine_,
                             [&] {
                                 QLineEdit& line = *p.ComboBox84.lineEdit();
                                 line.selectAll();
                                 QTest::keyClick(&line, Qt::Key_Backspace);
                                 QTest::keyClick(&line, Qt::Key_Return);
                             },
                             {});
    EXPECT_EQ(p.ComboBox84.currentText(), "-3");
    EXPECT_TRUE(dialogs->messages.empty());
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { Type(p.ComboBox84, "q"); }, {});
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"“q”不是有效的整数值"});
}

TEST_F(TextPanelsTest, ImportReadsUtf8OrGbkAndStoresThePathOnlyWhenRead) {
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    p.RadioButton3.click();
    const std::string lf = (Dir() / "lf.txt").string();
    std::ofstream(lf, std::ios::binary) << "one\ntwo\n";
    dialogs->fileAnswers = {{lf}};
    ExpectOnly<core::DHWenb>(
        *singleLine_, [&] { p.Button7.click(); },
        {{"FileName", QString::fromStdString(lf)}, {"stream", "one\r\ntwo\r\n"}});
    EXPECT_EQ(dialogs->fileRequests.back().filter, "文本文件|*.txt");
    EXPECT_EQ(p.Edit10.text().toStdString(), lf);

    const std::string gbk = (Dir() / "gbk.txt").string();
    std::ofstream(gbk, std::ios::binary) << platform::ToGbk("中文\r\n行") << '\0' << "tail";
    dialogs->fileAnswers = {{gbk}};
    ExpectOnly<core::DHWenb>(
        *singleLine_, [&] { p.Button7.click(); },
        {{"FileName", QString::fromStdString(gbk)}, {"stream", U("中文\r\n行")}});

    // A file that cannot be read changes nothing but says why.
    dialogs->fileAnswers = {{(Dir() / "missing.txt").string()}};
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { p.Button7.click(); }, {});
    EXPECT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(p.Edit10.text().toStdString(), gbk);
    // Cancelled: nothing.
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { p.Button7.click(); }, {});
}

// 保存 gives a changed text a file of its own: the panel shows the name the
// record takes, and the project is unmarked.
TEST_F(TextPanelsTest, ASaveShowsTheNewFileOfAChangedText) {
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    QTest::keyClicks(&p.Memo1, "abc");
    doc().SetFileName((Dir() / "p.qm").string());
    main().N4Click();
    EXPECT_FALSE(doc().Modified());
    const std::string name = RecordOf<core::DHWenb>(*singleLine_).FileName;
    EXPECT_EQ(std::filesystem::path(name).parent_path(), Dir() / "rtf");
    EXPECT_EQ(p.Edit10.text().toStdString(), name);
    EXPECT_EQ(p.Memo1.toPlainText(), "abc");
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(TextPanelsTest, StaticTextWritesItsFieldsAndRefusesBadNumbers) {
    Select(*staticText_);
    ui::StaticTextPanel& p = *main().staticTextPanel;
    ExpectOnly<core::JZWenb>(*staticText_, [&] { p.Memo2.setPlainText("first\nsecond"); },
                             {{"stream", "first\r\nsecond"}});
    EXPECT_GT(Pictures().Picture(RecordOf<core::JZWenb>(*staticText_)).Width(), 0);
    ExpectOnly<core::JZWenb>(*staticText_, [&] { Choose(p.ComboBox24, "平分"); },
                             {{"duiq", U("平分")}});
    ExpectOnly<core::JZWenb>(*staticText_, [&] { Type(p.ComboBox22, "4"); }, {{"hangj", "4"}});
    ExpectOnly<core::JZWenb>(*staticText_, [&] { Type(p.ComboBox23, "0"); }, {{"zij", "0"}});
    ExpectOnly<core::JZWenb>(*staticText_, [&] { p.SpeedButton32.click(); }, {{"i", 1}});
    ASSERT_TRUE(dialogs->messages.empty());
    ExpectOnly<core::JZWenb>(*staticText_, [&] { Type(p.ComboBox27, "0"); }, {});
    ExpectOnly<core::JZWenb>(*staticText_, [&] { Type(p.ComboBox22, "a"); }, {});
    EXPECT_EQ(dialogs->Texts(),
              (std::vector<std::string>{"大小必须大于0!", "“a”不是有效的整数值"}));
    EXPECT_EQ(p.ComboBox22.currentText(), "4") << "the box shows what the record kept";
    EXPECT_EQ(p.ComboBox27.currentText(),
              QString::fromStdString(RecordOf<core::JZWenb>(*staticText_).dax));
    // Clearing the memo stores an empty text.
    ExpectOnly<core::JZWenb>(*staticText_, [&] { p.Memo2.clear(); }, {{"stream", ""}});
}

TEST_F(TextPanelsTest, ClockStyleSwitchesOnTheExactAnalogText) {
    Select(*clock_);
    ui::DateTimePanel& p = *main().dateTimePanel;
    EXPECT_TRUE(main().kindPanels.Panel10.isVisible());
    // A style is one of the list: a text on the way to one is refused.
    ExpectOnly<core::Shiz>(*clock_, [&] { Type(p.ComboBox31, U("模拟")); }, {});
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"窗口“" + clock_->Window()->Name +
                                                         "”的显示风格：“模拟”不是可选的值"});
    dialogs->messages.clear();
    EXPECT_TRUE(main().kindPanels.Panel10.isVisible());
    ExpectOnly<core::Shiz>(*clock_, [&] { Type(p.ComboBox31, U("模拟时钟")); },
                           {{"fengg", U("模拟时钟")}});
    EXPECT_TRUE(main().kindPanels.Panel9.isVisible());
    EXPECT_FALSE(main().kindPanels.Panel10.isVisible());
    ExpectOnly<core::Shiz>(*clock_, [&] { Type(p.Edit17, "Hi"); }, {{"gud", "Hi"}});
    ExpectOnly<core::Shiz>(*clock_, [&] { Choose(p.analog.ComboBox34, "方形"); },
                           {{"shib_xing", U("方形")}});
    // A mark size: nothing is stored while it is typed, the number once it
    // is finished.
    ExpectOnly<core::Shiz>(*clock_,
                           [&] {
                               p.analog.Edit11.selectAll();
                               QTest::keyClick(&p.analog.Edit11, Qt::Key_Delete);
                           },
                           {});
    ExpectOnly<core::Shiz>(*clock_, [&] { QTest::keyClicks(&p.analog.Edit11, "1x2"); }, {});
    ExpectOnly<core::Shiz>(*clock_, [&] { QTest::keyClick(&p.analog.Edit11, Qt::Key_Return); },
                           {{"shib_x", "12"}});
    EXPECT_EQ(p.analog.Edit11.text(), "12") << "letters are dropped";
    ExpectOnly<core::Shiz>(*clock_, [&] { Type(p.analog.Edit16, "0"); }, {});
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"大小必须大于0!"});
    // A paste is not filtered by the keys, but what does not convert is refused.
    ExpectOnly<core::Shiz>(*clock_,
                           [&] {
                               p.analog.Edit18.insert("a");
                               QTest::keyClick(&p.analog.Edit18, Qt::Key_Return);
                           },
                           {});
    EXPECT_EQ(dialogs->Texts().back(), "“2a”不是有效的整数值");
}

TEST_F(TextPanelsTest, DigitalClockControlsStoreTheirTexts) {
    Select(*clock_);
    ui::DigitalClockPart& p = main().dateTimePanel->digital;
    ExpectOnly<core::Shiz>(*clock_, [&] { p.CheckBox3.click(); }, {{"gouc_n", "n"}});
    ExpectOnly<core::Shiz>(*clock_, [&] { p.RadioButton6.click(); }, {{"xiaos", "12"}});
    ExpectOnly<core::Shiz>(*clock_, [&] { p.RadioButton5.click(); }, {{"xiaos", "24"}});
    ExpectOnly<core::Shiz>(*clock_, [&] { p.RadioButton7.click(); }, {{"nianf", "2"}});
    ExpectOnly<core::Shiz>(*clock_, [&] { p.RadioButton9.click(); }, {{"fenh", U("单行")}});
    ExpectOnly<core::Shiz>(*clock_, [&] { Type(p.ComboBox40, "20"); }, {{"dax", "20"}});
    ExpectOnly<core::Shiz>(*clock_, [&] { Choose(p.ComboBox41, "绿"); }, {{"yans", U("绿")}});
    ExpectOnly<core::Shiz>(*clock_, [&] { p.SpeedButton37.click(); }, {{"u", 1}});
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(TextPanelsTest, FontDialogStoresTheFixedTextsFont) {
    Select(*clock_);
    ui::DateTimePanel& p = *main().dateTimePanel;
    dialogs->fontAnswers = {platform::FontChoice{"Arial", 20, 0xC0C0C0, true, false, true}};
    ExpectOnly<core::Shiz>(*clock_, [&] { p.Button10.click(); },
                           {{"gud_zit", "Arial"},
                            {"gud_dax", "20"},
                            {"gud_yans", U("黄")},
                            {"gud_b", 1},
                            {"gud_u", 1}});
    EXPECT_EQ(dialogs->fontRequests.back().face, "MS Sans Serif");
    // Cancelled: nothing; the next dialog opens with the last choice.
    ExpectOnly<core::Shiz>(*clock_, [&] { p.Button10.click(); }, {});
    EXPECT_EQ(dialogs->fontRequests.back().face, "Arial");
    dialogs->fontAnswers = {platform::FontChoice{"宋体", 9, 0x800000}};
    ExpectOnly<core::Shiz>(*clock_, [&] { p.Button10.click(); },
                           {{"gud_zit", U("宋体")},
                            {"gud_dax", "9"},
                            {"gud_yans", U("绿")},
                            {"gud_b", 0},
                            {"gud_u", 0}});
}

TEST_F(TextPanelsTest, CountdownStylesInItsOwnOrderAndTextsAsTyped) {
    Select(*countdown_);
    ui::CountdownPanel& p = *main().countdownPanel;
    ExpectOnly<core::Jis>(*countdown_, [&] { p.SpeedButton39.click(); }, {{"u", 1}});
    ExpectOnly<core::Jis>(*countdown_, [&] { p.SpeedButton40.click(); }, {{"i", 1}});
    ExpectOnly<core::Jis>(*countdown_, [&] { p.SpeedButton38.click(); }, {{"b", 1}});
    ExpectOnly<core::Jis>(*countdown_, [&] { p.CheckBox10.click(); }, {{"tians", 0}});
    ExpectOnly<core::Jis>(*countdown_, [&] { p.CheckBox10.click(); }, {{"tians", 1}});
    ExpectOnly<core::Jis>(*countdown_, [&] { Choose(p.ComboBox48, "5"); }, {{"daod_shi", "5"}});
    ExpectOnly<core::Jis>(*countdown_, [&] { Type(p.ComboBox48, "0"); }, {{"daod_shi", "0"}});
    ExpectOnly<core::Jis>(*countdown_, [&] { Choose(p.ComboBox45, "2015"); },
                          {{"daod_nian", "2015"}});
    ExpectOnly<core::Jis>(*countdown_,
                          [&] {
                              p.Edit20.selectAll();
                              QTest::keyClick(&p.Edit20, Qt::Key_Delete);
                          },
                          {{"gud", ""}});
    ASSERT_TRUE(dialogs->messages.empty());
    // A month that lacks the day makes no date: refused naming the window,
    // and the record keeps its month.
    ExpectOnly<core::Jis>(*countdown_,
                          [&] {
                              Type(p.ComboBox47, "31");
                              Choose(p.ComboBox46, "2");
                          },
                          {{"daod_ri", "31"}});
    EXPECT_EQ(dialogs->Texts(),
              std::vector<std::string>{"窗口“" + countdown_->Window()->Name +
                                       "”的目标日期：“2015-02-31”不是有效的日期"});
}

TEST_F(TextPanelsTest, AnImportedTextShowsWithItsOwnWindow) {
    doc().Edit(*other_, core::fields::kContent, [](DocumentNode& n) {
        auto& r = *n.Window()->Content<core::DHWenb>();
        r.wbFile = 1;
        r.FileName = "/data/news.txt";
        r.stream = "news\r\nline";
    });
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    QTest::keyClicks(&p.Memo1, "typed");
    Select(*other_);
    EXPECT_TRUE(p.RadioButton3.isChecked());
    EXPECT_EQ(p.Edit10.text(), "/data/news.txt");
    EXPECT_EQ(p.Memo1.toPlainText(), "news\nline");
    ExpectOnly<core::DHWenb>(*other_, [&] { p.RadioButton4.click(); }, {{"wbFile", 0}});
    EXPECT_EQ(RecordOf<core::DHWenb>(*singleLine_).stream, "typed");
}

TEST_F(TextPanelsTest, APanelWritesTheWindowItWasFilledFor) {
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    QTest::keyClicks(&p.Memo1, "mine");
    Select(*other_);
    EXPECT_TRUE(p.Memo1.toPlainText().isEmpty());
    ExpectOnly<core::DHWenb>(*other_, [&] { QTest::keyClicks(&p.Memo1, "theirs"); },
                             {{"stream", "theirs"}});
    EXPECT_EQ(RecordOf<core::DHWenb>(*singleLine_).stream, "mine");
}

}  // namespace

namespace {

// Each edit on a kind panel draws its window once; an edit of a field the
// picture does not show draws nothing.
TEST_F(TextPanelsTest, EachEditDrawsItsWindowOnce) {
    struct Case {
        const char* name;
        DocumentNode* window;
        std::function<void()> act;
        int renders;
    };
    ui::SingleLinePanel& single = *main().singleLinePanel;
    ui::StaticTextPanel& still = *main().staticTextPanel;
    ui::DateTimePanel& clock = *main().dateTimePanel;
    ui::CountdownPanel& countdown = *main().countdownPanel;
    const Case cases[] = {
        {"memo", singleLine_, [&] { QTest::keyClicks(&single.Memo1, "x"); }, 1},
        {"font size", singleLine_, [&] { Choose(single.ComboBox16, "20"); }, 1},
        {"bold", singleLine_, [&] { single.SpeedButton28.click(); }, 1},
        {"effect", singleLine_, [&] { Choose(single.ComboBox19, "一级"); }, 0},
        {"static memo", staticText_, [&] { QTest::keyClicks(&still.Memo2, "x"); }, 1},
        {"clock style", clock_, [&] { Choose(clock.ComboBox31, "2009/01/01"); }, 1},
        {"countdown text", countdown_, [&] { QTest::keyClicks(&countdown.Edit20, "x"); }, 1},
        {"countdown year", countdown_, [&] { Choose(countdown.ComboBox45, "2015"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(*c.window);
        const int before = main().windowPictures.Renders();
        c.act();
        main().windowPictures.DrawDeferredNow();  // the keys have settled
        EXPECT_EQ(main().windowPictures.Renders() - before, c.renders);
    }
}

// Keys typed into the memo draw the single-line window once they pause, not
// at every key; a play that starts meanwhile draws it first.
TEST_F(TextPanelsTest, TypingDrawsTheSingleLineWindowOnceTheKeysPause) {
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    ui::WindowPictureListener& pictures = main().windowPictures;
    const platform::Bitmap& strip = Pictures().Picture(RecordOf<core::DHWenb>(*singleLine_));
    const int before = pictures.Renders();
    QTest::keyClicks(&p.Memo1, "a burst of keys");
    EXPECT_EQ(pictures.Renders(), before) << "nothing drawn while the keys come";
    EXPECT_TRUE(pictures.Timer2.isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!pictures.Timer2.isActive() && !pictures.DrawingApart(), 60000);
    EXPECT_EQ(pictures.Renders(), before + 1) << "drawn once when they pause";
    const QImage drawn = strip.Image().copy();

    QTest::keyClicks(&p.Memo1, " and then some more keys");
    pictures.Suspend();
    EXPECT_EQ(pictures.Renders(), before + 2) << "a play takes the picture of the last text";
    EXPECT_NE(strip.Image(), drawn);
    EXPECT_FALSE(pictures.Timer2.isActive());
    pictures.Resume();
    EXPECT_EQ(pictures.Renders(), before + 2);
}

// A long static text is drawn once the keys pause, as a single line is:
// each drawing measures the lines that reach the window whole. A short one
// is drawn at every key, as before.
TEST_F(TextPanelsTest, TypingIntoALongStaticTextDrawsItOnceTheKeysPause) {
    Select(*staticText_);
    ui::StaticTextPanel& p = *main().staticTextPanel;
    ui::WindowPictureListener& pictures = main().windowPictures;
    p.Memo2.setPlainText(QString(20'000, QChar('w')));
    pictures.DrawDeferredNow();
    p.Memo2.moveCursor(QTextCursor::End);
    const int before = pictures.Renders();
    QTest::keyClicks(&p.Memo2, "keys");
    EXPECT_EQ(pictures.Renders(), before) << "nothing drawn while the keys come";
    EXPECT_TRUE(RecordOf<core::JZWenb>(*staticText_).stream.ends_with("keys"))
        << "the record follows every key";
    pictures.DrawDeferredNow();
    EXPECT_EQ(pictures.Renders(), before + 1) << "drawn once when they pause";

    p.Memo2.setPlainText("short");
    pictures.DrawDeferredNow();
    const int shortBefore = pictures.Renders();
    QTest::keyClicks(&p.Memo2, "ab");
    EXPECT_EQ(pictures.Renders(), shortBefore + 2);
}

// A project whose single-line text is past the most a window draws (a file's
// 64 MB) is shown at once: the memo shows the text as far as the window would
// draw it and takes no keys, the record keeps the whole, and the refusal
// names the window. Importing a file makes the memo the text's again.
TEST_F(TextPanelsTest, AProjectsTextPastTheMostASingleLineDrawsIsShownAsFarAsItDrawsAndKept) {
    const int64_t most = render::kMaxSingleLineChars;
    const std::string longText = std::string(static_cast<size_t>(most), 'x') + "yz";
    doc().Edit(*singleLine_, core::fields::kContent,
               [&](DocumentNode& n) { n.Window()->Content<core::DHWenb>()->stream = longText; });
    Select(*staticText_);
    dialogs->messages.clear();
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    EXPECT_EQ(p.Memo1.toPlainText().size(), most);
    EXPECT_TRUE(p.Memo1.isReadOnly());
    EXPECT_EQ(dialogs->Texts(),
              std::vector<std::string>{"窗口“" + singleLine_->Window()->Name +
                                       "”无法绘制：单行文本有 " + std::to_string(most + 2) +
                                       " 个字符，超过能画的 " + std::to_string(most) + " 个"});
    QTest::keyClicks(&p.Memo1, "abc");
    EXPECT_EQ(RecordOf<core::DHWenb>(*singleLine_).stream, longText) << "the text is kept";

    const std::string path = (Dir() / "short.txt").string();
    std::ofstream(path, std::ios::binary) << "short";
    p.RadioButton3.click();
    dialogs->fileAnswers = {{path}};
    p.Button7.click();
    EXPECT_FALSE(p.Memo1.isReadOnly());
    EXPECT_EQ(RecordOf<core::DHWenb>(*singleLine_).stream, "short");
}

// A file with more characters than a single-line window draws is refused
// when imported, naming it and the limit; the memo and the record keep
// what they held.
TEST_F(TextPanelsTest, ImportRefusesATextPastTheMostASingleLineDraws) {
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    p.RadioButton3.click();
    p.Memo1.setPlainText("kept");
    const std::string path = (Dir() / "long.txt").string();
    std::ofstream(path, std::ios::binary)
        << std::string(static_cast<size_t>(render::kMaxSingleLineChars) + 1, 'x');
    dialogs->fileAnswers = {{path}};
    ExpectOnly<core::DHWenb>(*singleLine_, [&] { p.Button7.click(); }, {});
    ASSERT_EQ(dialogs->messages.size(), 1u);
    const std::string said = dialogs->Texts().front();
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find(std::to_string(render::kMaxSingleLineChars)), std::string::npos) << said;
    EXPECT_EQ(dialogs->messages.front().severity, platform::Severity::Refusal);
    EXPECT_EQ(p.Memo1.toPlainText(), "kept");
}

// The card's storage is no bound on what the editor draws: a text whose pages
// need far more than the screen's 存储卡 is drawn as any other, without a
// message, in both program modes.
TEST_F(TextPanelsTest, ATextLargerThanTheCardsStorageIsDrawnWithoutAMessage) {
    for (const char* mode : {"脱机+单色", "脱机+双色"}) {
        SCOPED_TRACE(mode);
        core::Scrn& screen = *doc().Screen(0).Screen();
        screen.MS = mode;
        screen.sd_size = "1950";  // 30 KB behind the card's reserved front
        Select(*singleLine_);
        ui::SingleLinePanel& p = *main().singleLinePanel;
        ui::WindowPictureListener& pictures = main().windowPictures;
        p.Memo1.setPlainText("short");
        pictures.DrawDeferredNow();
        const platform::Bitmap& strip = Pictures().Picture(RecordOf<core::DHWenb>(*singleLine_));
        const int shortWidth = strip.Width();

        const std::string longText(3000, 'x');
        p.Memo1.setPlainText(QString::fromStdString(longText));
        pictures.DrawDeferredNow();
        EXPECT_TRUE(dialogs->messages.empty()) << dialogs->Texts().front();
        EXPECT_EQ(RecordOf<core::DHWenb>(*singleLine_).stream, longText);
        EXPECT_GT(strip.Width(), 100 * shortWidth) << "the whole text is drawn";
        dialogs->messages.clear();
    }
}

TEST_F(TextPanelsTest, APanelShowsItsRecordAgainWhenItChangesElsewhere) {
    Select(*singleLine_);
    ui::SingleLinePanel& single = *main().singleLinePanel;
    const int before = main().windowPictures.Renders();
    const QImage shown =
        core::ProgramDocument().Pictures().Window(*singleLine_->Window()).picture.Image().copy();
    doc().Edit(*singleLine_, core::fields::kContent, [](DocumentNode& n) {
        n.Window()->Content<core::DHWenb>()->stream = "from elsewhere";
    });
    EXPECT_EQ(single.Memo1.toPlainText(), "from elsewhere");
    main().windowPictures.DrawDeferredNow();
    EXPECT_EQ(main().windowPictures.Renders() - before, 1) << "the picture follows once";
    EXPECT_NE(core::ProgramDocument().Pictures().Window(*singleLine_->Window()).picture.Image(),
              shown);

    // Another window's change leaves the panel as it is.
    doc().Edit(*other_, core::fields::kContent,
               [](DocumentNode& n) { n.Window()->Content<core::DHWenb>()->stream = "not mine"; });
    EXPECT_EQ(single.Memo1.toPlainText(), "from elsewhere");

    Select(*clock_);
    ui::DateTimePanel& clock = *main().dateTimePanel;
    doc().Edit(*clock_, core::fields::kStyle,
               [](DocumentNode& n) { n.Window()->Content<core::Shiz>()->fengg = "模拟时钟"; });
    EXPECT_EQ(clock.ComboBox31.currentText(), U("模拟时钟"));
    EXPECT_TRUE(main().kindPanels.Panel9.isVisibleTo(&main().kindPanels.Panel8));

    Select(*countdown_);
    doc().Edit(*countdown_, core::fields::kTiming,
               [](DocumentNode& n) { n.Window()->Content<core::Jis>()->daod_nian = "2031"; });
    EXPECT_EQ(main().countdownPanel->ComboBox45.currentText(), "2031");
}

TEST_F(TextPanelsTest, AChangeWhileTheScreenPlaysIsDrawnWhenThePlayEnds) {
    Select(*staticText_);
    main().LockEditing();
    const int before = main().windowPictures.Renders();
    doc().Edit(*staticText_, core::fields::kContent,
               [](DocumentNode& n) { n.Window()->Content<core::JZWenb>()->stream = "later"; });
    EXPECT_EQ(main().windowPictures.Renders(), before) << "the player owns the picture";
    main().UnlockEditing();
    EXPECT_EQ(main().windowPictures.Renders() - before, 1);
}

}  // namespace

namespace {

// The single-line window is drawn once the keys pause, from the text the user
// is typing: the drawing leaves the memo as the user has it (its text, caret,
// selection, scroll position and an input method's pending text), so the
// next key lands where the caret was.
TEST_F(TextPanelsTest, TheDrawingAfterAPauseLeavesTheMemoAsTheUserHasIt) {
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    ui::WindowPictureListener& pictures = main().windowPictures;
    QString lines;
    for (int line = 0; line < 200; ++line) lines += QString("line %1\n").arg(line);
    p.Memo1.setPlainText(lines);
    pictures.DrawDeferredNow();

    const auto drawnAfterAPause = [&] {
        const int before = pictures.Renders();
        QTRY_VERIFY_WITH_TIMEOUT(!pictures.Timer2.isActive() && !pictures.DrawingApart(), 60000);
        ASSERT_EQ(pictures.Renders(), before + 1) << "the window is drawn once the keys pause";
    };
    // The caret in line 20, a word selected, the view scrolled to it.
    QTextCursor cursor = p.Memo1.textCursor();
    const int word = static_cast<int>(lines.indexOf("line 20"));
    cursor.setPosition(word);
    cursor.setPosition(word + 4, QTextCursor::KeepAnchor);
    p.Memo1.setTextCursor(cursor);
    QScrollBar& scroll = *p.Memo1.verticalScrollBar();
    scroll.setValue(scroll.maximum() / 2);
    const int scrolled = scroll.value();
    ASSERT_GT(scrolled, 0);
    QTest::keyClicks(&p.Memo1, "L");  // replaces the selected word
    cursor = p.Memo1.textCursor();
    cursor.setPosition(word - 3);
    cursor.setPosition(word, QTextCursor::KeepAnchor);
    p.Memo1.setTextCursor(cursor);
    scroll.setValue(scrolled);
    drawnAfterAPause();
    EXPECT_EQ(p.Memo1.textCursor().anchor(), word - 3);
    EXPECT_EQ(p.Memo1.textCursor().position(), word);
    EXPECT_EQ(scroll.value(), scrolled);

    // What follows goes where the caret is, pause or not.
    QTest::keyClicks(&p.Memo1, "a");
    drawnAfterAPause();
    QTest::keyClicks(&p.Memo1, "b");
    QTest::keyClicks(&p.Memo1, "c");
    drawnAfterAPause();
    QString expected = lines;
    expected.replace(word, 4, "L");
    expected.replace(word - 3, 3, "abc");
    EXPECT_EQ(p.Memo1.toPlainText(), expected);
    EXPECT_EQ(ui::Qt8(render::MemoTextOf(RecordOf<core::DHWenb>(*singleLine_).stream)), expected);

    // An input method's text not yet committed stays through the drawing.
    QInputMethodEvent pending("zh", {});
    QCoreApplication::sendEvent(&p.Memo1, &pending);
    if (pictures.Timer2.isActive()) drawnAfterAPause();
    pictures.Render(*singleLine_);  // and through a drawing the user asks for
    EXPECT_EQ(p.Memo1.textCursor().block().layout()->preeditAreaText(), "zh");
    QInputMethodEvent commit;
    commit.setCommitString(U("中"));
    QCoreApplication::sendEvent(&p.Memo1, &commit);
    drawnAfterAPause();
    expected.insert(word, U("中"));
    EXPECT_EQ(p.Memo1.toPlainText(), expected);
    EXPECT_EQ(ui::Qt8(render::MemoTextOf(RecordOf<core::DHWenb>(*singleLine_).stream)), expected);
}

template <class Record>
void FlipBold(DocumentNode& window) {
    uint8_t& bold = window.Window()->Content<Record>()->b;
    bold = bold == 0 ? 1 : 0;
}

// A panel shows its record again when another view changes it; a text box
// that shows the record's text already is left as the user has it.
TEST_F(TextPanelsTest, ATextBoxShowingItsRecordsTextKeepsItsCaretWhenTheRecordChangesElsewhere) {
    ui::SingleLinePanel& single = *main().singleLinePanel;
    ui::StaticTextPanel& still = *main().staticTextPanel;
    ui::DateTimePanel& clock = *main().dateTimePanel;
    ui::CountdownPanel& countdown = *main().countdownPanel;
    // Where a text box keeps its caret: the caret's place, or the selection's
    // anchor and end.
    struct Caret {
        std::function<std::pair<int, int>()> read;
        std::function<void(int, int)> place;
    };
    const auto memoCaret = [](QPlainTextEdit& memo) {
        return Caret{[&memo] {
                         const QTextCursor c = memo.textCursor();
                         return std::pair{c.anchor(), c.position()};
                     },
                     [&memo](int anchor, int position) {
                         QTextCursor c = memo.textCursor();
                         c.setPosition(anchor);
                         c.setPosition(position, QTextCursor::KeepAnchor);
                         memo.setTextCursor(c);
                     }};
    };
    const auto lineCaret = [](QLineEdit& edit) {
        return Caret{
            [&edit] {
                const int start = edit.selectionStart();
                return start < 0 ? std::pair{edit.cursorPosition(), edit.cursorPosition()}
                                 : std::pair{start, start + edit.selectionLength()};
            },
            [&edit](int anchor, int position) { edit.setSelection(anchor, position - anchor); }};
    };
    struct Case {
        const char* name;
        DocumentNode* window;
        QWidget* box;
        Caret caret;
        core::FieldMask elsewhere;  // what another view changes
        std::function<void(DocumentNode&)> change;
    };
    const Case cases[] = {
        {"single-line memo", singleLine_, &single.Memo1, memoCaret(single.Memo1),
         core::fields::kStyle, FlipBold<core::DHWenb>},
        {"static memo", staticText_, &still.Memo2, memoCaret(still.Memo2), core::fields::kStyle,
         FlipBold<core::JZWenb>},
        {"clock text", clock_, &clock.Edit17, lineCaret(clock.Edit17), core::fields::kStyle,
         FlipBold<core::Shiz>},
        {"countdown text", countdown_, &countdown.Edit20, lineCaret(countdown.Edit20),
         core::fields::kStyle, FlipBold<core::Jis>},
        {"countdown year", countdown_, countdown.ComboBox45.lineEdit(),
         lineCaret(*countdown.ComboBox45.lineEdit()), core::fields::kTiming | core::fields::kStyle,
         FlipBold<core::Jis>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(*c.window);
        c.box->setFocus();
        QTest::keyClick(c.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(c.box, "2031");
        c.caret.place(1, 3);
        doc().Edit(*c.window, c.elsewhere, c.change);
        EXPECT_EQ(c.caret.read(), (std::pair{1, 3}));
        QTest::keyClicks(c.box, "x");
        const QString shown = c.box->property("plainText").isValid()
                                  ? c.box->property("plainText").toString()
                                  : c.box->property("text").toString();
        EXPECT_TRUE(shown.endsWith("2x1")) << shown.toStdString();
    }
    // The year is judged once it is finished: "2x1" makes no date.
    const std::string year = RecordOf<core::Jis>(*countdown_).daod_nian;
    dialogs->messages.clear();
    QTest::keyClick(countdown.ComboBox45.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(RecordOf<core::Jis>(*countdown_).daod_nian, year);
    EXPECT_EQ(dialogs->Texts().size(), 1u);
}

// A window chosen in the tree shows its own text afresh, also when it equals
// the text typed for the window before: the keys undone are this window's.
TEST_F(TextPanelsTest, AWindowChosenInTheTreeStartsItsTextBoxAfresh) {
    Select(*singleLine_);
    ui::SingleLinePanel& p = *main().singleLinePanel;
    QTest::keyClicks(&p.Memo1, "same");
    doc().Edit(*other_, core::fields::kContent,
               [](DocumentNode& n) { n.Window()->Content<core::DHWenb>()->stream = "same"; });
    Select(*other_);
    ASSERT_EQ(p.Memo1.toPlainText(), "same");
    QTest::keyClick(&p.Memo1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p.Memo1.toPlainText(), "same");
    EXPECT_EQ(RecordOf<core::DHWenb>(*other_).stream, "same");
}

// A window that cannot be drawn while its panel is edited says why once for
// each new reason, on the status line: no message takes the keys that follow.
// A drawing the user asks for (the window chosen in the tree) still says it
// by a message; a drawing that succeeds takes the line back.
TEST_F(TextPanelsTest, AWindowThatCannotBeDrawnSaysWhyOncePerReasonOnTheStatusLine) {
    Select(*countdown_);
    ui::CountdownPanel& p = *main().countdownPanel;
    QStatusBar& line = *main().statusBar();
    std::vector<std::string> said;
    QObject::connect(&line, &QStatusBar::messageChanged, &line, [&said](const QString& text) {
        if (!text.isEmpty()) said.push_back(text.toStdString());
    });
    // In the words every play and delivery gives, naming the window.
    const auto reason = [&] {
        const auto target = render::CheckCountdownTarget(*countdown_->Window());
        return target.ok() ? std::string() : target.failure().message;
    };
    const int before = main().windowPictures.Renders();
    // No box takes a date that is none; a file holding one is read as it is.
    const auto store = [&](std::string core::Jis::*field, const char* text) {
        doc().Edit(*countdown_, core::fields::kTiming | core::fields::kContent,
                   [&](DocumentNode& n) { n.Window()->Content<core::Jis>()->*field = text; });
    };
    store(&core::Jis::daod_ri, "31");
    store(&core::Jis::daod_yue, "2");
    const std::string february = reason();
    ASSERT_FALSE(february.empty());
    for (const char* key : {"a", "b", "c"}) QTest::keyClicks(&p.Edit20, key);
    p.SpeedButton38.click();
    EXPECT_GE(main().windowPictures.Renders() - before, 6) << "every change tried to draw";
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->Texts().front();
    EXPECT_EQ(said, std::vector<std::string>{february});
    EXPECT_EQ(line.currentMessage().toStdString(), february);

    store(&core::Jis::daod_yue, "4");  // another reason
    const std::string april = reason();
    ASSERT_NE(april, february);
    QTest::keyClicks(&p.Edit20, "d");
    EXPECT_EQ(said, (std::vector<std::string>{february, april}));
    store(&core::Jis::daod_yue, "1");  // drawn again
    EXPECT_TRUE(line.currentMessage().isEmpty());
    store(&core::Jis::daod_yue, "2");
    EXPECT_EQ(said, (std::vector<std::string>{february, april, february}));
    EXPECT_TRUE(dialogs->messages.empty());

    // Chosen in the tree, the window says it by a message, once for the
    // choice; the keys after it say nothing more.
    Select(*clock_);
    Select(*countdown_);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{february});
    QTest::keyClicks(&p.Edit20, "ef");
    EXPECT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(said.size(), 3u);
    EXPECT_EQ(RecordOf<core::Jis>(*countdown_).gud, U("固定文字abcdef").toStdString());
}

}  // namespace
