// The rich-text editor driven offscreen: deferred rendering, the background
// box, the spacing boxes, storing on close into the item it was opened for,
// and its file commands.
#include "ui/tform3.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>

#include "app_support.h"
#include "core/document_tree.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "heard_changes.h"
#include "render/rtf_reader.h"
#include "render/rtf_writer.h"
#include "ui/main_window_access.h"

namespace {

// Runs the event loop until the condition holds (the bound is against a
// hang only).
template <class Condition>
bool WaitUntil(Condition condition) {
    // The bound is one minute of wall time. Each pass lets queued events and due timers run for at
    // most 5 ms and then checks again, so a condition that is true at once returns without running
    // the loop at all.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 60000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Joins each paragraph's runs and puts a '|' between paragraphs, so "one|two" means two
// paragraphs. An empty RichText gives an empty string, so an empty text and one empty paragraph
// look the same here.
QString PlainText(const render::RichText& text) {
    QStringList paragraphs;
    for (const auto& paragraph : text) {
        QString line;
        for (const auto& run : paragraph.runs) line += run.text;
        paragraphs << line;
    }
    return paragraphs.join('|');
}

// Fails both when the file cannot be opened and when fewer bytes are written than given.
bool WriteFile(const QTemporaryDir& folder, const char* name, const QByteArray& bytes) {
    QFile file(folder.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The item's stream holds the RTF that the editor stores on close, so this reads back exactly what
// a close left behind.
render::RichText StoredText(const core::Wenb& item) {
    return render::ReadRtf(QByteArray::fromStdString(item.stream));
}

// The application exists before the form is made.
struct WidgetApp {
    // It is the fixture's first member, so the application exists before the form; members are
    // built in declaration order.
    WidgetApp() { testsupport::EnsureApp(); }
};

class TForm3Test : public ::testing::Test {
  protected:
    // Builds one screen and one program with two Text windows of 64×40 px. Each window holds one
    // item named "first" or "second", whose stream is that name as RTF. The subscription comes
    // last, so building the tree is never heard.
    void SetUp() override {
        core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
        core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
        for (int i = 0; i < 2; ++i) {
            auto window = core::NewWindow(core::WindowCommand::Text, *screen.Screen());
            window->w = 64;
            window->h = 40;
            core::DocumentNode& node = tree.AddWindow(program, std::move(window));
            core::Wenb item = core::NewWenb();
            item.name = i == 0 ? "first" : "second";
            item.stream =
                render::WriteRtf(render::RichTextOfPlainText(item.name.c_str())).toStdString();
            node.Window()->Items<core::Wenb>()->Append(std::move(item));
            windows.push_back(&node);
        }
        hearing = tree.Subscribe(heard);
    }

    core::Wenb& Item(int window) {
        // Always the window's first item; with more items appended, row 0 still answers.
        return *windows[static_cast<size_t>(window)]->Window()->Items<core::Wenb>()->First();
    }

    void Open(int window) {
        // The item's own name goes in as the name the form shows and edits.
        form.OpenItem(*windows[static_cast<size_t>(window)], Item(window), Item(window).name);
        SettleLoad();
        // Cleared after the load, so each test counts only the changes its own steps cause.
        heard.Clear();
    }

    // The load's own deferred rendering, if it armed one, has run.
    void SettleLoad() {
        ASSERT_TRUE(WaitUntil([this] { return !form.Timer1->isActive(); }));
        // One more pass runs anything the timer's handler posted.
        QCoreApplication::processEvents();
    }

    void SetText(const QString& text) {
        // Selecting all first makes the insert replace the whole text, paragraphs and their
        // formats included.
        form.RichEdit1->selectAll();
        form.RichEdit1->insertPlainText(text);
    }

    WidgetApp app;
    platform::ScopedScriptedDialogs dialogs;
    core::ProjectDocument tree;
    std::vector<core::DocumentNode*> windows;
    ui::TForm3 form{tree};
    testsupport::HeardChanges heard;
    core::ProjectDocument::Subscription hearing;
};

// findChild matches on objectName, so each listed control must carry its name and not only exist
// as a member.
TEST_F(TForm3Test, ControlsCarryTheirNames) {
    for (const char* name :
         {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton5",
          "SpeedButton6", "SpeedButton7", "SpeedButton8", "SpeedButton9", "Label1",
          "Label2",       "Label3",       "Label4",       "ComboBox1",    "ComboBox2",
          "ComboBox3",    "ComboBox4",    "ComboBox5",    "ComboBox6",    "Edit1",
          "Edit2",        "CheckBox1",    "RichEdit1",    "Timer1"})
        EXPECT_NE(form.findChild<QObject*>(name), nullptr) << name;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("文本编辑"));
    // The defaults a fresh form shows: fixed spacing (固定行距) of 24.
    EXPECT_EQ(form.ComboBox5->currentText(), QStringLiteral("固定行距"));
    EXPECT_EQ(form.ComboBox6->currentText(), QStringLiteral("24"));
    EXPECT_EQ(form.ComboBox3->currentText(), QStringLiteral("宋体"));
    EXPECT_FALSE(form.ComboBox1->isEditable());
    // The spacing value can only be picked from the list, never typed.
    EXPECT_TRUE(form.ComboBox6->lineEdit()->isReadOnly());
}

TEST_F(TForm3Test, ThreeCharactersWithinTheDelayRenderOnce) {
    Open(0);
    // A single-shot 100 ms timer: the first change arms it, and the page is drawn once when it
    // fires.
    EXPECT_EQ(form.Timer1->interval(), 100);
    EXPECT_TRUE(form.Timer1->isSingleShot());
    // The test decides when the delay is over: until then the timer waits.
    form.Timer1->setInterval(std::chrono::hours(1));
    form.RichEdit1->moveCursor(QTextCursor::End);
    form.RichEdit1->insertPlainText("a");
    ASSERT_TRUE(form.Timer1->isActive());
    // Restarting the timer would give it a new id, so an equal id after two more characters shows
    // that they did not restart it.
    const int armed = form.Timer1->timerId();
    form.RichEdit1->insertPlainText("b");
    form.RichEdit1->insertPlainText("c");
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Timer1->timerId(), armed) << "not restarted";
    // No render is heard until the timer fires.
    EXPECT_EQ(heard.Renders(), 0);
    // Setting the interval of a running timer restarts it, and with 0 it fires on the next pass of
    // the event loop.
    form.Timer1->setInterval(0);  // the delay is over now
    ASSERT_TRUE(WaitUntil([this] { return !form.Timer1->isActive(); }));
    // Three characters, one render.
    EXPECT_EQ(heard.Renders(), 1);

    // Detached during playback: a change arms nothing.
    form.SetChangeHandlerAttached(false);
    // With the change handler detached, typing leaves the timer idle.
    form.RichEdit1->insertPlainText("d");
    EXPECT_FALSE(form.Timer1->isActive());
}

TEST_F(TForm3Test, BackgroundWithoutSelectionColoursThePageAtOnce) {
    // With nothing selected, the background (红) is a property of the whole item: it is stored in
    // bj and the page is drawn at once, not after the delay.
    Open(0);
    form.ComboBox1->setCurrentText(QStringLiteral("红"));
    form.ComboBox1Change();
    EXPECT_EQ(Item(0).bj, "红");
    EXPECT_EQ(heard.Renders(), 1);
    // (30, 38) lies near the bottom of the 64×40 page, so the whole page is filled and not just
    // the text lines; 0x0000FF is the pixel value the pictures use for 红. The item's picture and
    // the window's preview must agree.
    EXPECT_EQ(tree.Pictures().Picture(Item(0)).Pixel(30, 38), 0x0000FFu);
    EXPECT_EQ(tree.Pictures().Window(*windows[0]->Window()).picture.Pixel(30, 38), 0x0000FFu);
}

TEST_F(TForm3Test, BackgroundWithSelectionColoursTheSelectedCharacters) {
    // With a selection, the same box colours only the selected runs: bj keeps its value, nothing
    // is drawn, and the editor's own base colour stays black.
    Open(0);
    form.RichEdit1->selectAll();
    form.ComboBox1->setCurrentText(QStringLiteral("绿"));
    form.ComboBox1Change();
    EXPECT_NE(Item(0).bj, "绿");
    EXPECT_EQ(heard.Renders(), 0);
    const render::RichText text = render::RichTextOfDocument(*form.RichEdit1->document());
    ASSERT_FALSE(text[0].runs.empty());
    EXPECT_EQ(text[0].runs[0].style.background, 0x00FF00u);
    EXPECT_EQ(form.RichEdit1->palette().color(QPalette::Base), QColor(Qt::black));
}

TEST_F(TForm3Test, SpacingBoxesApplyTheirRules) {
    Open(0);
    // Four paragraphs, all selected below, so every paragraph must take each rule.
    SetText("1\n2\n3\n4");
    form.RichEdit1->selectAll();
    // Each case picks a mode, checks the value the mode puts in ComboBox6, then optionally picks a
    // value and checks the stored rule and amount. Fixed 30 gives 300 twips (×10), multiple 1
    // gives 120 and 2 gives 240 (×120), and single stores 0 and shows 不需设定.
    const struct {
        const char* mode;
        const char* shown;  // ComboBox6 after the mode
        const char* value;  // then picked, if any
        render::LineRule rule;
        int spacing;
    } cases[] = {
        {"固定行距", "30", "30", render::LineRule::Exact, 300},
        {"多倍行距", "1", "1", render::LineRule::Multiple, 120},
        {"多倍行距", "1", "2", render::LineRule::Multiple, 240},
        {"单倍行距", "不需设定", nullptr, render::LineRule::Single, 0},
    };
    for (const auto& c : cases) {
        form.ComboBox5->setCurrentText(QString::fromUtf8(c.mode));
        form.ComboBox5Change();
        EXPECT_EQ(form.ComboBox6->currentText(), QString::fromUtf8(c.shown)) << c.mode;
        if (c.value != nullptr) {
            form.ComboBox6->setCurrentText(QString::fromUtf8(c.value));
            form.ComboBox6Change();
        }
        // Read back from the document, so the rule must reach the paragraph formats and not only
        // the boxes.
        for (const auto& paragraph : render::RichTextOfDocument(*form.RichEdit1->document())) {
            EXPECT_EQ(paragraph.style.rule, c.rule) << c.mode;
            EXPECT_EQ(paragraph.style.value, c.spacing) << c.mode;
        }
    }
    // "固定行距" "30": lines 20 px apart, so two lines on a 40 px page.
    form.ComboBox5->setCurrentText(QStringLiteral("固定行距"));
    form.ComboBox5Change();
    // No value is picked here: ComboBox6Change applies the 30 that the mode change put in the box.
    form.ComboBox6Change();
    form.RtpToImage();
    EXPECT_EQ(tree.Pictures().Picture(Item(0)).Height(), 80);
}

TEST_F(TForm3Test, ColumnForScrollingEffects) {
    Open(0);
    // With tj set to 上移 the picture is one column of pages: the one line "first" fills one 40 px
    // page, and an empty text gives a picture 0 px high.
    Item(0).tj = "上移";
    form.RtpToImage();
    EXPECT_EQ(tree.Pictures().Picture(Item(0)).Height(), 40);
    SetText("");
    form.RtpToImage();
    EXPECT_EQ(tree.Pictures().Picture(Item(0)).Height(), 0);
}

TEST_F(TForm3Test, CloseStoresIntoItsOwnItemWhateverIsSelected) {
    Open(0);
    SetText(QStringLiteral("新的文本"));
    form.Edit2->setText(QStringLiteral("改名"));
    // Moving the tree's selection to the other window must not redirect the store: close writes
    // into the item the form was opened for.
    tree.Select(windows[1]);
    form.close();
    EXPECT_EQ(PlainText(StoredText(Item(0))), QStringLiteral("新的文本"));
    EXPECT_EQ(Item(0).name, "改名");
    EXPECT_EQ(PlainText(StoredText(Item(1))), QStringLiteral("second"));
    // The item list hears the name and the text of the first window's item.
    using Change = testsupport::HeardChanges::ItemChange;
    // One notification for row 0 of the first window, carrying both the name and the content flags
    // together.
    const std::vector<Change> stored = {
        {windows[0]->Id(), 0, core::fields::kName | core::fields::kContent}};
    EXPECT_EQ(heard.items, stored);

    // A shorter text leaves nothing of the longer one.
    Open(0);
    SetText("x");
    form.close();
    EXPECT_EQ(PlainText(StoredText(Item(0))), QStringLiteral("x"));
}

// A close stores what the user changed, and nothing when nothing was: the
// item's bytes stay as they were, and the project is not marked changed.
TEST_F(TForm3Test, CloseStoresOnlyWhatWasChanged) {
    // stored is the set of item fields that a close must report, and 0 means none.
    struct Case {
        const char* what;
        std::function<void(ui::TForm3&)> step;
        core::FieldMask stored;
    };
    const Case cases[] = {
        {"opened and closed", [](ui::TForm3&) {}, 0},
        {"the first page drawn", [](ui::TForm3& f) { f.Timer1Timer(); }, 0},
        {"the name retyped as it was", [](ui::TForm3& f) { f.Edit2->setText("first"); }, 0},
        {"renamed", [](ui::TForm3& f) { f.Edit2->setText("改名"); }, core::fields::kName},
        {"typed in", [](ui::TForm3& f) { f.RichEdit1->insertPlainText("x"); },
         core::fields::kContent},
        {"a format",
         [](ui::TForm3& f) {
             f.RichEdit1->selectAll();
             f.SpeedButton4Click();
         },
         core::fields::kContent},
    };
    // Each case reopens the same item; the last two lines of the loop put its name and bytes back
    // for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copied before opening, so it holds the bytes as they were before the editor touched
        // them.
        const core::Wenb before = Item(0);
        Open(0);
        // Cleared after the load, so only the close can mark the project changed.
        tree.MarkUnmodified();
        c.step(form);
        form.close();
        using Change = testsupport::HeardChanges::ItemChange;
        std::vector<Change> stored;
        if (c.stored != 0) stored.push_back({windows[0]->Id(), 0, c.stored});
        EXPECT_EQ(heard.items, stored);
        EXPECT_EQ(tree.Modified(), c.stored != 0);
        // The name changes exactly when kName is reported, and the stream exactly when kContent
        // is.
        EXPECT_EQ(Item(0).name == before.name, (c.stored & core::fields::kName) == 0);
        EXPECT_EQ(Item(0).stream == before.stream, (c.stored & core::fields::kContent) == 0);
        Item(0).name = "first";
        Item(0).stream = before.stream;
    }
}

// U+FFFC, the layout's mark of an embedded object, read from the item or
// pasted: the editor shows and draws the text without it, and stores none.
TEST_F(TForm3Test, AnObjectMarkIsDroppedFromWhatTheEditorShowsDrawsAndStores) {
    const QString mark{QChar(QChar::ObjectReplacementCharacter)};
    Item(0).stream = "{\\rtf1 A\\u-4?B}";
    Open(0);
    EXPECT_EQ(form.RichEdit1->toPlainText(), QStringLiteral("AB"));
    // The editor still paints with the mark dropped from its text.
    EXPECT_FALSE(form.RichEdit1->grab().isNull());

    // Marks at both ends of the text, to check that dropping them leaves only the "C" between.
    SetText(mark + QStringLiteral("C") + mark);
    form.Timer1->setInterval(0);
    ASSERT_TRUE(WaitUntil([this] { return !form.Timer1->isActive(); }));
    // The drawn page keeps the window's width of 64 px.
    EXPECT_EQ(tree.Pictures().Picture(Item(0)).Width(), 64);
    form.close();
    EXPECT_EQ(PlainText(StoredText(Item(0))), QStringLiteral("C"));
}

// The frame marks U+FDD0 and U+FDD1 read from the item's file and pasted into
// the editor: both are dropped, and the pasted text is stored as the read one.
TEST_F(TForm3Test, PastedFrameMarksAreDroppedAsTheyAreFromAFile) {
    // -560 + 65536 = 0xFDD0 and -559 + 65536 = 0xFDD1, the two frame marks around "B".
    Item(0).stream = "{\\rtf1 A\\u-560?B\\u-559?}";
    Open(0);
    EXPECT_EQ(form.RichEdit1->toPlainText(), QStringLiteral("AB"));
    // An edit that leaves the text as read: the close stores what it shows.
    QTextCursor cursor = form.RichEdit1->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("x");
    cursor.deletePreviousChar();
    form.close();
    const QString fromFile = PlainText(StoredText(Item(0)));
    EXPECT_EQ(fromFile, QStringLiteral("AB"));

    Open(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("A") + QChar(0xFDD0) +
                                          QStringLiteral("B") + QChar(0xFDD1));
    form.RichEdit1->selectAll();
    form.RichEdit1->paste();
    // Cleared again so that no later test pastes this text.
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(form.RichEdit1->toPlainText(), QStringLiteral("AB"));
    form.close();
    // A paste of the same characters with the marks stores the same text as the file did.
    EXPECT_EQ(PlainText(StoredText(Item(0))), fromFile);
}

// The editor works on the document it was given: its settings reach the item
// list as changes of the item's row, its drawing the preview as a change of
// the window, and the program's document hears nothing.
TEST_F(TForm3Test, EditsArriveAtItsOwnDocumentWithTheItemsRow) {
    // The second item of the second window is the one edited.
    core::Wenb extra = core::NewWenb();
    // A second item in the second window, so the edited item sits in row 1.
    windows[1]->Window()->Items<core::Wenb>()->Append(std::move(extra));
    core::Wenb& edited = windows[1]->Window()->Items<core::Wenb>()->At(1);
    testsupport::HeardChanges program;
    // A separate document: an editor that wrote to it would show up here.
    const auto programHearing = core::ProgramDocument().Subscribe(program);
    form.OpenItem(*windows[1], edited, "second");
    SettleLoad();
    heard.Clear();
    // The top offset goes into the item, yet it is not reported as a change of the item.
    form.Edit1->setText("4");
    form.Edit1Change();
    // Without a selection the background is a style change of the item, and it also redraws the
    // window's preview.
    form.ComboBox1->setCurrentText(QStringLiteral("绿"));
    form.ComboBox1Change();
    form.Edit2->setText(QStringLiteral("新名"));
    // The close reports only the name, since the text was not edited.
    form.close();
    using Change = testsupport::HeardChanges::ItemChange;
    const core::NodeId id = windows[1]->Id();
    EXPECT_EQ(heard.items,
              (std::vector<Change>{{id, 1, core::fields::kStyle}, {id, 1, core::fields::kName}}))
        << "the top offset is run-time state, the background is part of the item, the text is "
           "as it was";
    using NodeChange = testsupport::HeardChanges::NodeChange;
    EXPECT_EQ(heard.nodes, (std::vector<NodeChange>{{id, core::fields::kPicture}}))
        << "the background draws the first page at once";
    EXPECT_EQ(edited.name, "新名");
    EXPECT_EQ(edited.topOffset, 4);
    EXPECT_EQ(edited.bj, "绿");
    EXPECT_TRUE(program.nodes.empty());
    EXPECT_TRUE(program.items.empty());
}

TEST_F(TForm3Test, CloseAfterTheItemIsGoneStoresNothing) {
    // The second window's item is removed while the editor still holds it, so the close has
    // nowhere to store and must report nothing.
    Open(1);
    SetText("lost");
    auto* items = windows[1]->Window()->Items<core::Wenb>();
    items->Remove(*items->First());
    form.close();
    EXPECT_TRUE(heard.items.empty());
    // The first window's item keeps its text as well.
    EXPECT_EQ(PlainText(StoredText(Item(0))), QStringLiteral("first"));
}

// The editor hears the document itself: another window's deletion leaves it
// open, its own window's deletion closes it while the item is still there to
// take the text.
TEST_F(TForm3Test, TheEditorClosesWhenItsWindowIsDeleted) {
    Open(1);
    ASSERT_TRUE(form.isVisible());
    SetText("kept");
    // Deleting the first window must leave an editor bound to the second one open.
    tree.Delete(*windows[0]);
    EXPECT_TRUE(form.isVisible()) << "another window went";
    // After this, windows[0] is the window the editor is bound to.
    windows.erase(windows.begin());
    heard.Clear();
    // Deleting the editor's own window closes it, and the text is stored before the item goes.
    tree.Delete(*windows[0]);
    EXPECT_FALSE(form.isVisible());
    // A closed editor holds no item.
    EXPECT_EQ(form.BoundItem(), nullptr);
    ASSERT_FALSE(heard.items.empty()) << "the text reached the item before it went";
}

TEST_F(TForm3Test, TopOffsetAndSingleLineBelongToTheItem) {
    // Both settings are stored per item: the second item keeps its own offset of 2 and the check
    // box stays clear.
    Open(0);
    form.Edit1->setText("5");
    form.Edit1Change();
    form.CheckBox1->setChecked(true);
    form.CheckBox1Click();
    EXPECT_EQ(Item(0).topOffset, 5);
    EXPECT_EQ(Item(0).singleLine, 1);
    EXPECT_EQ(Item(1).topOffset, 2);
    Open(1);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("2"));
    EXPECT_FALSE(form.CheckBox1->isChecked());
    // An empty offset box is read as 0 when the page is drawn, and the box is rewritten to show
    // it.
    form.Edit1->clear();
    form.RtpToImage();
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("0"));
}

