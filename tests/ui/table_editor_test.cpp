// The table editor through its real window: open an item, select, merge,
// insert and delete rows, type, close; the item holds the changed document
// (an edit of the project) while its file keeps its bytes until the project
// is saved, and a close without change is no edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "app_support.h"
#include "core/document_tree.h"
#include "core/globals.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_item_files.h"
#include "heard_changes.h"
#include "render/globals.h"
#include "render/table_document.h"
#include "render/table_item.h"
#include "render/table_text.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_merge_state.h"
#include "ui/tform4.h"

namespace {

namespace fs = std::filesystem;
using tabledoc::CellRange;

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class TableEditorTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    void SetUp() override {
        // The renderers keep this test's item pages in the program document,
        // keyed by address: what an earlier test's items left there (its
        // clear forgets only its own records) must not count for these.
        core::ProgramDocument().Play().Clear();
        Pictures().Clear();
        core::ProjectDocument& tree = tree_;
        core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
        core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
        auto window = core::NewWindow(core::WindowCommand::Table, *screen.Screen());
        window->w = 128;
        window->h = 64;
        windowNode_ = &tree.AddWindow(program, std::move(window));
        core::PlacePreviewImage(Pictures(), *Window(), windowNode_->Id());
        fs::create_directories(Dir() / "rtf");
    }
    core::Neir* Window() { return windowNode_->Window(); }

    // Opens the editor for `item` and an in-place editor on table cell (3, 4);
    // null when none opened.
    QLineEdit* EditCell3x4(core::Biaog& item) {
        form.OpenForItem(windowNode_->Id(), item, false);
        const QModelIndex cell = form.DeZeDU_bak1.model()->index(2, 3);
        form.DeZeDU_bak1.setCurrentIndex(cell);
        form.DeZeDU_bak1.edit(cell);
        return form.DeZeDU_bak1.viewport()->findChild<QLineEdit*>();
    }

    // The pictures the editor draws into: those of the tree that owns the item.
    core::PictureStore& Pictures() { return tree_.Pictures(); }

    // Whether the player takes the item's pages as drawn, in the item's own tree.
    uint8_t Prepared(const core::Biaog& item) const { return tree_.Play().ItemOf(item).prepared; }

    // A table item whose document exists, with "r.c" typed into each cell.
    core::Biaog& ExistingItem(const std::string& name) {
        const std::string path = (Dir() / "rtf" / (name + ".biaog")).string();
        tabledoc::Grid grid = render::NewTableGrid({});
        for (int r = 1; r <= 12; ++r)
            for (int c = 1; c <= 6; ++c)
                render::SetCellTextUtf8(grid.Model(), r, c,
                                        std::to_string(r) + "." + std::to_string(c));
        EXPECT_EQ(grid.GridSaveFile(path, ""), 1);
        core::Biaog& item = Window()->Items<core::Biaog>()->Append(core::NewBiaog(path));
        item.name = name;
        return item;
    }

    // The table the item stands for: its document, else its file.
    static tabledoc::GridModel Held(const core::Biaog& item) {
        auto read = render::ReadItemTable(item, {}, render::MissingTable::Refused);
        EXPECT_TRUE(read.ok()) << read.failure().message;
        return read.ok() ? read.value().Model() : tabledoc::GridModel();
    }

    static tabledoc::GridModel Reopen(const std::string& path) {
        tabledoc::Grid grid;
        EXPECT_EQ(grid.GridOpenFile(path, ""), 1);
        return grid.Model();
    }

    void Select(const std::string& value) {
        ASSERT_TRUE(ui::ApplyGridScriptValue(form.DeZeDU_bak1, value).ok()) << value;
    }

    core::ProjectDocument tree_;
    core::DocumentNode* windowNode_ = nullptr;
    ui::TForm4 form{tree_};
};

