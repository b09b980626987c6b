// A look is no edit, and the preview follows the record. A project read at
// start-up is looked at as a user looks at it: every node of the tree, every
// item of a list, every tab, 预览 and 停止, every editor opened and closed
// unchanged. The title never marks a change, the close asks nothing and the
// file stays byte for byte. What the preview shows comes from the records as
// they stand: an emptied text empties its window, and after 停止 every window
// shows what it showed before 预览.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../support/event_loop_wait.h"
#include "../support/tiny_gif.h"
#include "app_support.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "render/globals.h"
#include "render/table_document.h"
#include "render/table_text.h"
#include "settings_code.h"
#include "tabledoc/grid.h"
#include "ui/finished_entry.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/item_list_panel.h"
#include "ui/shapeable_input.h"
#include "ui/single_line_panel.h"
#include "ui/static_text_panel.h"
#include "ui/table_grid_view.h"
#include "ui/tform2.h"
#include "ui/tform3.h"
#include "ui/tform4.h"
#include "ui/tform9.h"

namespace {

namespace fs = std::filesystem;
using core::DocumentNode;
using core::WindowCommand;
using ui::SignTextMemo;

constexpr char kRtf[] = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Look\\par}";

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Pixels of a shown picture that are not black, inside its outline.
int LitPixels(const QImage& shown) {
    int lit = 0;
    for (int y = 3; y < shown.height() - 3; ++y)
        for (int x = 3; x < shown.width() - 3; ++x) lit += qGray(shown.pixel(x, y)) > 0 ? 1 : 0;
    return lit;
}

// Where a file's bytes live and when they were last written: a file written
// again, even with the same bytes, shows in either.
struct FileStamp {
    ino_t inode = 0;
    fs::file_time_type written;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return {status.st_ino, fs::last_write_time(path)};
}

// Sets a box to the text it shows, as a user does who leaves it as it was:
// the box's line left, then the entry it shows picked from its list again
// (a text no entry reads typed over itself); a line edit's text typed over
// itself and the line left. The same as `probe ui`'s set of that text.
void SetToShown(QWidget& control) {
    if (auto* box = qobject_cast<QComboBox*>(&control)) {
        const QString shown = box->currentText();
        if (QLineEdit* line = box->lineEdit()) emit line->editingFinished();
        const int entry = box->findText(shown);
        if (entry >= 0) {
            box->setCurrentIndex(entry);
            emit box->activated(entry);
            emit box->textActivated(shown);
        } else if (box->isEditable() && !box->lineEdit()->isReadOnly()) {
            emit box->currentTextChanged(shown);
            emit box->lineEdit()->textEdited(shown);
            if (ui::FinishedEntry* entry = ui::FinishedEntry::Of(box)) entry->Finish();
        }
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        edit->setText(edit->text());
        emit edit->textEdited(edit->text());
        emit edit->editingFinished();
    }
}

// The boxes and line edits of the window a user can set now: shown, enabled,
// a line edit that takes typing and is no box's or spin box's own line.
std::vector<QWidget*> SettableBoxes(QWidget& window) {
    std::vector<QWidget*> found;
    for (QComboBox* box : window.findChildren<QComboBox*>())
        if (box->isVisible() && box->isEnabled()) found.push_back(box);
    for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
        QWidget* parent = edit->parentWidget();
        if (qobject_cast<QComboBox*>(parent) != nullptr ||
            qobject_cast<QAbstractSpinBox*>(parent) != nullptr)
            continue;
        if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) found.push_back(edit);
    }
    return found;
}

// A click of the left button on a row of a view, as the user gives it.
void ClickRow(QAbstractItemView& view, const QModelIndex& index) {
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

// Every row of the model, depth first.
void CollectRows(const QAbstractItemModel& model, const QModelIndex& parent,
                 std::vector<QPersistentModelIndex>& rows) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        rows.emplace_back(index);
        CollectRows(model, index, rows);
    }
}