TEST_F(TForm3Test, SingleLineJoinsForTheLayoutButKeepsTheParagraphs) {
    Open(0);
    // The layout draws the two paragraphs as one line, but the item keeps both. The picture height
    // is always a whole number of 40 px pages.
    SetText("one\ntwo");
    form.CheckBox1->setChecked(true);
    form.CheckBox1Click();
    form.RtpToImage();
    EXPECT_EQ(tree.Pictures().Picture(Item(0)).Height() % 40, 0);
    form.close();
    EXPECT_EQ(PlainText(StoredText(Item(0))), QStringLiteral("one|two"));
}

TEST_F(TForm3Test, SaveAppendsRtfOnlyWhenMissing) {
    QTemporaryDir folder;
    Open(0);
    // The extension check ignores case: "c.RTF" is kept, while "a" gains ".rtf".
    const struct {
        std::string chosen;
        std::string written;
    } cases[] = {{folder.filePath("a").toStdString(), folder.filePath("a.rtf").toStdString()},
                 {folder.filePath("b.rtf").toStdString(), folder.filePath("b.rtf").toStdString()},
                 {folder.filePath("c.RTF").toStdString(), folder.filePath("c.RTF").toStdString()}};
    for (const auto& c : cases) {
        // The scripted dialog answers the next file request with this path.
        dialogs->fileAnswers = {{c.chosen}};
        form.SpeedButton3Click();
        QFile file(QString::fromStdString(c.written));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_EQ(PlainText(render::ReadRtf(file.readAll())), QStringLiteral("first"));
    }
    // "b.rtf" already ends in .rtf, so it gets no second extension.
    EXPECT_FALSE(QFile::exists(folder.filePath("b.rtf.rtf")));
    EXPECT_EQ(dialogs->fileRequests.back().filter, "文本文件|*.rtf");
}