TEST_F(TableEditorTest, EditsReachTheItemAndItsWindowAndTheFileWaitsForTheSave) {
    core::Biaog& item = ExistingItem("表格");
    const std::string file = FileBytes(item.FileName);
    form.OpenForItem(windowNode_->Id(), item, false);
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.Edit1.text(), "表格");
    EXPECT_EQ(form.DeZeDU_bak1.model()->rowCount(), 12);

    Select("2,3:4,5");
    EXPECT_EQ(form.DeZeDU_bak1.GridGetSelectRange(), (CellRange{2, 3, 4, 5}));
    form.ToolButton22.click();  // merge each row
    EXPECT_EQ(Prepared(item), 1) << "each action redraws the item";
    EXPECT_TRUE(tree_.Modified()) << "each action is an edit of the project";
    Select("3,1:5,1");
    form.ToolButton15.click();  // a row after row 5
    Select("8,1:9,2");
    form.ToolButton17.click();  // delete rows 8 and 9
    Select("6,2=插入");
    form.Edit1.setText("课程表");
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.HasItem());

    EXPECT_EQ(FileBytes(item.FileName), file) << "the file waits for the save";
    const tabledoc::GridModel back = Held(item);
    EXPECT_EQ(tabledoc::RowGetCount(back), 12);
    const std::vector<CellRange> rows{{2, 3, 2, 5}, {3, 3, 3, 5}, {4, 3, 4, 5}};
    EXPECT_EQ(tabledoc::MergedBlocks(back), rows);
    EXPECT_EQ(render::CellTextUtf8(back, 6, 2), "插入");
    EXPECT_EQ(render::CellTextUtf8(back, 5, 1), "5.1");
    EXPECT_EQ(render::CellTextUtf8(back, 6, 1), "") << "the inserted row";
    EXPECT_EQ(render::CellTextUtf8(back, 8, 1), "9.1") << "old rows 7 and 8 went";
    EXPECT_EQ(item.name, "课程表");
    EXPECT_TRUE(dialogs->messages.empty());
}

// The editor works on the document it was given: the item list hears the
// table's change and the rename as changes of the item's row, the preview
// the redraw as a change of the window; the program's document hears nothing.
TEST_F(TableEditorTest, ARenameArrivesAtItsOwnDocumentAsAChangeOfTheItemsRow) {
    ExistingItem("first");
    core::Biaog& second = ExistingItem("second");
    testsupport::HeardChanges heard;
    testsupport::HeardChanges program;
    const auto hearing = tree_.Subscribe(heard);
    const auto programHearing = core::ProgramDocument().Subscribe(program);
    form.OpenForItem(windowNode_->Id(), second, false);
    Select("1,1:2,2");
    form.ToolButton20.click();  // merge: the item is drawn into its window
    EXPECT_EQ(heard.Renders(), 1);
    using Change = testsupport::HeardChanges::ItemChange;
    EXPECT_EQ(heard.items, (std::vector<Change>{{windowNode_->Id(), 1, core::fields::kContent}}))
        << "the merge is an edit of the item's table";
    form.Edit1.setText("改名");
    form.close();
    EXPECT_EQ(heard.items, (std::vector<Change>{{windowNode_->Id(), 1, core::fields::kContent},
                                                {windowNode_->Id(), 1, core::fields::kName}}));
    EXPECT_EQ(heard.Renders(), 2) << "the close draws the item again";
    EXPECT_EQ(second.name, "改名");
    EXPECT_TRUE(program.nodes.empty());
    EXPECT_TRUE(program.items.empty());
}

// Whatever the user does in the editor, in whatever order, the item stands
// for the table the editor shows after each step: every action, typed cell
// and size box hands its change to the document, and the file waits.
TEST_F(TableEditorTest, AfterEveryStepTheItemHoldsTheTableTheEditorShows) {
    core::Biaog& item = ExistingItem("random");
    const std::string file = FileBytes(item.FileName);
    form.OpenForItem(windowNode_->Id(), item, false);
    const auto bytes = [](tabledoc::GridModel& table) {
        auto made = render::TableDocumentBytes(table);
        EXPECT_TRUE(made.ok());
        return made.ok() ? made.value() : std::string();
    };
    std::mt19937 random(95);
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    // An action of a tool button on a selection.
    const auto onSelection = [this](const char* range, QToolButton& button) {
        return [this, range, &button] {
            Select(range);
            button.click();
        };
    };
    const auto sizeBox = [&pick](QLineEdit& box, int low, int high) {
        return [&pick, &box, low, high] {
            box.setText(QString::number(pick(low, high)));
            emit box.editingFinished();
        };
    };
    const std::vector<std::function<void()>> steps = {
        [&] {
            Select(std::to_string(pick(1, 4)) + "," + std::to_string(pick(1, 4)) + "=" +
                   std::to_string(pick(0, 3)));
        },
        onSelection("2,2:2,2", form.ToolButton15),  // a row
        onSelection("2,2:2,2", form.ToolButton16),  // a column
        onSelection("3,1:3,1", form.ToolButton17),  // a row goes
        onSelection("1,3:1,3", form.ToolButton18),  // a column goes
        onSelection("1,1:2,2", form.ToolButton20),  // merge
        onSelection("1,1:1,1", form.ToolButton21),  // split
        onSelection("1,1:2,3", form.ToolButton1),   // bold
        onSelection("2,1:2,1", form.ToolButton7),   // centred
        sizeBox(form.Edit2, 8, 14),                 // rows
        sizeBox(form.Edit4, 10, 30),                // a column's width
    };
    for (int step = 0; step < 80; ++step) {
        const int chosen = pick(0, static_cast<int>(steps.size()) - 1);
        steps[static_cast<size_t>(chosen)]();
        auto held = render::ReadItemTable(item, {}, render::MissingTable::Refused);
        ASSERT_TRUE(held.ok()) << step;
        ASSERT_EQ(bytes(held.value().Model()), bytes(*form.Table()))
            << "step " << step << " (" << chosen << ")";
        ASSERT_EQ(FileBytes(item.FileName), file) << step;
    }
    form.close();
}

