// The table editor through its real window: open an item, select, merge,
// insert and delete rows, type, close; the item's document file holds the
// change, and a close without change leaves the file alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_support.h"
#include "heard_changes.h"
#include "core/document_tree.h"
#include "core/globals.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "render/table_document.h"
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

TEST_F(TableEditorTest, EditsReachTheItemsFileAndWindow) {
    core::Biaog& item = ExistingItem("表格");
    form.OpenForItem(windowNode_->Id(), item, false);
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.Edit1.text(), "表格");
    EXPECT_EQ(form.DeZeDU_bak1.model()->rowCount(), 12);

    Select("2,3:4,5");
    EXPECT_EQ(form.DeZeDU_bak1.GridGetSelectRange(), (CellRange{2, 3, 4, 5}));
    form.ToolButton22.click();  // merge each row
    EXPECT_EQ(Prepared(item), 1) << "each action redraws the item";
    Select("3,1:5,1");
    form.ToolButton15.click();  // a row after row 5
    Select("8,1:9,2");
    form.ToolButton17.click();  // delete rows 8 and 9
    Select("6,2=插入");
    form.Edit1.setText("课程表");
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.HasItem());

    const tabledoc::GridModel back = Reopen(item.FileName);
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
// rename as a change of the item's row, the preview the redraw as a change of
// the window; the program's document hears nothing.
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
    EXPECT_TRUE(heard.items.empty());
    form.Edit1.setText("改名");
    form.close();
    using Change = testsupport::HeardChanges::ItemChange;
    EXPECT_EQ(heard.items, (std::vector<Change>{{windowNode_->Id(), 1,
                                                 core::fields::kName | core::fields::kContent}}));
    EXPECT_EQ(heard.Renders(), 2) << "the close draws the item again";
    EXPECT_EQ(second.name, "改名");
    EXPECT_TRUE(program.nodes.empty());
    EXPECT_TRUE(program.items.empty());
}

TEST_F(TableEditorTest, CloseWithoutChangeLeavesTheFileAlone) {
    core::Biaog& item = ExistingItem("a");
    const std::string before = FileBytes(item.FileName);
    const auto written = fs::last_write_time(item.FileName);
    form.OpenForItem(windowNode_->Id(), item, false);
    Select("1,1:2,2");  // a selection is no change
    form.close();
    EXPECT_EQ(FileBytes(item.FileName), before);
    EXPECT_EQ(fs::last_write_time(item.FileName), written);
    EXPECT_EQ(item.name, "a");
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
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(tabledoc::RowGetCount(Reopen(path)), 13);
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
    emit form.Edit2.textEdited("42");
    form.Edit3.setText("9");
    emit form.Edit3.textEdited("9");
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
    const tabledoc::GridModel back = Reopen(path);
    EXPECT_EQ(tabledoc::RowGetCount(back), 43);
    EXPECT_EQ(render::CellTextUtf8(back, 42, 1), "最后");
}

TEST_F(TableEditorTest, FailedSaveSaysSoAndKeepsTheItemsPages) {
    const fs::path blocked = Dir() / "rtf" / "blocked.biaog";
    fs::create_directories(blocked);  // a folder where the file should go
    core::Biaog& item = Window()->Items<core::Biaog>()->Append(core::NewBiaog(blocked.string()));
    form.OpenForItem(windowNode_->Id(), item, true);
    Select("1,1=x");
    form.close();
    ASSERT_EQ(dialogs->Texts(),
              std::vector<std::string>{"表格文件保存失败：" + blocked.string() + "：不是普通文件"});
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(Prepared(item), 0);
    EXPECT_TRUE(Pictures().Picture(item).IsEmpty());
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
    emit form.Edit2.textEdited("20");
    EXPECT_EQ(tabledoc::RowGetCount(*form.Table()), 21);
    form.Edit2.setText("");
    emit form.Edit2.textEdited("");
    EXPECT_EQ(tabledoc::RowGetCount(*form.Table()), 21) << "an empty box changes nothing";
    for (const char* text : {"2a", "2ab"}) {
        form.Edit2.setText(text);
        emit form.Edit2.textEdited(text);
    }
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"行数：“2a”不是有效的整数值"})
        << "said once";
    form.Edit4.setText("16");
    emit form.Edit4.textEdited("16");
    EXPECT_EQ(tabledoc::ColumnGetWidth(*form.Table(), 6), 16);
    EXPECT_EQ(form.DeZeDU_bak1.columnWidth(5), 16) << "the view follows";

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
// what was typed is saved into the item's document first.
TEST_F(TableEditorTest, TheEditorClosesWhenItsWindowIsDeleted) {
    core::DocumentNode& program = *windowNode_->Parent();
    core::DocumentNode& other = tree_.AddWindow(
        program, core::NewWindow(core::WindowCommand::Table, *program.Parent()->Screen()));
    core::Biaog& item = ExistingItem("表格");
    const std::string path = item.FileName;
    form.OpenForItem(windowNode_->Id(), item, false);
    ASSERT_TRUE(form.isVisible());
    Select("1,1=改");
    tree_.Delete(other);
    EXPECT_TRUE(form.isVisible()) << "another table window went";
    EXPECT_TRUE(form.HasItem());
    tree_.Delete(*windowNode_);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.HasItem());
    EXPECT_EQ(render::CellTextUtf8(Reopen(path), 1, 1), "改");
}

TEST_F(TableEditorTest, TextTypedInPlaceIsKeptByTheClose) {
    core::Biaog& item = ExistingItem("typed");
    QLineEdit* editor = EditCell3x4(item);
    ASSERT_NE(editor, nullptr) << "an editor opened on the cell";
    editor->setText("在位");
    EXPECT_EQ(render::CellTextUtf8(*form.Table(), 3, 4), "3.4") << "not stored while typing";
    form.close();
    EXPECT_EQ(render::CellTextUtf8(Reopen(item.FileName), 3, 4), "在位");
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
    EXPECT_EQ(render::CellTextUtf8(Reopen(item.FileName), 3, 4), "前后");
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