// A text put into the editor is where its undo starts: Ctrl+Z right after
// a load, or after undoing the edits since, leaves the loaded text, and the
// item keeps it when the editor closes.
TEST_F(TForm3Test, UndoStartsFromTheTextAsLoaded) {
    QTemporaryDir folder;
    ASSERT_TRUE(WriteFile(folder, "p.txt", "from a file"));
    // item is the item that the close must store into.
    struct Load {
        const char* name;
        std::function<void()> load;
        QString text;
        int item;  // that the editor stores into on close
    };
    // Four ways to put a text into the editor: opening an item, opening a new item (empty text,
    // stored into item 1), loading a file over an edited text, and opening the next item after
    // closing an edited one.
    const std::vector<Load> loads = {
        {"an item", [this] { Open(0); }, QStringLiteral("first"), 0},
        {"a new item", [this] { form.OpenNewItem(*windows[1], Item(1)); }, QString(), 1},
        {"a file over an edited text",
         [this, &folder] {
             Open(0);
             SetText(QStringLiteral("typed"));
             dialogs->fileAnswers = {{folder.filePath("p.txt").toStdString()}};
             form.SpeedButton2Click();
         },
         QStringLiteral("from a file"), 0},
        {"the next item after an edited one",
         [this] {
             Open(0);
             SetText(QStringLiteral("typed"));
             form.close();
             Open(1);
         },
         QStringLiteral("second"), 1},
    };
    const auto shown = [this] {
        return PlainText(render::RichTextOfDocument(*form.RichEdit1->document()));
    };
    for (const Load& load : loads) {
        SCOPED_TRACE(load.name);
        load.load();
        // After any load the undo history is empty, so undo (撤消) is off.
        EXPECT_FALSE(form.RichEdit1->document()->isUndoAvailable()) << "撤消 is off";
        // Undo with an empty history leaves the loaded text.
        QTest::keyClick(form.RichEdit1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(shown(), load.text);
        form.RichEdit1->moveCursor(QTextCursor::End);
        // Typing and then pressing Ctrl+Z three times: whatever presses are left over once the
        // typed edits are undone must stop at the loaded text and not go past it.
        QTest::keyClicks(form.RichEdit1, "xy");
        QTest::keyClick(form.RichEdit1, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(form.RichEdit1, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(form.RichEdit1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(shown(), load.text);
        form.close();
        EXPECT_EQ(PlainText(StoredText(Item(load.item))), load.text);
        // Each case starts from the items as they were made.
        for (const auto& [i, name] : {std::pair{0, "first"}, std::pair{1, "second"}}) {
            Item(i).name = name;
            Item(i).stream = render::WriteRtf(render::RichTextOfPlainText(name)).toStdString();
        }
    }
}

TEST_F(TForm3Test, OpenReadsRtfOrPlainTextAndReportsWhatCannotBeRead) {
    QTemporaryDir folder;
    // The file is plain text with a CRLF break, read as two paragraphs.
    ASSERT_TRUE(WriteFile(folder, "p.txt", "plain\r\ntext"));
    Open(0);
    dialogs->fileAnswers = {{folder.filePath("p.txt").toStdString()}};
    form.SpeedButton2Click();
    EXPECT_EQ(PlainText(render::RichTextOfDocument(*form.RichEdit1->document())),
              QStringLiteral("plain|text"));
    // A file that does not exist gives one message, and the editor keeps its text.
    dialogs->fileAnswers = {{folder.filePath("none.rtf").toStdString()}};
    form.SpeedButton2Click();
    EXPECT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(PlainText(render::RichTextOfDocument(*form.RichEdit1->document())),
              QStringLiteral("plain|text"));
    // The first request is the open dialog's, with its filter for .txt and .rtf.
    EXPECT_EQ(dialogs->fileRequests.front().filter, "文本文件|*.txt;*.rtf");
}

TEST_F(TForm3Test, StyleButtonsToggleAndAlign) {
    Open(0);
    form.RichEdit1->selectAll();
    // The style of the first run of the first paragraph, read back from the document.
    const auto firstRun = [this] {
        return render::RichTextOfDocument(*form.RichEdit1->document())[0].runs[0].style;
    };
    // Buttons 4, 5 and 6 switch bold, italic and underline on; a second press of 4 switches bold
    // off.
    form.SpeedButton4Click();
    form.SpeedButton5Click();
    form.SpeedButton6Click();
    EXPECT_TRUE(firstRun().bold && firstRun().italic && firstRun().underline);
    form.SpeedButton4Click();
    EXPECT_FALSE(firstRun().bold);
    // 红色 in the text colour box gives 0x0000FF, and the size box sets 20 points.
    form.ComboBox2->setCurrentText(QStringLiteral("红色"));
    form.ComboBox2Change();
    form.ComboBox4->setCurrentText("20");
    form.ComboBox4Change();
    EXPECT_EQ(firstRun().colour, 0x0000FFu);
    EXPECT_EQ(firstRun().points, 20);
    // Button 8 centres the paragraph and button 9 aligns it right.
    form.SpeedButton8Click();
    EXPECT_EQ(render::RichTextOfDocument(*form.RichEdit1->document())[0].style.align,
              render::Align::Center);
    form.SpeedButton9Click();
    EXPECT_EQ(render::RichTextOfDocument(*form.RichEdit1->document())[0].style.align,
              render::Align::Right);
}

TEST_F(TForm3Test, NewItemStartsWithFixedSpacingOf240Twips) {
    core::Wenb& item = Item(1);
    // A new item opens named 文本, with fixed spacing of 240 twips on the first text typed.
    form.OpenNewItem(*windows[1], item);
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("文本"));
    form.RichEdit1->insertPlainText("x");
    const auto text = render::RichTextOfDocument(*form.RichEdit1->document());
    EXPECT_EQ(text[0].style.rule, render::LineRule::Exact);
    EXPECT_EQ(text[0].style.value, 240);
}

TEST_F(TForm3Test, TheMainWindowWaitsForANewItemsEditorOnly) {
    QWidget main;
    // A child of the main window; disabling the main window disables it too, so it shows the lock.
    QPushButton mainPart(&main);  // the main window's own, disabled by the lock
    ui::WidgetMainWindowAccess access;
    access.SetMainWindow(&main);
    ui::TForm3 editor(tree, &access, &main);
    // An existing item leaves the main window usable, with a non-modal editor.
    editor.OpenItem(*windows[0], Item(0), "first");
    EXPECT_TRUE(mainPart.isEnabled());
    EXPECT_EQ(editor.windowModality(), Qt::NonModal);
    editor.close();
    // A new item locks the main window until the editor closes, while the editor itself stays
    // usable.
    editor.OpenNewItem(*windows[1], Item(1));
    EXPECT_FALSE(mainPart.isEnabled());
    EXPECT_EQ(editor.windowModality(), Qt::WindowModal) << "modal to the window it locks";
    EXPECT_TRUE(editor.isEnabled());
    EXPECT_TRUE(editor.RichEdit1->isEnabled());
    editor.close();
    // Closing the editor releases the lock.
    EXPECT_TRUE(mainPart.isEnabled());
}

}  // namespace