TEST_F(TableEditorTest, CloseWithoutChangeLeavesTheFileAlone) {
    core::Biaog& item = ExistingItem("a");
    const std::string before = FileBytes(item.FileName);
    const auto written = fs::last_write_time(item.FileName);
    tree_.MarkUnmodified();
    form.OpenForItem(windowNode_->Id(), item, false);
    Select("1,1:2,2");  // a selection is no change
    form.close();
    EXPECT_EQ(FileBytes(item.FileName), before);
    EXPECT_EQ(fs::last_write_time(item.FileName), written);
    EXPECT_EQ(item.name, "a");
    EXPECT_FALSE(tree_.Modified());
}

// A cell typed and typed back leaves the item holding what it held: the
// document the editor would make of the table is not stored over the one read.
TEST_F(TableEditorTest, ATableEditedBackToWhatItWasHoldsWhatItHeld) {
    core::Biaog& item = ExistingItem("back");
    item.document = FileBytes(item.FileName);
    const core::Biaog before = item;
    form.OpenForItem(windowNode_->Id(), item, false);
    Select("2,2=变");
    EXPECT_FALSE(item.document == before.document);
    Select("2,2=2.2");
    form.close();
    EXPECT_TRUE(item.document == before.document);
}

TEST_F(TableEditorTest, NewItemStartsEmptyAndIsAlwaysWritten) {
    core::Biaog& shown = ExistingItem("shown");
    form.OpenForItem(windowNode_->Id(), shown, false);
    form.close();
    const std::string path = (Dir() / "rtf" / "new.biaog").string();
    core::Biaog& fresh = Window()->Items<core::Biaog>()->Append(core::NewBiaog(path));
    form.OpenForItem(windowNode_->Id(), fresh, true);
    ASSERT_NE(form.Table(), nullptr);
    EXPECT_EQ(tabledoc::RowGetCount(*form.Table()), 13);
    EXPECT_EQ(tabledoc::ColumnGetCount(*form.Table()), 7);
    EXPECT_EQ(render::CellTextUtf8(*form.Table(), 1, 1), "") << "no cells of another table";
    form.close();
    EXPECT_FALSE(fs::exists(path)) << "written by the project's save";
    EXPECT_EQ(tabledoc::RowGetCount(Held(fresh)), 13);
    EXPECT_EQ(fresh.name, "表格");
}

