/*
 * These tests drive the border-pattern editor through real Qt events over a document with one
 * screen and one program. They cover control names and layout, the ten catalogue pages and their
 * thumbnails, the size boxes, rectangle cycling on the DG grid, picture import and export, the
 * text stamp, preset files, window locking, and change notices. SetUp builds the document, and
 * Editor() creates the form only on first use. That lets a test place preset files under Dir()
 * before the editor reads them. Grid cells are 21 pixels square, so the default 24 by 8 pattern
 * fills 504 by 168.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "../border/bmp_writer.h"
#include "app_support.h"
#include "border/pattern.h"
#include "border/stamp.h"
#include "heard_changes.h"
#include "ui/main_window_access.h"
#include "ui/tform9.h"

namespace {

using border::Cell;

class Form9Test : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    // The program starts with every cell 0 on a QM-D screen and is selected in the tree before any
    // editor exists.
    void SetUp() override {
        core::Scrn screen = core::NewScreen();
        screen.Type = "QM-D";
        core::DocumentNode& s = tree_.AddScreen(screen);
        core::Prgrm program = core::NewProgram();
        program.bk = "闪烁";
        program.rim_data.fill(0);
        program_ = &tree_.AddProgram(s, program);
        tree_.Select(program_);
    }

    // Makes the editor (after any preset files are in place) bound to the program.
    ui::TForm9& Editor() {
        // Builds the editor once: FormCreate runs before BindProgram, and later calls return the
        // same form.
        if (!form_) {
            form_ = std::make_unique<ui::TForm9>(tree_, &windows_);
            form_->FormCreate();
            form_->BindProgram(*program_);
        }
        return *form_;
    }
    // Reads the record through the node, so a test sees each edit the editor has made.
    core::Prgrm& Program() { return *program_->Program(); }

    // Creates Dir()/边框/folder and returns the path of n.bmp there, without writing the file.
    std::string PresetFile(const char* folder, int n) {
        const auto dir = Dir() / "边框" / folder;
        std::filesystem::create_directories(dir);
        return (dir / (std::to_string(n) + ".bmp")).string();
    }

    // Press on one cell and release on another, with a button.
    void PressRelease(QPoint press, QPoint release, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(&Editor().DG, button, Qt::NoModifier, press);
        QTest::mouseRelease(&Editor().DG, button, Qt::NoModifier, release);
    }
    // Cell (2, 1) maps to pixel (52, 31): 21 pixels per cell plus 10 to reach the centre.
    static QPoint CellCentre(int column, int row) { return {column * 21 + 10, row * 21 + 10}; }

    // The document, the windows and the access object are declared before form_, so the editor is
    // destroyed before what it refers to.
    core::ProjectDocument tree_;
    core::DocumentNode* program_ = nullptr;
    QWidget main_;
    QWidget preview_;
    ui::WidgetMainWindowAccess windows_;
    std::unique_ptr<ui::TForm9> form_;
};

TEST_F(Form9Test, ControlsCarryTheirNamesAndPlaces) {
    ui::TForm9& f = Editor();
    EXPECT_EQ(f.windowTitle(), "边框设置");
    // The editor offers no close button, so it is left through 保存退出.
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
    // Below the pattern grid: the size row left to right, then the text
    // group, the preset pages and 保存退出, each below the one before.
    f.show();
    QWidget* row = nullptr;
    for (const char* name : {"Edit1", "Edit2", "Button1", "Button2", "Button4"}) {
        QWidget* w = f.findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        // 168 is the height of the pattern grid, so every control in the row sits below it.
        EXPECT_GE(w->y(), 168) << name;
        if (row != nullptr) {
            EXPECT_GT(w->x(), row->geometry().right()) << name;
            EXPECT_NEAR(w->geometry().center().y(), row->geometry().center().y(), 2) << name;
        }
        row = w;
    }
    QWidget* above = row;
    for (const char* name : {"GroupBox1", "PageControl1", "Button3"}) {
        QWidget* w = f.findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_GT(w->y(), above->geometry().bottom()) << name;
        above = w;
    }
    EXPECT_GE(f.PageControl1.width(), 489);
    EXPECT_GE(f.PageControl1.height(), 305);
    for (const char* name :
         {"DG",         "Label1",     "Label2",  "Edit3",   "ComboBox1", "ComboBox2", "Edit4",
          "Edit5",      "Edit6",      "UpDown1", "UpDown2", "UpDown3",   "TabSheet1", "TabSheet10",
          "ScrollBox1", "ScrollBox9", "cy1",     "cy99",    "Image1",    "Image816"})
        EXPECT_NE(f.findChild<QObject*>(name), nullptr) << name;
    // 504 by 168 is 24 by 8 cells of 21 pixels, matching the default "24" and "8" in the size
    // boxes.
    EXPECT_EQ(f.DG.geometry(), QRect(0, 0, 504, 168));
    EXPECT_EQ(f.Edit1.text(), "24");
    EXPECT_EQ(f.Edit2.text(), "8");
    EXPECT_FALSE(f.Edit4.isEnabled());
    EXPECT_EQ(f.Edit6.text(), "-2");
    EXPECT_EQ(f.ComboBox1.currentText(), "宋体");
    EXPECT_GT(f.ComboBox1.count(), 0);
    EXPECT_EQ(f.ComboBox2.currentText(), "红色");
}

TEST_F(Form9Test, CataloguePagesAndThumbnails) {
    ui::TForm9& f = Editor();
    const char* captions[] = {"我的边框", "银行",    "常用小",  "常用中",  "常用大",
                              "自定义1",  "自定义2", "自定义3", "自定义4", "自定义5"};
    ASSERT_EQ(f.PageControl1.count(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(f.PageControl1.tabText(i), QString::fromUtf8(captions[i]));
    // The third page, 常用小, is open at start.
    EXPECT_EQ(f.PageControl1.currentIndex(), 2);
    const QRegularExpression thumbnailName("^(cy|Image)[1-9][0-9]*$");
    // Counts every widget named cy or Image followed by a number without a leading zero, across
    // all pages.
    EXPECT_EQ(f.findChildren<QWidget*>(thumbnailName).size(), 915);
    EXPECT_EQ(f.Thumbnail("Image78")->geometry(), QRect(3, 126, 41, 9));
    EXPECT_EQ(f.Thumbnail("Image70")->geometry(), QRect(387, 126, 41, 9));
    EXPECT_EQ(f.Thumbnail("Image24")->geometry(), QRect(445, 60, 33, 30));
    EXPECT_EQ(f.Thumbnail("Image25")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(f.Thumbnail("Image124")->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(f.Thumbnail("Image130")->objectName(), "Image130");
}

TEST_F(Form9Test, SizeBoxesFollowTheirRules) {
    ui::TForm9& f = Editor();
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* shown;
        int width, height;  // the record's rim_w, rim_h afterwards
        QSize grid;
    };
    // The cases run in order and each starts from the state the previous one left. Typing 30 and 9
    // leaves 24 and 8. 0 gives a grid one cell (21 px) wide. "a-+ 5" keeps only the 5, which gives
    // 5 * 21 = 105 px.
    const Case cases[] = {
        {&f.Edit1, "30", "24", 24, 8, {504, 168}}, {&f.Edit2, "9", "8", 24, 8, {504, 168}},
        {&f.Edit1, "0", "0", 0, 8, {21, 168}},     {&f.Edit2, "3", "3", 0, 3, {21, 63}},
        {&f.Edit1, "a-+ 5", "5", 5, 3, {105, 63}},  // only the digit gets in
        {&f.Edit2, "", "", 5, 3, {105, 63}},        // emptied: nothing changes
    };
    for (const auto& c : cases) {
        c.box->selectAll();
        QTest::keyClick(c.box, Qt::Key_Backspace);
        QTest::keyClicks(c.box, c.typed);
        QTest::keyClick(c.box, Qt::Key_Return);  // a size is taken once it is finished
        EXPECT_EQ(c.box->text(), c.shown) << c.typed;
        EXPECT_EQ(Program().rim_w, c.width) << c.typed;
        EXPECT_EQ(Program().rim_h, c.height) << c.typed;
        EXPECT_EQ(f.DG.size(), c.grid) << c.typed;
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(Form9Test, PastedTextThatIsNoSizeIsRefused) {
    ui::TForm9& f = Editor();
    // insert() skips key filtering, so text that could not be typed reaches the check made on
    // Return.
    const std::tuple<QLineEdit*, const char*, const char*> cases[] = {
        {&f.Edit1, "abc", "“abc”不是有效的整数值"},
        {&f.Edit1, "-3", "宽度不能小于0!"},
        {&f.Edit2, "-1", "高度不能小于0!"},
    };
    for (const auto& [box, pasted, message] : cases) {
        dialogs->messages.clear();
        box->selectAll();
        box->insert(pasted);  // as a paste does
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_EQ(dialogs->Texts(), std::vector<std::string>{message}) << pasted;
        EXPECT_EQ(Program().rim_w, 24);
        EXPECT_EQ(Program().rim_h, 8);
        // After each refusal the record keeps 24 by 8 and the box shows those values again.
        EXPECT_EQ(box->text(), box == &f.Edit1 ? "24" : "8") << "the box shows the record again";
    }
}

TEST_F(Form9Test, PressAndReleaseCycleTheRectangle) {
    ui::TForm9& f = Editor();
    Program().rim_data.fill(0);
    border::SetCell(Program(), 1, 2, 3);
    // Pressing cell (2, 1) and releasing at (0, 3) normalises the corners to (0, 1) and (2, 3).
    // Every cell inside moves up by one and wraps after 3: the cell set to 3 becomes 0, and the
    // rest go from 0 to 1.
    PressRelease(CellCentre(2, 1), CellCentre(0, 3));
    EXPECT_EQ(f.DG.StartCell(), (border::GridCell{0, 1}));
    EXPECT_EQ(f.DG.EndCell(), (border::GridCell{2, 3}));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(Cell(Program(), c, r),
                      c <= 2 && r >= 1 && r <= 3 ? (c == 1 && r == 2 ? 0 : 1) : 0)
                << c << "," << r;
    // Any button; a release right of and below the grid ends in its last cell.
    PressRelease(CellCentre(22, 6), {900, 400}, Qt::RightButton);
    EXPECT_EQ(Cell(Program(), 23, 7), 1);
    EXPECT_EQ(f.DG.EndCell(), (border::GridCell{23, 7}));
    // Left of and above the grid: the first column and row.
    PressRelease(CellCentre(1, 1), {-30, -30}, Qt::MiddleButton);
    EXPECT_EQ(Cell(Program(), 0, 0), 1);
    EXPECT_EQ(f.DG.StartCell(), (border::GridCell{0, 0}));
}

// Timer1 stays off until the grid first paints. grab() paints it, which starts the 500 ms refresh.
// The 0xFFFFFF mask drops alpha. A cell of 1 draws red, and a held press shows a different colour
// there. Release moves the cell to 2, drawn green.
TEST_F(Form9Test, HeldButtonShowsTheHighlightAndPaintingArmsTheRefresh) {
    ui::TForm9& f = Editor();
    EXPECT_FALSE(f.Timer1.isActive());
    border::SetCell(Program(), 0, 0, 1);
    const QImage before = f.DG.grab().toImage();
    EXPECT_EQ(before.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);  // red
    EXPECT_TRUE(f.Timer1.isActive());
    EXPECT_EQ(f.Timer1.interval(), 500);
    QTest::mousePress(&f.DG, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 0));
    EXPECT_NE(f.DG.grab().toImage().pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    QTest::mouseRelease(&f.DG, Qt::LeftButton, Qt::NoModifier, CellCentre(0, 0));
    EXPECT_EQ(f.DG.grab().toImage().pixel(5, 5) & 0xFFFFFF, 0x00FF00u);  // advanced to green
}

TEST_F(Form9Test, ClearImportAndSave) {
    ui::TForm9& f = Editor();
    Program().rim_data.fill(2);
    Program().rim_w = 5;
    Program().rim_h = 2;
    // 清空 sets all the cell data to 0, not just the 5 by 2 in use.
    f.Button1.click();
    EXPECT_TRUE(std::all_of(Program().rim_data.begin(), Program().rim_data.end(),
                            [](uint8_t v) { return v == 0; }));

    // 导入图片: cancelled, unreadable, then a yellow picture.
    f.Button2.click();
    EXPECT_EQ(dialogs->fileRequests.back().filter, "ALL|*.bmp;*.jpeg;*.jpg");
    const std::string text = (Dir() / "text.jpg").string();
    std::ofstream(text) << "no picture";
    // A .jpg that holds no picture gives exactly one message and leaves the cells unchanged.
    dialogs->fileAnswers = {{text}};
    f.Button2.click();
    EXPECT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(Cell(Program(), 0, 0), 0);
    QImage yellow(3, 3, QImage::Format_RGB32);
    yellow.fill(qRgb(255, 255, 0));
    const std::string picture = (Dir() / "y.png").string();
    ASSERT_TRUE(yellow.save(QString::fromStdString(picture)));
    dialogs->fileAnswers = {{picture}};
    // The test expects yellow pixels to become 3 at (4, 1), while (5, 0) and (0, 2) stay 0.
    f.Button2.click();
    EXPECT_EQ(Cell(Program(), 4, 1), 3);
    EXPECT_EQ(Cell(Program(), 5, 0), 0);
    EXPECT_EQ(Cell(Program(), 0, 2), 0);

    // 另存为图片: ".bmp" only when missing.
    dialogs->fileAnswers = {{(Dir() / "a").string()}, {(Dir() / "b.bmp").string()}};
    f.Button4.click();
    f.Button4.click();
    EXPECT_EQ(dialogs->fileRequests.back().filter, "bmp|*.bmp");
    EXPECT_TRUE(std::filesystem::exists(Dir() / "a.bmp"));
    EXPECT_TRUE(std::filesystem::exists(Dir() / "b.bmp"));
    EXPECT_FALSE(std::filesystem::exists(Dir() / "b.bmp.bmp"));
    EXPECT_EQ(QImage(QString::fromStdString((Dir() / "a.bmp").string())).size(), QSize(5, 2));
}

TEST_F(Form9Test, StampAndSteppers) {
    ui::TForm9& f = Editor();
    for (int i = 0; i < 10; ++i) f.UpDown1.Click(true);
    // Edit6 goes from -2 to -3, then -2, then -1.
    f.UpDown3.Click(false);
    f.UpDown3.Click(true);
    f.UpDown3.Click(true);
    EXPECT_EQ(f.Edit4.text(), "22");
    EXPECT_EQ(f.Edit6.text(), "-1");
    f.Edit3.setText("8");
    f.ComboBox2.setCurrentText("绿色");
    Program().rim_data.fill(1);
    Program().rim_w = 10;
    // The stamp fills only the first 10 columns (rim_w is 10), with StampCells laid out row-major
    // as y * 10 + x. Columns 10 to 23 keep their 1.
    f.Button5.click();
    border::StampRequest request{"8", f.ComboBox1.currentText().toStdString(), 22, 0, -1, "绿色"};
    const auto cells = border::StampCells(request, 10, 8);
    for (int x = 0; x < 24; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(Cell(Program(), x, y), x < 10 ? cells[static_cast<size_t>(y * 10 + x)] : 1)
                << x << "," << y;
}

TEST_F(Form9Test, PresetsLoadIntoTheBoundProgram) {
    // 常用小/1.bmp is a 2 by 1 picture in red and yellow. 常用中/6.bmp is 3 by 2 and all green.
    bordertest::WriteBmp(PresetFile("常用小", 1),
                         {2, 1, 24, false, {qRgb(255, 0, 0), qRgb(255, 255, 0)}, {}});
    bordertest::WriteBmp(PresetFile("常用中", 6),
                         {3, 2, 24, true, std::vector<QRgb>(6, qRgb(0, 255, 0)), {}});
    std::ofstream(PresetFile("我的边框", 5), std::ios::binary) << "BM broken";
    ui::TForm9& f = Editor();
    // The broken 我的边框/5.bmp is reported once, when the editor is built.
    ASSERT_EQ(dialogs->messages.size(), 1u) << "one message for the unreadable file";
    EXPECT_FALSE(f.Thumbnail("Image25")->Picture().isNull());
    EXPECT_TRUE(f.Thumbnail("cy5")->Picture().isNull());
    EXPECT_TRUE(f.Thumbnail("cy6")->Picture().isNull());

    // Stopped first, so the check below shows that the preset load restarts the refresh.
    f.Timer1.stop();
    QTest::mouseClick(f.Thumbnail("Image25"), Qt::LeftButton);
    EXPECT_EQ(Program().rim_w, 2);
    EXPECT_EQ(Program().rim_h, 1);
    // Red loads as 1 and yellow as 3, the same colours the grid uses to draw those values.
    EXPECT_EQ(Cell(Program(), 0, 0), 1);
    EXPECT_EQ(Cell(Program(), 1, 0), 3);
    EXPECT_EQ(f.Edit1.text(), "2");  // the size boxes follow the load
    EXPECT_EQ(f.Edit2.text(), "1");
    EXPECT_EQ(f.DG.size(), QSize(42, 21));
    EXPECT_TRUE(f.Timer1.isActive());

    // A picker entry: entry 5 of ComboBoxEx2 means file 6 of 常用中.
    QComboBox small, medium, large;
    f.BindPresetPickers(small, medium, large);
    // The pickers get 97, 64 and 30 entries, numbered from 0, so the last large entry reads "29".
    EXPECT_EQ(small.count(), 97);
    EXPECT_EQ(medium.count(), 64);
    EXPECT_EQ(large.count(), 30);
    EXPECT_EQ(large.itemText(29), "29");
    EXPECT_EQ(medium.objectName(), "ComboBoxEx2");
    emit medium.activated(5);
    EXPECT_EQ(Program().rim_w, 3);
    EXPECT_EQ(Cell(Program(), 2, 1), 2);

    // No file: nothing, silently; a broken one: its message, nothing changes.
    const auto before = Program().rim_data;
    // cy9 has no file, so the click does nothing and shows no message. cy5's broken file gives a
    // second message. Neither changes the record.
    QTest::mouseClick(f.Thumbnail("cy9"), Qt::LeftButton);
    QTest::mouseClick(f.Thumbnail("cy5"), Qt::LeftButton);
    EXPECT_EQ(dialogs->messages.size(), 2u);
    EXPECT_EQ(Program().rim_data, before);
    EXPECT_EQ(Program().rim_w, 3);
}

TEST_F(Form9Test, ShownEditorDisablesTheMainWindowsUntilSaveAndExit) {
    QWidget& main = main_;
    QWidget& preview = preview_;
    windows_.SetMainWindow(&main);
    windows_.SetPreview(&preview);
    ui::TForm9& f = Editor();
    // A child of the main window, showing that the lock disables the main window's contents.
    QPushButton mainPart(&main);  // the main window's own, disabled by the lock
    f.ShowEditor();
    EXPECT_TRUE(f.isVisible());
    // The editor is window-modal and disables the main window and the preview until 保存退出 hides it.
    // Closing it also re-enables them.
    EXPECT_EQ(f.windowModality(), Qt::WindowModal);
    EXPECT_FALSE(mainPart.isEnabled());
    EXPECT_FALSE(preview.isEnabled());
    f.Button3.click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(mainPart.isEnabled());
    EXPECT_TRUE(preview.isEnabled());
    f.ShowEditor();
    f.close();
    EXPECT_TRUE(mainPart.isEnabled());
    EXPECT_FALSE(f.isVisible());
}

// Every change of the pattern reaches the preview as a border change of the
// bound program, in the document the editor was given only.
TEST_F(Form9Test, BorderEditsArriveAsBorderChangesOfTheBoundProgram) {
    ui::TForm9& f = Editor();
    testsupport::HeardChanges heard;
    testsupport::HeardChanges program;
    // The editor's own document hears one border change of the program for each edit: the
    // press-release, the stamp, the clear and the height, four in all. A press that changes two
    // cells still counts as one change. The separate program document hears none.
    const auto hearing = tree_.Subscribe(heard);
    const auto programHearing = core::ProgramDocument().Subscribe(program);
    PressRelease(CellCentre(0, 0), CellCentre(1, 0));  // two cells advance
    EXPECT_EQ(Program().rim_data[0], 1);
    f.Edit3.setText("A");
    f.Button5Click();  // the stamp
    f.Button1Click();  // clear
    QTest::keyClick(&f.Edit2, Qt::Key_Backspace);
    QTest::keyClicks(&f.Edit2, "4");  // the height
    QTest::keyClick(&f.Edit2, Qt::Key_Return);
    EXPECT_EQ(Program().rim_h, 4);
    using Change = testsupport::HeardChanges::NodeChange;
    const Change border{program_->Id(), core::fields::kBorder};
    EXPECT_EQ(heard.nodes, (std::vector<Change>{border, border, border, border}));
    EXPECT_TRUE(program.nodes.empty());
}

// The border the preview shows is the record's: the editor's refresh writes
// nothing (a reader and every edit keep the margin for the model).
TEST_F(Form9Test, RefreshWritesNothing) {
    ui::TForm9& f = Editor();
    // Switching the screen to QM-B before the refresh shows that a tick leaves rim_h alone, sends
    // no notice, and turns Timer1 off.
    program_->Parent()->Screen()->Type = "QM-B";
    const int rim = Program().rim_h;
    testsupport::HeardChanges heard;
    const auto hearing = tree_.Subscribe(heard);
    f.Timer1Timer();
    EXPECT_EQ(Program().rim_h, rim);
    EXPECT_TRUE(heard.nodes.empty());
    EXPECT_FALSE(f.Timer1.isActive());
}

}  // namespace