class LookTest : public ::testing::Test, public testsupport::StartUpFixture {
  public:
    ~LookTest() override {
        if (forms_) main().ToolButton15Click();
        forms_.reset();
    }

    // The files the project's items show: a red picture, a GIF of a red
    // then a green frame of 32 x 32 and a table document.
    void WriteItemFiles() {
        QImage red(64, 32, QImage::Format_RGB888);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(QString::fromStdString(File("red.bmp")), "BMP"));
        ASSERT_TRUE(red.save(QString::fromStdString(File("b.jpg")), "JPG"));
        std::ofstream(File("gif.gif"), std::ios::binary)
            << testsupport::TinyGif(
                   32, 32, {testsupport::SolidFrame(32, 32, 1), testsupport::SolidFrame(32, 32, 2)})
                   .toStdString();
        fs::create_directories(Dir() / "rtf");
        tabledoc::Grid grid = render::NewTableGrid({});
        render::SetCellTextUtf8(grid.Model(), 1, 1, "表");
        ASSERT_EQ(grid.GridSaveFile(File("rtf/table.biaog"), ""), 1);
    }

    static DocumentNode& AddWindow(core::ProjectDocument& made, DocumentNode& program,
                                   WindowCommand command, int x, int y, int w, int h) {
        auto window = core::NewWindow(command, *program.ScreenNode().Screen());
        window->x = x;
        window->y = y;
        window->w = w;
        window->h = h;
        return made.AddWindow(program, std::move(window));
    }

    // "look.qm": two screens; the first with a program of every kind of
    // window, their lists with items, and a second program; written by hand
    // (a comment and line breaks the program's writer never makes), so that
    // any write of it shows.
    fs::path WriteProject() {
        WriteItemFiles();
        core::ProjectDocument made;
        DocumentNode& screen = made.AddScreen(core::NewScreen());
        DocumentNode& program = made.AddProgram(screen, core::NewProgram());
        AddWindow(made, program, WindowCommand::SingleLineText, 0, 0, 128, 16)
            .Window()
            ->Content<core::DHWenb>()
            ->stream = "Line 单行";
        AddWindow(made, program, WindowCommand::StaticText, 128, 0, 128, 32)
            .Window()
            ->Content<core::JZWenb>()
            ->stream = "Static 静止";
        AddWindow(made, program, WindowCommand::DateTime, 256, 0, 64, 32);
        AddWindow(made, program, WindowCommand::Countdown, 320, 0, 64, 32);
        DocumentNode& pictures =
            AddWindow(made, program, WindowCommand::PictureText, 0, 32, 64, 32);
        // Settings that are not their lists' first entries, as a user leaves them.
        const auto later = [](auto item) {
            item.bj = "红";
            item.tj = "左移";
            item.sd = "五级";
            item.tl = "30";
            return item;
        };
        made.AddItem(pictures, later(core::NewTuw(File("red.bmp"))));
        made.AddItem(pictures, later(core::NewTuw(File("b.jpg"))));
        DocumentNode& texts = AddWindow(made, program, WindowCommand::Text, 64, 32, 64, 32);
        for (const char* name : {"甲", "乙"}) {
            core::Wenb item = core::NewWenb();
            item.name = name;
            item.stream = kRtf;
            made.AddItem(texts, later(std::move(item)));
        }
        DocumentNode& gifs = AddWindow(made, program, WindowCommand::Animation, 128, 32, 64, 64);
        core::Dongh gif = core::NewDongh(File("gif.gif"), "12-05-17-09-30-05-0");
        gif.cis = "3";
        gif.tl = "20";
        gif.gldys = "黑色";
        made.AddItem(gifs, std::move(gif));
        DocumentNode& tables = AddWindow(made, program, WindowCommand::Table, 192, 32, 64, 32);
        core::Biaog table = core::NewBiaog(File("rtf/table.biaog"));
        table.name = "表格";
        made.AddItem(tables, later(std::move(table)));
        DocumentNode& second = made.AddProgram(screen, core::NewProgram());
        AddWindow(made, second, WindowCommand::StaticText, 8, 8, 64, 32)
            .Window()
            ->Content<core::JZWenb>()
            ->stream = "Two";
        DocumentNode& other = made.AddScreen(core::NewScreen());
        AddWindow(made, made.AddProgram(other, core::NewProgram()), WindowCommand::SingleLineText,
                  0, 0, 64, 16);

        const fs::path written = Dir() / "written.qm";
        auto saved = core::WriteProjectXmlFile(made.Tree(), written.string());
        EXPECT_TRUE(saved.ok()) << saved.failure().message;
        if (saved.ok()) EXPECT_EQ(saved.value().Take(), "");
        std::string text = Bytes(written);
        const size_t root = text.find('>');
        EXPECT_NE(root, std::string::npos);
        text.insert(root + 1, "\r\n<!-- written by hand -->\r\n");
        const fs::path project = Dir() / "look.qm";
        std::ofstream(project, std::ios::binary) << text;
        return project;
    }

    // The program started as a user starts it, reading the project named in
    // led_config.ini.
    void Start(const fs::path& project) {
        std::ofstream(Config(), std::ios::binary) << project.string();
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        // Every box of the settings pages is set too.
        testsupport::EnterSettingsCode(main().settingsPages->password);
        main().show();
        QCoreApplication::processEvents();
        ASSERT_EQ(core::ProjectFileName(), project.string()) << dialogs->Texts().size();
    }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    std::string File(const std::string& name) const { return (Dir() / name).string(); }

    void ClickNode(const DocumentNode& node) {
        ClickRow(main().tree.TreeView1, main().tree.IndexOf(&node));
        ASSERT_EQ(doc().Selected(), &node);
    }

    void ClickItem(int row) {
        QTreeWidget& items = main().kindPanels.TreeView2;
        ClickRow(items, items.model()->index(row, 0));
    }

    // 预览 until the animation of the first program has reached its last
    // (green) frame, then 停止.
    void PlayAWhile() {
        const DocumentNode& gif = doc().Screen(0).Child(0).Child(6);
        main().menu.ToolButton12->click();
        ASSERT_TRUE(main().PlayControls().Playing());
        const auto green = [&] {
            const QImage shown = Shown(gif);
            return !shown.isNull() && shown.pixelColor(10, 10) == QColor(Qt::green);
        };
        EXPECT_TRUE(testsupport::WaitFor(
            "the animation's last frame",
            [&] { return green() || !main().PlayControls().Playing(); },
            [&] { return testing::PrintToString(dialogs->Texts()); }, std::chrono::seconds(60)));
        EXPECT_TRUE(main().PlayControls().Playing()) << testing::PrintToString(dialogs->Texts());
        main().menu.ToolButton15->click();
        EXPECT_FALSE(main().PlayControls().Playing());
    }

    QImage Shown(const DocumentNode& window) {
        QLabel* picture = ui::Form2->PictureOf(window.Id());
        return picture != nullptr ? picture->pixmap().toImage() : QImage();
    }

    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(LookTest, LookingAtEveryPartOfAProjectChangesNothing) {
    const fs::path project = WriteProject();
    const std::string bytes = Bytes(project);
    Start(project);
    ASSERT_EQ(main().windowTitle(), "look.qm - RUZidaz");
    dialogs->messages.clear();

    // Each look that marks the project changed, by name.
    std::vector<std::string> marked;
    const auto look = [&](const std::string& what, const std::function<void()>& step) {
        step();
        QCoreApplication::processEvents();
        if (doc().Modified()) {
            marked.push_back(what);
            doc().MarkUnmodified();  // the next look is judged on its own
        }
    };

    main().tree.TreeView1.expandAll();
    std::vector<QPersistentModelIndex> rows;
    CollectRows(*main().tree.TreeView1.model(), {}, rows);
    ASSERT_EQ(rows.size(), 2u + 3u + 10u) << "screens, programs, windows";
    for (const QPersistentModelIndex& row : rows) {
        const std::string caption = row.data().toString().toStdString();
        look("a click on " + caption, [&] { ClickRow(main().tree.TreeView1, row); });
        const DocumentNode* node = doc().Selected();
        ASSERT_NE(node, nullptr);
        if (node->Window() == nullptr) continue;
        const int items = main().kindPanels.TreeView2.topLevelItemCount();
        for (int item = 0; item < items; ++item)
            look(caption + " item " + std::to_string(item), [&] { ClickItem(item); });
    }
    look("a click on the first screen", [&] { ClickNode(doc().Screen(0)); });
    for (QTabWidget* tabs : main().findChildren<QTabWidget*>()) {
        if (!tabs->isVisible()) continue;
        for (int tab = 0; tab < tabs->count(); ++tab)
            look("the tab " + tabs->tabText(tab).toStdString(), [&] {
                QTabBar& bar = *tabs->tabBar();
                QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(tab).center());
            });
    }

    DocumentNode& program = doc().Screen(0).Child(0);
    look("a click on the preview beside its windows", [&] {
        ClickNode(program.Child(6));  // a window chosen, as a click in the tree leaves it
        const QPoint corner(ui::Form2->width() - 2, ui::Form2->height() - 2);
        QTest::mouseClick(ui::Form2, Qt::LeftButton, {}, corner);
    });
    look("预览 and 停止", [&] {
        ClickNode(program);
        PlayAWhile();
    });
    look("the border editor opened and closed", [&] {
        ClickNode(doc().Screen(0).Child(1));
        // The editor of the selected program (its button is off on models
        // that draw their border themselves).
        ui::Form9->ShowEditor();
        ASSERT_TRUE(ui::Form9->isVisible());
        ui::Form9->close();
    });
    DocumentNode& texts = program.Child(5);
    for (int item = 0; item < 2; ++item)
        look("the text editor opened and closed on item " + std::to_string(item), [&] {
            ClickNode(texts);
            ClickItem(item);
            main().itemList->SpeedButton27->click();
            ASSERT_TRUE(ui::Form3->isVisible());
            // Its first page drawn into the window, as it is once the typing
            // settles.
            ASSERT_TRUE(testsupport::WaitFor("the editor's first page",
                                             [] { return !ui::Form3->Timer1->isActive(); }));
            ui::Form3->Timer1Timer();
            ui::Form3->close();
        });
    look("the table editor opened and closed", [&] {
        ClickNode(program.Child(7));
        ClickItem(0);
        main().itemList->SpeedButton27->click();
        ASSERT_TRUE(ui::Form4->isVisible());
        ui::Form4->close();
    });
    look("the table editor shown bare and closed", [&] {
        main().BitBtn2Click();
        ui::Form4->close();
    });
    EXPECT_EQ(marked, std::vector<std::string>{}) << "looks that marked the project changed";
    EXPECT_EQ(main().windowTitle(), "look.qm - RUZidaz");

    dialogs->messages.clear();
    EXPECT_TRUE(main().close());
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    EXPECT_TRUE(Bytes(project) == bytes) << "the file as it was";
    EXPECT_EQ(core::ReadLastProject(Config()), project.string());
}