// Minimised and restored, a new table keeps the rows and columns the user
// added and what they hold: the window system's show is not the program's.
TEST_F(TableEditorTest, ANewTableKeepsItsRowsWhenItsEditorIsRestored) {
    const std::string path = (Dir() / "rtf" / "restored.biaog").string();
    core::Biaog& item = Window()->Items<core::Biaog>()->Append(core::NewBiaog(path));
    form.OpenForItem(windowNode_->Id(), item, true);
    ASSERT_EQ(tabledoc::RowGetCount(*form.Table()), 13);
    form.Edit2.setText("42");  // 30 rows more
    emit form.Edit2.editingFinished();
    form.Edit3.setText("9");
    emit form.Edit3.editingFinished();
    Select("42,1=最后");  // the last row
    Select("1,9=末列");
    for (int round = 0; round < 2; ++round) {
        form.showMinimized();
        QCoreApplication::processEvents();
        form.showNormal();
        QCoreApplication::processEvents();
        EXPECT_EQ(tabledoc::RowGetCount(*form.Table()), 43) << round;
        EXPECT_EQ(tabledoc::ColumnGetCount(*form.Table()), 10) << round;
        EXPECT_EQ(render::CellTextUtf8(*form.Table(), 42, 1), "最后") << round;
        EXPECT_EQ(render::CellTextUtf8(*form.Table(), 1, 9), "末列") << round;
    }
    form.close();
    const tabledoc::GridModel back = Held(item);
    EXPECT_EQ(tabledoc::RowGetCount(back), 43);
    EXPECT_EQ(render::CellTextUtf8(back, 42, 1), "最后");
}

// The editor writes no file: a folder where the item's file should go is
// for the project's save to report, which leaves the folder and no
// temporary file behind.
TEST_F(TableEditorTest, AFileThatCannotBeWrittenIsTheSavesToReport) {
    const fs::path blocked = Dir() / "rtf" / "blocked.biaog";
    fs::create_directories(blocked);  // a folder where the file should go
    core::Biaog& item = Window()->Items<core::Biaog>()->Append(core::NewBiaog(blocked.string()));
    form.OpenForItem(windowNode_->Id(), item, true);
    Select("1,1=x");
    form.close();
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(render::CellTextUtf8(Held(item), 1, 1), "x");
    std::string fileName = item.FileName;
    EXPECT_FALSE(core::SaveTableDocument(fileName, item.document).ok());
    EXPECT_TRUE(fs::is_directory(blocked));
    for (const auto& entry : fs::directory_iterator(Dir() / "rtf"))
        EXPECT_EQ(entry.path(), blocked) << "no temporary file is left";
}

TEST_F(TableEditorTest, CloseAfterTheItemWentWritesNothing) {
    core::Biaog& item = ExistingItem("gone");
    const std::string path = item.FileName;
    const std::string before = FileBytes(path);
    form.OpenForItem(windowNode_->Id(), item, false);
    Select("1,1=changed");
    Window()->Items<core::Biaog>()->Remove(item);
    form.close();
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(TableEditorTest, SizeBoxesAndBorderLists) {
    core::Biaog& item = ExistingItem("sizes");
    form.OpenForItem(windowNode_->Id(), item, false);
    form.Edit2.setText("20");
    emit form.Edit2.editingFinished();
    EXPECT_EQ(tabledoc::RowGetCount(*form.Table()), 21);
    form.Edit2.setText("");
    emit form.Edit2.editingFinished();
    EXPECT_EQ(tabledoc::RowGetCount(*form.Table()), 21) << "an empty box changes nothing";
    EXPECT_EQ(form.Edit2.text(), "20") << "and shows the table's rows again";
    for (const char* text : {"2a", "2ab"}) {
        form.Edit2.setText(text);
        emit form.Edit2.textEdited(text);
    }
    EXPECT_TRUE(dialogs->messages.empty()) << "nothing is said while typing";
    emit form.Edit2.editingFinished();
    emit form.Edit2.editingFinished();  // Enter, then leaving the box
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"行数：“2ab”不是有效的整数值"})
        << "said once";
    EXPECT_EQ(form.Edit2.text(), "20");
    form.Edit4.setText("16");
    emit form.Edit4.editingFinished();
    EXPECT_EQ(tabledoc::ColumnGetWidth(*form.Table(), 6), 16);
    EXPECT_EQ(form.DeZeDU_bak1.columnWidth(5), 16) << "the view follows";

    // The window shows the first page, where the texts are: green, so that
    // only a line could be yellow.
    Select("1,1:20,6");
    form.ComboBox3.setCurrentText("绿");
    emit form.ComboBox3.textActivated("绿");
    form.ComboBox5.setCurrentText("红");
    emit form.ComboBox5.textActivated("红");
    EXPECT_EQ(tabledoc::CellGetBorder(*form.Table(), 20, 6, 15).crLineColor, 0x0000FF);
    const platform::Bitmap& image = Pictures().Window(*Window()).picture;
    int red = 0;
    int yellow = 0;
    for (int y = 1; y < image.Height() - 1; ++y)  // inside the window's outline
        for (int x = 1; x < image.Width() - 1; ++x) {
            red += image.Pixel(x, y) == 0x0000FF ? 1 : 0;
            yellow += image.Pixel(x, y) == 0x00FFFF ? 1 : 0;
        }
    EXPECT_GT(red, 100) << "the redraw drew the table's lines red";
    EXPECT_EQ(yellow, 0);
    form.ComboBox5.setCurrentText("黄");
    emit form.ComboBox5.textActivated("黄");
    form.close();
}

TEST_F(TableEditorTest, ActionsWithNothingSelectedDoNothing) {
    core::Biaog& item = ExistingItem("idle");
    form.OpenForItem(windowNode_->Id(), item, false);
    form.DeZeDU_bak1.clearSelection();
    EXPECT_TRUE(form.DeZeDU_bak1.GridGetSelectRange().IsNone());
    for (QToolButton* b : {&form.ToolButton1, &form.ToolButton13, &form.ToolButton15,
                           &form.ToolButton17, &form.ToolButton18, &form.ToolButton20})
        b->click();
    EXPECT_EQ(tabledoc::RowGetCount(*form.Table()), 13);
    EXPECT_EQ(tabledoc::ColumnGetCount(*form.Table()), 7);
    const std::string before = FileBytes(item.FileName);
    form.close();
    EXPECT_EQ(FileBytes(item.FileName), before);
}

// The editor's boxes hand the cells what the user finished, as the main
// window's do: "7" then "2" typed and Enter is one size, 72; a colour that is
// none of the list and a size past what a cell is drawn at are refused by
// name, and the cells and the boxes keep what they held.
TEST_F(TableEditorTest, ABoxHandsTheCellsWhatTheUserFinished) {
    core::Biaog& item = ExistingItem("boxes");
    form.OpenForItem(windowNode_->Id(), item, false);
    Select("1,1:2,2");
    const auto size = [this] {
        return tabledoc::CellGetTextFontProperty(*form.Table(), 1, 1, "fontsize");
    };
    const std::string sizeBefore = size();
    QLineEdit& sizeLine = *form.ComboBox2.lineEdit();
    sizeLine.selectAll();
    QTest::keyClicks(&sizeLine, "7");
    EXPECT_EQ(size(), sizeBefore) << "nothing is taken at a key";
    QTest::keyClicks(&sizeLine, "2");
    EXPECT_EQ(size(), sizeBefore);
    QTest::keyClick(&sizeLine, Qt::Key_Return);
    EXPECT_EQ(size(), "72");

    const uint32_t colour = tabledoc::CellGetTextColor(*form.Table(), 1, 1);
    const QString shownColour = form.ComboBox3.currentText();
    struct Case {
        QComboBox& box;
        const char* typed;
        const char* refusal;
    };
    const Case cases[] = {{form.ComboBox3, "xyz", "文字颜色：“xyz”不是可选的值"},
                          {form.ComboBox2, "2000", "字号：“2000”超出范围（1 到 1000）"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs->messages.clear();
        const QString shown = c.box.currentText();
        c.box.lineEdit()->selectAll();
        QTest::keyClicks(c.box.lineEdit(), c.typed);
        QTest::keyClick(c.box.lineEdit(), Qt::Key_Return);
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{c.refusal});
        EXPECT_EQ(c.box.currentText(), shown);
    }
    EXPECT_EQ(size(), "72");
    EXPECT_EQ(tabledoc::CellGetTextColor(*form.Table(), 1, 1), colour);
    EXPECT_EQ(form.ComboBox3.currentText(), shownColour);
    form.close();
}

TEST_F(TableEditorTest, ScriptValuesThatAreRefused) {
    core::Biaog& item = ExistingItem("script");
    form.OpenForItem(windowNode_->Id(), item, false);
    for (const char* bad : {"0,1:2,2", "1,1:13,1", "x", "1,1", "2,=a", "99,1=a"})
        EXPECT_FALSE(ui::ApplyGridScriptValue(form.DeZeDU_bak1, bad).ok()) << bad;
    EXPECT_TRUE(ui::ApplyGridScriptValue(form.DeZeDU_bak1, "12,6=a:b=c").ok());
    EXPECT_EQ(render::CellTextUtf8(*form.Table(), 12, 6), "a:b=c");
    form.close();
}

}  // namespace