// The text editor's layout choices are run-time state: 单行 ticked and
// unticked, 上边距 set to 5 and back, are no edit, and the close writes
// nothing. A cell typed in the table editor is: the title marks it, the
// table's file keeps its bytes until 保存, which writes the new cell.
TEST_F(LookTest, LayoutChoicesAreNoEditAndATableCellIsOne) {
    const fs::path project = WriteProject();
    const std::string bytes = Bytes(project);
    Start(project);
    ASSERT_EQ(main().windowTitle(), "look.qm - RUZidaz");
    DocumentNode& program = doc().Screen(0).Child(0);
    DocumentNode& texts = program.Child(5);
    const std::string rtf = texts.Window()->Items<core::Wenb>()->At(0).FileName;
    const FileStamp rtfStamp = StampOf(rtf);

    ClickNode(texts);
    ClickItem(0);
    main().itemList->SpeedButton27->click();
    ASSERT_TRUE(ui::Form3->isVisible());
    ui::Form3->CheckBox1->click();
    ui::Form3->CheckBox1->click();
    QTest::keyClick(ui::Form3->Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(ui::Form3->Edit1, "5");
    QTest::keyClick(ui::Form3->Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(ui::Form3->Edit1, "2");
    ui::Form3->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(doc().Modified());
    EXPECT_EQ(main().windowTitle(), "look.qm - RUZidaz");
    EXPECT_EQ(StampOf(rtf), rtfStamp) << "the close wrote nothing";

    DocumentNode& tables = program.Child(7);
    const std::string table = tables.Window()->Items<core::Biaog>()->At(0).FileName;
    const std::string tableBytes = Bytes(table);
    ClickNode(tables);
    ClickItem(0);
    main().itemList->SpeedButton27->click();
    ASSERT_TRUE(ui::Form4->isVisible());
    ASSERT_TRUE(ui::ApplyGridScriptValue(ui::Form4->DeZeDU_bak1, "1,1=Y2").ok());
    ui::Form4->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(doc().Modified());
    EXPECT_EQ(main().windowTitle(), "look.qm * - RUZidaz");
    EXPECT_TRUE(Bytes(table) == tableBytes) << "the table's file waits for 保存";
    EXPECT_TRUE(Bytes(project) == bytes);

    main().N4Click();  // 保存
    EXPECT_FALSE(doc().Modified());
    // The edit went into a file of its own, which the item names now; the
    // file the saved project named keeps its bytes.
    EXPECT_TRUE(Bytes(table) == tableBytes);
    const std::string edited = tables.Window()->Items<core::Biaog>()->At(0).FileName;
    EXPECT_NE(edited, table);
    tabledoc::Grid saved;
    ASSERT_EQ(saved.GridOpenFile(edited, ""), 1);
    EXPECT_EQ(render::CellTextUtf8(saved.Model(), 1, 1), "Y2");
}

// Every box and line of every page of every node (each tab of a page, each
// item of a list) set again to the text it shows is no edit: the title never
// marks a change, the close asks nothing, and the file is neither changed nor
// written again.
TEST_F(LookTest, EveryBoxSetToWhatItShowsChangesNothing) {
    const fs::path project = WriteProject();
    const std::string bytes = Bytes(project);
    const FileStamp stamp = StampOf(project);
    Start(project);
    ASSERT_EQ(main().windowTitle(), "look.qm - RUZidaz");
    dialogs->messages.clear();

    std::vector<std::string> marked;  // "node: box" that marked the project changed
    std::set<std::string> set;        // the boxes set, by name
    const auto setEvery = [&](const std::string& where) {
        for (QWidget* control : SettableBoxes(main())) {
            const std::string name = control->objectName().toStdString();
            set.insert(name);
            SetToShown(*control);
            QCoreApplication::processEvents();
            if (doc().Modified()) {
                marked.push_back(where + ": " + name);
                doc().MarkUnmodified();  // the next box is judged on its own
            }
        }
    };
    const auto setOnEveryTab = [&](const std::string& where) {
        setEvery(where);
        for (QTabWidget* tabs : main().findChildren<QTabWidget*>()) {
            if (!tabs->isVisible()) continue;
            for (int tab = 0; tab < tabs->count(); ++tab) {
                tabs->setCurrentIndex(tab);
                setEvery(where + " " + tabs->tabText(tab).toStdString());
            }
            tabs->setCurrentIndex(0);
        }
    };

    main().tree.TreeView1.expandAll();
    std::vector<QPersistentModelIndex> rows;
    CollectRows(*main().tree.TreeView1.model(), {}, rows);
    for (const QPersistentModelIndex& row : rows) {
        const std::string caption = row.data().toString().toStdString();
        ClickRow(main().tree.TreeView1, row);
        doc().MarkUnmodified();  // a look is judged by its own test
        const int items = main().kindPanels.TreeView2.topLevelItemCount();
        if (doc().Selected()->Window() == nullptr || items == 0) setOnEveryTab(caption);
        for (int item = 0; item < items; ++item) {
            ClickItem(item);
            setOnEveryTab(caption + " item " + std::to_string(item));
        }
    }
    EXPECT_EQ(marked, std::vector<std::string>{}) << "boxes that marked the project changed";
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{}) << "no shown value refused";
    // The walk reached the boxes of every page: the screen's, the program's,
    // the window's and each kind's.
    for (const char* name : {"ComboBox53", "ComboBox56", "Edit8", "Edit12", "Edit6", "ComboBox86",
                             "Edit1", "Edit2", "ComboBox1", "ComboBox3", "ComboBox4", "ComboBox5",
                             "ComboBox6", "ComboBox29", "ComboBox30", "ComboBox94", "ComboBox20"})
        EXPECT_TRUE(set.count(name) == 1) << name << " was never set";
    EXPECT_EQ(main().windowTitle(), "look.qm - RUZidaz");

    dialogs->messages.clear();
    EXPECT_TRUE(main().close());
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    EXPECT_TRUE(Bytes(project) == bytes) << "the file as it was";
    EXPECT_TRUE(StampOf(project) == stamp) << "the file not written again";
}

// A box shows the record's value as its current entry: a user who clicks into
// the effect box of a picture window and then on another item picks nothing.
TEST_F(LookTest, LeavingTheEffectBoxForAnotherItemChangesNothing) {
    const fs::path project = WriteProject();
    const std::string bytes = Bytes(project);
    const FileStamp stamp = StampOf(project);
    Start(project);
    ClickNode(doc().Screen(0).Child(0).Child(4));
    QComboBox& effect = main().ComboBox4;
    ASSERT_EQ(effect.currentText(), "左移");
    EXPECT_EQ(effect.itemText(effect.currentIndex()), "左移") << "the entry the list highlights";

    main().activateWindow();
    ASSERT_TRUE(
        testsupport::WaitFor("the main window active", [&] { return main().isActiveWindow(); }));
    QTest::mouseClick(effect.lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(effect.lineEdit()->hasFocus());
    ClickItem(1);
    ASSERT_FALSE(effect.lineEdit()->hasFocus()) << "the box was left";
    EXPECT_EQ(main().kindPanels.TreeView2.currentItem()->text(0).toStdString(), "b.jpg");
    EXPECT_EQ(main().windowTitle(), "look.qm - RUZidaz");

    dialogs->messages.clear();
    EXPECT_TRUE(main().close());
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    EXPECT_TRUE(Bytes(project) == bytes) << "the file as it was";
    EXPECT_TRUE(StampOf(project) == stamp) << "the file not written again";
}

// A number past a box's range, typed or pasted, is refused naming the window,
// the field and the range; the item keeps what it held before it.
TEST_F(LookTest, ANumberPastItsBoxsRangeIsRefusedByName) {
    Start(WriteProject());
    DocumentNode& program = doc().Screen(0).Child(0);
    DocumentNode& pictures = program.Child(4);
    DocumentNode& gifs = program.Child(6);
    const auto stay = [](DocumentNode& w) { return w.Window()->Items<core::Tuw>()->At(0).tl; };
    const auto plays = [](DocumentNode& w) { return w.Window()->Items<core::Dongh>()->At(0).cis; };
    const auto pause = [](DocumentNode& w) { return w.Window()->Items<core::Dongh>()->At(0).tl; };
    const auto lineStay = [](DocumentNode& w) { return w.Window()->Content<core::DHWenb>()->tl; };
    struct Case {
        const char* field;
        DocumentNode& window;
        QComboBox& box;
        std::function<std::string(DocumentNode&)> held;
    };
    const Case cases[] = {
        {"停留", pictures, *main().itemList->ComboBox6, stay},
        {"循环次数", gifs, main().ComboBox29, plays},
        {"间隔停留", gifs, main().ComboBox30, pause},
        {"停留", program.Child(0), main().singleLinePanel->ComboBox20, lineStay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string refusal =
            "窗口“" + c.window.Window()->Name + "”的" + c.field + "：“70000”超出范围（0 到 65535）";
        ClickNode(c.window);
        QLineEdit& line = *c.box.lineEdit();

        dialogs->messages.clear();
        const std::string before = c.held(c.window);
        QGuiApplication::clipboard()->setText("70000");
        line.selectAll();
        line.paste();
        QTest::keyClick(&line, Qt::Key_Return);
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{refusal}) << "pasted";
        EXPECT_EQ(c.held(c.window), before);
        EXPECT_EQ(c.box.currentText().toStdString(), before);

        // Typed key by key, 7000 on the way is no value: the item keeps what
        // it held until the typing is finished, and then refuses it.
        dialogs->messages.clear();
        line.selectAll();
        QTest::keyClicks(&line, "70000");
        EXPECT_TRUE(dialogs->messages.empty()) << "typed";
        EXPECT_EQ(c.held(c.window), before);
        QTest::keyClick(&line, Qt::Key_Return);
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{refusal}) << "typed";
        EXPECT_EQ(c.held(c.window), before);
        EXPECT_EQ(c.box.currentText().toStdString(), before);
    }
    QGuiApplication::clipboard()->clear();
}

TEST_F(LookTest, AnEmptiedTextEmptiesItsWindow) {
    Start(WriteProject());
    DocumentNode& program = doc().Screen(0).Child(0);
    struct Case {
        const char* what;
        DocumentNode& window;
        SignTextMemo& memo;
        std::function<void(SignTextMemo&)> empty;
    };
    const Case cases[] = {
        {"单行文本: typed, then BackSpace", program.Child(0), main().singleLinePanel->Memo1,
         [](SignTextMemo& memo) {
             memo.clear();
             QTest::keyClicks(&memo, "Z");
             QTest::keyClick(&memo, Qt::Key_Backspace);
         }},
        {"静止文本: emptied by Ctrl+Z", program.Child(1), main().staticTextPanel->Memo2,
         [](SignTextMemo& memo) {
             memo.selectAll();
             QTest::keyClick(&memo, Qt::Key_Delete);
             QTest::keyClicks(&memo, "Z");
             QTest::keyClick(&memo, Qt::Key_Z, Qt::ControlModifier);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClickNode(c.window);
        main().windowPictures.DrawDeferredNow();
        ASSERT_GT(LitPixels(Shown(c.window)), 0) << "the text is shown";
        c.memo.setFocus();
        c.empty(c.memo);
        ASSERT_TRUE(c.memo.toPlainText().isEmpty());
        main().windowPictures.DrawDeferredNow();
        EXPECT_EQ(LitPixels(Shown(c.window)), 0) << "an empty window";
    }
}

TEST_F(LookTest, AfterStopEveryWindowShowsWhatItShowedBeforePreview) {
    Start(WriteProject());
    DocumentNode& program = doc().Screen(0).Child(0);
    ClickNode(program);
    DocumentNode& gif = program.Child(6);
    // The clocks show the time, which moves on: every other window is compared.
    std::map<const DocumentNode*, QImage> before;
    for (const auto& window : program.Children())
        if (window->Window()->Kind() != core::WindowKind::DateTime &&
            window->Window()->Kind() != core::WindowKind::Countdown)
            before[window.get()] = Shown(*window);
    const QImage first = before[&gif];
    ASSERT_EQ(first.size(), QSize(64, 64));
    EXPECT_EQ(first.pixelColor(40, 40), QColor(Qt::red)) << "the first frame fills the window";

    PlayAWhile();
    for (const auto& [window, image] : before)
        EXPECT_TRUE(Shown(*window) == image) << window->Caption() << " as before 预览";
}

}  // namespace