namespace {

// The editor hears the document itself: a table window other than its
// item's may go while it stays open; its item's window going closes it, and
// what was typed goes with the window: the file keeps its bytes.
TEST_F(TableEditorTest, TheEditorClosesWhenItsWindowIsDeleted) {
    core::DocumentNode& program = *windowNode_->Parent();
    core::DocumentNode& other = tree_.AddWindow(
        program, core::NewWindow(core::WindowCommand::Table, *program.Parent()->Screen()));
    core::Biaog& item = ExistingItem("表格");
    const std::string path = item.FileName;
    const std::string file = FileBytes(path);
    form.OpenForItem(windowNode_->Id(), item, false);
    ASSERT_TRUE(form.isVisible());
    Select("1,1=改");
    tree_.Delete(other);
    EXPECT_TRUE(form.isVisible()) << "another table window went";
    EXPECT_TRUE(form.HasItem());
    tree_.Delete(*windowNode_);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.HasItem());
    EXPECT_EQ(FileBytes(path), file);
}

TEST_F(TableEditorTest, TextTypedInPlaceIsKeptByTheClose) {
    core::Biaog& item = ExistingItem("typed");
    QLineEdit* editor = EditCell3x4(item);
    ASSERT_NE(editor, nullptr) << "an editor opened on the cell";
    editor->setText("在位");
    EXPECT_EQ(render::CellTextUtf8(*form.Table(), 3, 4), "3.4") << "not stored while typing";
    form.close();
    EXPECT_EQ(render::CellTextUtf8(Held(item), 3, 4), "在位");
}

// A cell keeps only what the layout can draw, pasted into its editor as read
// from a file: the frame marks go, no line break is made of them.
TEST_F(TableEditorTest, TextPastedIntoACellDropsTheFrameMarks) {
    core::Biaog& item = ExistingItem("pasted");
    QLineEdit* editor = EditCell3x4(item);
    ASSERT_NE(editor, nullptr) << "an editor opened on the cell";
    QGuiApplication::clipboard()->setText(QString::fromUtf8("前") + QChar(0xFDD0) +
                                          QString::fromUtf8("后") + QChar(0xFDD1));
    editor->selectAll();
    editor->paste();
    QGuiApplication::clipboard()->clear();
    form.close();
    EXPECT_EQ(render::CellTextUtf8(Held(item), 3, 4), "前后");
}

// Paste on a selected cell that is not being edited puts the clipboard's text
// into it (into the first cell of a larger selection), as typing it would; a
// clipboard without text leaves the cell alone.
TEST_F(TableEditorTest, PasteOnASelectedCellPutsTheClipboardsTextIntoIt) {
    struct Case {
        const char* what;
        const char* selection;
        QString clipboard;
        std::string cell34;  // after the paste
    };
    const Case cases[] = {
        {"one cell", "3,4:3,4", QString::fromUtf8("粘贴"), "粘贴"},
        {"a block", "3,4:5,6", QString::fromUtf8("块"), "块"},
        {"an empty clipboard", "3,4:3,4", QString(), "3.4"},
    };
    for (const Case& c : cases) {
        core::Biaog& item = ExistingItem("paste");
        form.OpenForItem(windowNode_->Id(), item, false);
        Select(c.selection);
        ASSERT_EQ(form.DeZeDU_bak1.viewport()->findChild<QLineEdit*>(), nullptr)
            << c.what << ": no cell is being edited";
        QGuiApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(&form.DeZeDU_bak1, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(render::CellTextUtf8(*form.Table(), 3, 4), c.cell34) << c.what;
        EXPECT_EQ(render::CellTextUtf8(*form.Table(), 4, 5), "4.5") << c.what;
        form.close();
        EXPECT_EQ(render::CellTextUtf8(Held(item), 3, 4), c.cell34) << c.what;
        Window()->Items<core::Biaog>()->Remove(item);
    }
    QGuiApplication::clipboard()->clear();
}

// The editor's spare handlers: the bound table to and from "temp.zmw" in the
// program's folder, the redraw after a cell edit and the about box; without
// a bound item they touch nothing.
TEST_F(TableEditorTest, SpareHandlersSaveAndOpenTheScratchFileRedrawAndTellAbout) {
    core::Biaog& item = ExistingItem("表格");
    form.OpenForItem(windowNode_->Id(), item, false);
    const fs::path scratch = Dir() / ui::kScratchTableFile;
    form.Button1Click();
    ASSERT_TRUE(fs::exists(scratch));
    EXPECT_EQ(render::CellTextUtf8(Reopen(scratch.string()), 2, 3), "2.3");

    render::SetCellTextUtf8(*form.Table(), 2, 3, "改");
    form.Button2Click();
    EXPECT_EQ(render::CellTextUtf8(*form.Table(), 2, 3), "2.3") << "the saved table is back";
    EXPECT_EQ(form.DeZeDU_bak1.model()->rowCount(), 12);

    core::ProgramDocument().Play().Item(item).prepared = 0;
    form.DaZiGrid1GridCellEndEdit();
    EXPECT_EQ(Prepared(item), 1) << "the item is drawn again";
    form.Button3Click();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{ui::kTableAboutText});
}

TEST_F(TableEditorTest, SpareHandlersWithoutAnItemTouchNothing) {
    form.Button1Click();
    form.Button2Click();
    form.DaZiGrid1GridCellEndEdit();
    EXPECT_FALSE(fs::exists(Dir() / ui::kScratchTableFile));
    EXPECT_FALSE(form.HasItem());
    EXPECT_TRUE(dialogs->messages.empty());
}

}  // namespace

namespace {

// The size boxes as the user types into them: a count is taken once it is
// confirmed, never from the keys that make it up.
class TableSizeBoxTest : public TableEditorTest {
  protected:
    // A new table of 12 x 6 with text in B2, C3 and A5.
    void OpenFilledNewTable() {
        const std::string path = (Dir() / "rtf" / "filled.biaog").string();
        core::Biaog& item = Window()->Items<core::Biaog>()->Append(core::NewBiaog(path));
        form.OpenForItem(windowNode_->Id(), item, true);
        Select("2,2=B2");
        Select("3,3=C3");
        Select("5,1=A5");
    }
    // Ctrl+A, the keys of `text`, and Enter when `confirm` is set.
    static void Type(QLineEdit& box, const char* text, bool confirm) {
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, text);
        if (confirm) QTest::keyClick(&box, Qt::Key_Return);
    }
    int32_t Rows() { return tabledoc::RowGetCount(*form.Table()) - 1; }
    int32_t Columns() { return tabledoc::ColumnGetCount(*form.Table()) - 1; }
    std::vector<std::string> Texts() {
        return {render::CellTextUtf8(*form.Table(), 2, 2),
                render::CellTextUtf8(*form.Table(), 3, 3),
                render::CellTextUtf8(*form.Table(), 5, 1)};
    }
    const std::vector<std::string> kFilled{"B2", "C3", "A5"};
};

TEST_F(TableSizeBoxTest, ACountIsTakenWhenConfirmedAndNeverWhileTyped) {
    OpenFilledNewTable();
    EXPECT_EQ(form.Edit2.text(), "12") << "the boxes show the table's size";
    EXPECT_EQ(form.Edit3.text(), "6");
    Type(form.Edit2, "15", false);
    EXPECT_EQ(Rows(), 12) << "nothing is taken while the count is typed";
    EXPECT_EQ(Texts(), kFilled);
    QTest::keyClick(&form.Edit2, Qt::Key_Return);
    EXPECT_EQ(Rows(), 15);
    EXPECT_EQ(form.DeZeDU_bak1.model()->rowCount(), 15);
    EXPECT_EQ(Texts(), kFilled);
    Type(form.Edit3, "9", true);
    EXPECT_EQ(Columns(), 9);
    EXPECT_EQ(form.Edit3.text(), "9");
    EXPECT_TRUE(dialogs->messages.empty());
    // Leaving the box confirms it as Enter does.
    form.Edit2.setText("20");
    emit form.Edit2.editingFinished();
    EXPECT_EQ(Rows(), 20);
    form.close();
}

// A count that would take filled cells away asks first: 取消 keeps the
// table as it was, and the box shows its size again.
TEST_F(TableSizeBoxTest, ACountThatDropsFilledCellsAsksFirst) {
    OpenFilledNewTable();
    Type(form.Edit2, "3", true);
    ASSERT_EQ(dialogs->Texts(),
              std::vector<std::string>{"行数改为 3 会删除 1 个有内容的单元格，确定要改吗？"});
    EXPECT_EQ(dialogs->messages.back().buttons, platform::Buttons::OkCancel);
    EXPECT_EQ(Rows(), 12) << "取消 keeps the table";
    EXPECT_EQ(Texts(), kFilled);
    EXPECT_EQ(form.Edit2.text(), "12");

    Type(form.Edit3, "4", true);  // drops only empty cells: no question
    EXPECT_EQ(Columns(), 4);
    EXPECT_EQ(dialogs->messages.size(), 1u);

    dialogs->replies = {platform::Reply::Ok};
    Type(form.Edit3, "1", true);
    EXPECT_EQ(dialogs->Texts().back(), "列数改为 1 会删除 2 个有内容的单元格，确定要改吗？");
    EXPECT_EQ(Columns(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"", "", "A5"}));
    form.close();
}

// The boxes show the size of the table the editor is opened on, and follow
// rows inserted or deleted, not what was typed before.
TEST_F(TableSizeBoxTest, TheBoxesShowTheTableOpened) {
    core::Biaog& first = ExistingItem("first");
    form.OpenForItem(windowNode_->Id(), first, false);
    Type(form.Edit2, "500", true);
    Type(form.Edit3, "87", false);  // typed, never confirmed
    form.close();
    core::Biaog& second = ExistingItem("second");
    form.OpenForItem(windowNode_->Id(), second, false);
    EXPECT_EQ(form.Edit2.text(), "12");
    EXPECT_EQ(form.Edit3.text(), "6");
    Select("3,1:5,1");
    form.ToolButton15.click();  // a row after row 5
    EXPECT_EQ(form.Edit2.text(), "13");
    Select("1,2:1,3");
    form.ToolButton18.click();  // columns 2 and 3 go
    EXPECT_EQ(form.Edit3.text(), "4");
    form.Edit4.setText("20");
    emit form.Edit4.editingFinished();
    EXPECT_EQ(form.Edit4.text(), "20");
    EXPECT_EQ(tabledoc::ColumnGetWidth(*form.Table(), 4), 20);
    form.close();
    EXPECT_EQ(tabledoc::RowGetCount(Held(first)), 501);
    EXPECT_EQ(tabledoc::ColumnGetCount(Held(first)), 7) << "87 was never confirmed";
}

// The size limit counts the cells the user sets: 1000 rows of 88 columns are
// taken; a size past the limit is refused by a message that counts them.
TEST_F(TableSizeBoxTest, TheLimitCountsTheUsersCells) {
    OpenFilledNewTable();
    Type(form.Edit3, "88", true);
    Type(form.Edit2, "1000", true);
    EXPECT_TRUE(dialogs->messages.empty())
        << (dialogs->messages.empty() ? "" : dialogs->Texts()[0]);
    EXPECT_EQ(Rows(), 1000);
    EXPECT_EQ(Columns(), 88);
    EXPECT_EQ(form.DeZeDU_bak1.model()->rowCount(), 1000);
    Type(form.Edit3, "100", true);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->Texts()[0].rfind("表格太大：1000 行 × 100 列共 100000 个单元格，", 0), 0u)
        << dialogs->Texts()[0];
    EXPECT_EQ(Columns(), 88);
    EXPECT_EQ(form.Edit3.text(), "88");
    form.close();
}

}  // namespace

namespace {

// A table of two pages: what the user typed into its first rows is what its
// window shows once the editor draws it, the first page, as a play starts.
TEST_F(TableEditorTest, TheWindowShowsTheFirstPageWithWhatWasTyped) {
    core::Biaog& item = ExistingItem("pages");
    form.OpenForItem(windowNode_->Id(), item, false);
    Select("1,1=首页");
    Select("1,1:1,1");
    form.ToolButton1.click();  // bold: an action, which draws the item
    form.close();
    const platform::Bitmap& image = Pictures().Window(*Window()).picture;
    const auto pages = render::RenderTableOfItem(item, image.Width(), image.Height(),
                                                 render::CurrentTableBorder());
    ASSERT_TRUE(pages.ok());
    ASSERT_GE(pages.value().pageCount, 2);
    int differing = 0;
    for (int y = 1; y < image.Height() - 1; ++y)  // inside the window's outline
        for (int x = 1; x < image.Width() - 1; ++x)
            differing += image.Pixel(x, y) != pages.value().pages.Pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "the window shows page 0";
}

}  // namespace
