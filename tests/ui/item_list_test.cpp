// The item list Panel4 driven through its real widgets: adding, creating,
// editing, removing and moving items of the four list kinds with TreeView2
// kept equal to the list, the item settings and the effect rule, and the
// editor sessions bound to their items.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../support/event_loop_wait.h"
#include "../support/tiny_gif.h"
#include "app_support.h"
#include "core/new_window.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "core/records_json.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/main_window_access.h"
#include "ui/tform3.h"
#include "ui/tform4.h"

namespace {

// The pictures the renderers fill here: the program document's, as the
// entry points without a store use.
[[maybe_unused]] core::PictureStore& Pictures() {
    return core::ProgramDocument().Pictures();
}

using core::DocumentNode;

class ItemListTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    ItemListTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        main().show();
        Select({0});
        main().tree.N11->trigger();
        Select({0, 0});
        dialogs->messages.clear();
    }
    ~ItemListTest() override {
        if (ui::Form3 != nullptr) ui::Form3->hide();
        forms_.reset();
    }

    ui::TForm1& main() { return forms_->Main(); }
    ui::ItemListPanel& list() { return *main().itemList; }
    QTreeWidget& tree2() { return main().kindPanels.TreeView2; }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    DocumentNode& program() { return doc().Screen(0).Child(0); }

    void Select(std::initializer_list<int> path) {
        const QModelIndex item = testsupport::TreeIndex(main().tree.TreeView1, path);
        ASSERT_TRUE(item.isValid());
        main().tree.TreeView1.setCurrentIndex(item);
    }
    // A new window of the kind, selected; its node.
    DocumentNode& AddWindow(QAction* command) {
        Select({0, 0});
        command->trigger();
        return program().Child(program().ChildCount() - 1);
    }
    QStringList Captions() {
        QStringList texts;
        for (int i = 0; i < tree2().topLevelItemCount(); ++i)
            texts << tree2().topLevelItem(i)->text(0);
        return texts;
    }
    void ClickRow(int row) {
        QTreeWidgetItem* item = tree2().topLevelItem(row);
        ASSERT_NE(item, nullptr);
        const QRect rect = tree2().visualItemRect(item);
        QTest::mouseClick(tree2().viewport(), Qt::LeftButton, {}, rect.center());
    }
    static void Pick(QComboBox& box, const QString& text) {
        box.setCurrentText(text);
        emit box.textActivated(text);
    }
    // The other windows' records, to show that an action touched none of them.
    QByteArray OtherWindows(const DocumentNode& except) {
        QJsonArray all;
        for (const auto& w : program().Children())
            if (w.get() != &except) all.append(core::ToJson(*w->Window()));
        return QJsonDocument(all).toJson();
    }
    std::string Dir(const char* name) {
        return (this->testsupport::StartUpFixture::Dir() / name).string();
    }
    // A red 64 x 32 "red.bmp" and a green 8 x 8 "green.jpg" in the folder.
    void SaveRedAndGreen() {
        QImage red(64, 32, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        QImage green(8, 8, QImage::Format_RGB32);
        green.fill(qRgb(0, 255, 0));
        ASSERT_TRUE(red.save(QString::fromStdString(Dir("red.bmp")), "BMP"));
        ASSERT_TRUE(green.save(QString::fromStdString(Dir("green.jpg")), "JPG"));
    }

    // A blue 8 x 8 GIF of one frame "blue.gif" in the folder.
    void SaveBlueGif() {
        QFile gif(QString::fromStdString(Dir("blue.gif")));
        ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
        gif.write(testsupport::TinyGif(8, 8, {testsupport::SolidFrame(8, 8, 3)}));
    }
    // The colour in the middle of the window's picture on the preview.
    static QRgb Shown(const DocumentNode& window) {
        const QImage shown = ui::Form2->PictureOf(window.Id())->pixmap().toImage();
        return shown.isNull() ? qRgb(0, 0, 0) : shown.pixel(shown.width() / 2, shown.height() / 2);
    }
    // Whether the window's picture on the preview comes to show `colour`
    // (red, green or blue) in its middle, as pictures stretched and saved
    // as JPEG give it.
    static ::testing::AssertionResult ComesToShow(const DocumentNode& window, QRgb colour) {
        const auto near = [colour](QRgb shown) {
            const auto lit = [](QRgb c) {
                return std::array<bool, 3>{qRed(c) > 128, qGreen(c) > 128, qBlue(c) > 128};
            };
            return lit(colour) == lit(shown);
        };
        return testsupport::WaitFor(
            "the window showing its picture", [&] { return near(Shown(window)); },
            [&] { return "it shows #" + QString::number(Shown(window), 16).toStdString(); });
    }

    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(ItemListTest, PictureFilesAreAddedInDialogOrderAndMovedAndRemovedWithTheirNodes) {
    AddWindow(main().tree.N16);  // a static text window that must stay as it is
    DocumentNode& window = AddWindow(main().tree.N13);
    const QByteArray others = OtherWindows(window);
    EXPECT_FALSE(main().kindPanels.ToolBar3.isHidden());
    dialogs->fileAnswers = {{"/p/1.bmp", "/p/2.TXT", "/p/x.gif", "/p/3.jpeg"}};
    list().SpeedButton11->click();
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(dialogs->fileRequests[0].kind, platform::FileDialogKind::OpenMany);
    EXPECT_EQ(dialogs->fileRequests[0].filter, "所有可播放节目|*.txt;*.rtf;*.bmp;*.jpeg;*.jpg");
    ASSERT_EQ(dialogs->messages.size(), 1u) << "the GIF cannot play in a picture window";
    EXPECT_NE(dialogs->messages[0].text.find("/p/x.gif"), std::string::npos);

    const auto& items = *window.Window()->Items<core::Tuw>();
    ASSERT_EQ(items.Size(), 3u);
    EXPECT_EQ(items.At(1).type, ".TXT");
    EXPECT_EQ(items.At(2).tj, "翻页");
    EXPECT_EQ(items.At(2).tl, "10");
    EXPECT_EQ(items.At(2).qc, 1);
    EXPECT_EQ(Captions(), (QStringList{"1.bmp", "2.TXT", "3.jpeg"}));

    // The second of three up: 2, 1, 3, and it stays selected.
    ClickRow(1);
    list().SpeedButton14->click();
    EXPECT_EQ(Captions(), (QStringList{"2.TXT", "1.bmp", "3.jpeg"}));
    EXPECT_EQ(items.First()->FileN, "/p/2.TXT");
    EXPECT_EQ(list().SelectedRow(), 0u);
    list().SpeedButton14->click();  // the first cannot go up
    EXPECT_EQ(Captions(), (QStringList{"2.TXT", "1.bmp", "3.jpeg"}));
    list().SpeedButton13->click();
    list().SpeedButton13->click();
    list().SpeedButton13->click();  // the last cannot go down
    EXPECT_EQ(Captions(), (QStringList{"1.bmp", "3.jpeg", "2.TXT"}));
    EXPECT_EQ(items.At(2).FileN, "/p/2.TXT");
    list().SpeedButton25->click();  // the text list's button does nothing here
    EXPECT_EQ(Captions(), (QStringList{"1.bmp", "3.jpeg", "2.TXT"}));

    ClickRow(0);
    list().SpeedButton12->click();
    EXPECT_EQ(Captions(), (QStringList{"3.jpeg", "2.TXT"}));
    EXPECT_EQ(items.First()->FileN, "/p/3.jpeg");
    EXPECT_EQ(OtherWindows(window), others);

    // Cancelling the dialog adds nothing.
    list().SpeedButton11->click();
    EXPECT_EQ(items.Size(), 2u);
}

TEST_F(ItemListTest, ItemSettingsAndTheEffectRuleOfThePlainOfflineModes) {
    doc().Edit(doc().Screen(0), core::fields::kSettings, [](DocumentNode& n) {
        n.Screen()->MS = "脱机+双色";
        n.Screen()->Type = "QM-D";
    });
    DocumentNode& window = AddWindow(main().tree.N17);  // a table window
    for (int i = 0; i < 3; ++i) doc().AddItem(window, core::NewBiaog(Dir("none.biaog")));
    Select({0, 0, 0});
    EXPECT_EQ(main().ComboBox4.count(), 14) << "the QM-D list of the plain offline modes";
    ASSERT_EQ(tree2().topLevelItemCount(), 3);
    dialogs->messages.clear();

    ClickRow(1);
    // The QM-D list of the plain offline modes has no effect that forces a
    // speed: a pick of its list goes to every item and leaves the speeds.
    Pick(main().ComboBox4, "飘落");
    const auto& items = *window.Window()->Items<core::Biaog>();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(items.At(i).tj, "飘落");
    EXPECT_EQ(items.At(0).sd, "一级");
    EXPECT_EQ(items.At(1).sd, "一级");
    EXPECT_EQ(list().ComboBox5->currentText(), "一级");

    Pick(*list().ComboBox3, "红");
    QTest::keyClicks(list().ComboBox6->lineEdit(), "5x");
    QTest::keyClick(list().ComboBox6->lineEdit(), Qt::Key_Return);
    list().CheckBox1->click();
    EXPECT_EQ(items.At(1).bj, "红");
    EXPECT_EQ(items.At(1).tl, "105") << "a letter never reaches the stay";
    EXPECT_EQ(items.At(1).qc, 0);
    EXPECT_EQ(items.At(0).bj, "黑");

    // Another item shows its own settings.
    ClickRow(0);
    EXPECT_EQ(list().ComboBox3->currentText(), "黑");
    EXPECT_EQ(list().ComboBox5->currentText(), "一级");
    EXPECT_TRUE(list().CheckBox1->isChecked());

    // In the arbitrary-partition variant only the selected item takes it.
    doc().Edit(doc().Screen(0), core::fields::kSettings,
               [](DocumentNode& n) { n.Screen()->MS = "脱机+双色(任意分区)"; });
    Select({0, 0});
    Select({0, 0, 0});
    EXPECT_EQ(main().ComboBox4.count(), 50);
    ClickRow(2);
    Pick(main().ComboBox4, "左移");
    EXPECT_EQ(items.At(2).tj, "左移");
    EXPECT_EQ(items.At(1).tj, "飘落");
}

// Item edits made elsewhere (an editor renaming an item, a script setting its
// effect) reach the list and the boxes through the document's item events.
TEST_F(ItemListTest, ItemEditsFromElsewhereShowInTheListAndTheBoxes) {
    DocumentNode& window = AddWindow(main().tree.N17);  // a table window
    for (int i = 0; i < 3; ++i) doc().AddItem(window, core::NewBiaog(Dir("none.biaog")));
    Select({0, 0, 0});
    ClickRow(1);
    dialogs->messages.clear();
    const QStringList before = Captions();
    ASSERT_EQ(before.size(), 3);

    doc().EditItem<core::Biaog>(window, 1, core::fields::kName,
                                [](core::Biaog& item) { item.name = "价目表"; });
    EXPECT_EQ(Captions(), (QStringList{before[0], "价目表", before[2]}));

    doc().EditItem<core::Biaog>(window, 1, core::fields::kEffect, [](core::Biaog& item) {
        item.tj = "左移";
        item.sd = "三级";
    });
    EXPECT_EQ(main().ComboBox4.currentText(), "左移");
    EXPECT_EQ(list().ComboBox5->currentText(), "三级");
    doc().EditItem<core::Biaog>(window, 1, core::fields::kStyle | core::fields::kTiming,
                                [](core::Biaog& item) {
                                    item.bj = "绿";
                                    item.tl = "30";
                                    item.qc = 0;
                                });
    EXPECT_EQ(list().ComboBox3->currentText(), "绿");
    EXPECT_EQ(list().ComboBox6->currentText(), "30");
    EXPECT_FALSE(list().CheckBox1->isChecked());

    // Another item's edit leaves the selected item's boxes alone.
    doc().EditItem<core::Biaog>(window, 0, core::fields::kEffect,
                                [](core::Biaog& item) { item.tj = "右移"; });
    EXPECT_EQ(main().ComboBox4.currentText(), "左移");

    // The user's pick after a refill still writes.
    Pick(main().ComboBox4, "上移");
    EXPECT_EQ(window.Window()->Items<core::Biaog>()->At(1).tj, "上移");
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ItemListTest, ItemsAddedRemovedAndMovedElsewhereAreFollowed) {
    DocumentNode& window = AddWindow(main().tree.N13);  // a picture window
    Select({0, 0, 0});
    for (const char* file : {"/p/1.bmp", "/p/2.bmp", "/p/3.bmp"})
        doc().AddItem(window, core::NewTuw(file));
    EXPECT_EQ(Captions(), (QStringList{"1.bmp", "2.bmp", "3.bmp"}));
    ClickRow(2);
    doc().EditItem<core::Tuw>(window, 2, core::fields::kStyle,
                              [](core::Tuw& item) { item.bj = "黄"; });
    EXPECT_EQ(list().ComboBox3->currentText(), "黄");

    doc().MoveItemUp(window, 2);
    EXPECT_EQ(Captions(), (QStringList{"1.bmp", "3.bmp", "2.bmp"}));
    EXPECT_EQ(list().SelectedRow(), 1u) << "the selected item stays selected";
    EXPECT_EQ(list().ComboBox3->currentText(), "黄");

    doc().RemoveItem(window, 0);
    EXPECT_EQ(Captions(), (QStringList{"3.bmp", "2.bmp"}));
    ASSERT_TRUE(list().SelectedRow().has_value());
    const auto& items = *window.Window()->Items<core::Tuw>();
    EXPECT_EQ(list().ComboBox3->currentText(),
              QString::fromStdString(items.At(*list().SelectedRow()).bj))
        << "the boxes show the item selected now";

    // The animation boxes follow their items too.
    DocumentNode& gifs = AddWindow(main().tree.N21);
    doc().AddItem(gifs, core::NewDongh("/g/a.gif", "a1"));
    Select({0, 0, 0});
    Select({0, 0, 1});
    ASSERT_EQ(tree2().topLevelItemCount(), 1);
    doc().EditItem<core::Dongh>(gifs, 0, core::fields::kTiming, [](core::Dongh& item) {
        item.cis = "9";
        item.tl = "40";
    });
    EXPECT_EQ(main().ComboBox29.currentText(), "9");
    EXPECT_EQ(main().ComboBox30.currentText(), "40");
}

TEST_F(ItemListTest, ANewTextItemOpensItsOwnEditorSessionWhichEndsWithTheItem) {
    DocumentNode& window = AddWindow(main().tree.N14);  // runs the new-item command
    const auto& items = *window.Window()->Items<core::Wenb>();
    ASSERT_EQ(items.Size(), 1u);
    EXPECT_EQ(items.At(0).name, "文本");
    EXPECT_EQ(items.At(0).tj, "翻页");
    ASSERT_NE(ui::Form3, nullptr);
    EXPECT_TRUE(ui::Form3->isVisible());
    EXPECT_EQ(ui::Form3->BoundItem(), &items.At(0));
    EXPECT_FALSE(ui::MainWindowPartsEnabled(main()))
        << "the main window waits for a new item's editor";

    ui::Form3->Edit2->setText("标题");
    ui::Form3->RichEdit1->setPlainText("你好");
    ui::Form3->close();
    EXPECT_TRUE(ui::MainWindowPartsEnabled(main()));
    EXPECT_EQ(items.At(0).name, "标题");
    EXPECT_NE(items.At(0).stream.find("\\rtf"), std::string::npos);
    EXPECT_EQ(Captions(), QStringList{"标题"});

    // A second item; editing the first binds the editor to the first only.
    doc().AddItem(window, core::NewWenb());
    ClickRow(0);
    list().SpeedButton27->click();
    EXPECT_EQ(ui::Form3->BoundItem(), &items.At(0));
    EXPECT_EQ(ui::Form3->Edit2->text(), "标题");
    EXPECT_TRUE(ui::MainWindowPartsEnabled(main()))
        << "editing an existing item keeps the main window";
    ui::Form3->ComboBox1->setCurrentText("红");
    ui::Form3->ComboBox1Change();  // the editor's background, nothing selected
    EXPECT_EQ(items.At(0).bj, "红");
    EXPECT_EQ(list().ComboBox3->currentText(), "红") << "the item panel shows it";
    ClickRow(1);
    EXPECT_EQ(ui::Form3->BoundItem(), &items.At(0)) << "selecting another item does not rebind";

    // Removing the edited item ends its session.
    ClickRow(0);
    list().SpeedButton24->click();
    EXPECT_FALSE(ui::Form3->isVisible());
    EXPECT_EQ(ui::Form3->BoundItem(), nullptr);
    ASSERT_EQ(items.Size(), 1u);
    EXPECT_EQ(Captions(), QStringList{"文本"});
    EXPECT_EQ(items.At(0).name, "文本") << "the remaining item kept its own name";

    // Double clicking a text list makes a new item.
    const QRect empty(0, tree2().viewport()->height() - 5, 5, 5);
    QTest::mouseDClick(tree2().viewport(), Qt::LeftButton, {}, empty.center());
    EXPECT_EQ(items.Size(), 2u);
    EXPECT_TRUE(ui::Form3->isVisible());

    // Deleting the window ends the session of its item.
    doc().Delete(window);
    EXPECT_FALSE(ui::Form3->isVisible());
    EXPECT_EQ(ui::Form3->BoundItem(), nullptr);
    EXPECT_TRUE(ui::MainWindowPartsEnabled(main()));
}

TEST_F(ItemListTest, ANewTableItemGetsAFreshDocumentNameAndItsEditor) {
    DocumentNode& window = AddWindow(main().tree.N17);
    namespace fs = std::filesystem;
    ASSERT_FALSE(fs::exists(Dir("rtf")));
    list().SpeedButton23->click();
    const auto& items = *window.Window()->Items<core::Biaog>();
    ASSERT_EQ(items.Size(), 1u);
    const std::string& file = items.At(0).FileName;
    EXPECT_TRUE(fs::is_directory(Dir("rtf"))) << "the folder is made when missing";
    EXPECT_EQ(fs::path(file).parent_path(), fs::path(Dir("rtf")));
    EXPECT_TRUE(QRegularExpression("^(0|[1-9][0-9]{0,7})\\.biaog$")
                    .match(QString::fromStdString(fs::path(file).filename().string()))
                    .hasMatch())
        << file;
    EXPECT_EQ(items.At(0).name, "表格");
    EXPECT_EQ(Captions(), QStringList{"表格"});
    ASSERT_NE(ui::Form4, nullptr);
    EXPECT_TRUE(ui::Form4->HasItem());
    EXPECT_FALSE(ui::MainWindowPartsEnabled(main()));
    ui::Form4->Edit1.setText("价目");
    ui::Form4->close();
    EXPECT_TRUE(ui::MainWindowPartsEnabled(main()));
    EXPECT_FALSE(items.At(0).document.empty()) << "the editor's close gives the item its table";
    EXPECT_FALSE(fs::exists(file)) << "written by the project's save";
    EXPECT_EQ(items.At(0).name, "价目");
    EXPECT_EQ(Captions(), QStringList{"价目"});

    // Double clicking a table list does nothing.
    QTest::mouseDClick(tree2().viewport(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(items.Size(), 1u);

    // Editing it and removing it: the editor's session ends with the item.
    ClickRow(0);
    list().SpeedButton27->click();
    EXPECT_TRUE(ui::Form4->HasItem());
    EXPECT_TRUE(ui::MainWindowPartsEnabled(main()));
    list().SpeedButton24->click();
    EXPECT_FALSE(ui::Form4->HasItem());
    EXPECT_EQ(items.Size(), 0u);
    EXPECT_EQ(tree2().topLevelItemCount(), 0);
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Closing the main window while an editor is open: the editor closes first, as
// the user's close would, and the project saved at close holds its edits.
TEST_F(ItemListTest, TheCloseBoxClosesAnOpenTextEditorFirstSoItsItemIsSaved) {
    DocumentNode& window = AddWindow(main().tree.N14);  // a new item opens Form3
    ASSERT_TRUE(ui::Form3->isVisible());
    ui::Form3->Edit2->setText("标题");
    ui::Form3->RichEdit1->setPlainText("closing words");
    const std::string project = Dir("close.qm");
    dialogs->replies = {platform::Reply::Yes};  // 保存 the project without a file
    dialogs->fileAnswers = {{project}};
    main().close();
    EXPECT_FALSE(ui::Form3->isVisible());
    const core::Wenb& item = window.Window()->Items<core::Wenb>()->At(0);
    EXPECT_EQ(item.name, "标题");
    EXPECT_NE(item.stream.find("closing words"), std::string::npos);
    EXPECT_NE(FileText(project).find("标题"), std::string::npos) << "saved after the editor";
    EXPECT_NE(FileText(item.FileName).find("closing words"), std::string::npos) << item.FileName;
}

TEST_F(ItemListTest, QuitClosesAnOpenTableEditorFirstSoItsDocumentIsWritten) {
    DocumentNode& window = AddWindow(main().tree.N17);
    list().SpeedButton23->click();  // a new table item opens Form4
    ASSERT_TRUE(ui::Form4->HasItem());
    const core::Biaog& item = window.Window()->Items<core::Biaog>()->At(0);
    ASSERT_FALSE(std::filesystem::exists(item.FileName));
    ui::Form4->Edit1.setText("价目");
    const std::string project = Dir("quit.qm");
    dialogs->replies = {platform::Reply::Yes};  // 保存 the project without a file
    dialogs->fileAnswers = {{project}};
    main().menu.N6->trigger();  // 退出
    EXPECT_FALSE(ui::Form4->HasItem());
    EXPECT_TRUE(std::filesystem::exists(item.FileName)) << "the editor's close wrote it";
    EXPECT_EQ(item.name, "价目");
    EXPECT_NE(FileText(project).find("价目"), std::string::npos);
}

TEST_F(ItemListTest, TheSessionEndingClosesAnOpenEditorBeforeTheSave) {
    DocumentNode& window = AddWindow(main().tree.N14);
    ui::Form3->Edit2->setText("会话");
    // The application's last signal before it ends, as the desktop session's end gives it.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit",
                                          Qt::DirectConnection));
    EXPECT_FALSE(ui::Form3->isVisible());
    EXPECT_EQ(window.Window()->Items<core::Wenb>()->At(0).name, "会话");
    // Nobody is asked for a name then: the project goes to a file of its own.
    EXPECT_NE(FileText(core::ProjectFileName()).find("会话"), std::string::npos);
}

TEST_F(ItemListTest, GifFilesGetTheirStemsAndTheAnimationToolOnlyAsSet) {
    DocumentNode& window = AddWindow(main().tree.N21);
    EXPECT_FALSE(main().kindPanels.Panel7.isHidden());
    EXPECT_TRUE(list().ItemSettings->isHidden());
    dialogs->fileAnswers = {{"/g/一.gif", "/g/two.gif"}};
    main().kindPanels.SpeedButton34.click();
    EXPECT_EQ(dialogs->fileRequests.back().filter, "gif动画|*.gif");
    const auto& items = *window.Window()->Items<core::Dongh>();
    ASSERT_EQ(items.Size(), 2u);
    const QRegularExpression stem("^\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d-(\\d)$");
    for (size_t i = 0; i < 2; ++i) {
        const auto match = stem.match(QString::fromStdString(items.At(i).bianh));
        ASSERT_TRUE(match.hasMatch()) << items.At(i).bianh;
        EXPECT_EQ(match.captured(1).toInt(), static_cast<int>(i));
    }
    EXPECT_EQ(items.At(0).name, "/g/一.gif");
    EXPECT_EQ(items.At(0).cis, "1");
    EXPECT_EQ(items.At(0).gldys, "白色");
    EXPECT_EQ(Captions(), (QStringList{"一.gif", "two.gif"}));

    // Settings with no item selected store nothing.
    tree2().setCurrentItem(nullptr);
    Pick(*list().ComboBox94, "黑色");
    EXPECT_EQ(items.At(0).gldys, "白色");
    ClickRow(1);
    Pick(*list().ComboBox94, "黑色");
    QTest::keyClicks(main().ComboBox29.lineEdit(), "9");
    QTest::keyClick(main().ComboBox29.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(items.At(1).gldys, "黑色");
    EXPECT_EQ(items.At(1).cis, "19");
    list().SpeedButton25->click();
    EXPECT_EQ(Captions(), (QStringList{"two.gif", "一.gif"}));

    dialogs->messages.clear();
    list().SpeedButton23->click();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"没有设置文字动画程序"});
    EXPECT_EQ(items.Size(), 2u) << "no item is made";
    std::ofstream(Dir("vorlenta.ini")) << "[tools]\nanimation=/bin/true --x\n";
    dialogs->messages.clear();
    list().SpeedButton23->click();
    EXPECT_TRUE(dialogs->messages.empty());
}

// 循环次数 and 间隔停留 take only numbers, typed or pasted: the item keeps its
// count and stay, which a play and a build read as numbers. A number past the
// range is refused naming the window and the field.
TEST_F(ItemListTest, AnimationCountAndStayTakeOnlyNumbers) {
    DocumentNode& window = AddWindow(main().tree.N21);
    doc().AddItem(window, core::NewDongh("/g/a.gif", "a1"));
    const auto& item = window.Window()->Items<core::Dongh>()->At(0);
    ClickRow(0);
    const struct {
        QComboBox* box;
        const std::string* field;
        const char* name;
    } boxes[] = {{&main().ComboBox29, &item.cis, "循环次数"},
                 {&main().ComboBox30, &item.tl, "间隔停留"}};
    for (const auto& b : boxes) {
        QLineEdit& edit = *b.box->lineEdit();
        edit.selectAll();
        QTest::keyClicks(&edit, "25");
        QTest::keyClick(&edit, Qt::Key_Return);
        ASSERT_EQ(*b.field, "25");
        for (const QString& pasted :
             {QString("abc"), QString("-1"), QString("65536"), QString(32767, '9')}) {
            dialogs->messages.clear();
            QGuiApplication::clipboard()->setText(pasted);
            edit.selectAll();
            edit.paste();
            QTest::keyClick(&edit, Qt::Key_Return);
            EXPECT_EQ(b.box->currentText(), "25") << pasted.left(8).toStdString();
            EXPECT_EQ(*b.field, "25");
            const bool number = pasted.front().isDigit();
            const std::string named = "窗口“" + window.Window()->Name + "”的" + b.name + "：“";
            ASSERT_EQ(dialogs->Texts().size(), number ? 1u : 0u) << pasted.left(8).toStdString();
            if (number) EXPECT_EQ(dialogs->Texts()[0].rfind(named, 0), 0u) << dialogs->Texts()[0];
        }
        QTest::keyClicks(&edit, "x");
        EXPECT_EQ(*b.field, "25");
    }
    QGuiApplication::clipboard()->clear();
}

TEST_F(ItemListTest, SelectingAnItemShowsItInTheWindowAndAResizeRendersItAgain) {
    DocumentNode& window = AddWindow(main().tree.N13);
    SaveRedAndGreen();
    dialogs->fileAnswers = {{Dir("red.bmp"), Dir("green.jpg")}};
    list().SpeedButton11->click();
    const core::Neir& record = *window.Window();

    ClickRow(0);
    EXPECT_EQ(Pictures().Window(record).picture.Image().pixel(200, 64), qRgb(255, 0, 0))
        << "the picture stretched over the whole window";
    EXPECT_EQ(Pictures().Window(record).picture.Image().pixel(0, 0), qRgb(0, 0, 255))
        << "with its outline";
    QTest::keyClick(&tree2(), Qt::Key_Down);
    EXPECT_EQ(list().SelectedRow(), 1u);
    const QRgb shown = Pictures().Window(record).picture.Image().pixel(200, 64);
    EXPECT_GT(qGreen(shown), 200) << "a key in the list shows the item it moved to";
    EXPECT_LT(qRed(shown), 60);

    // A new width: 200 ms later every item is laid out anew and the selected
    // one is shown again.
    auto& items = *window.Window()->Items<core::Tuw>();
    ASSERT_EQ(doc().Play().ItemOf(items.At(1)).prepared, 1);
    doc().Edit(window, core::fields::kGeometry, [](DocumentNode& n) {
        n.Window()->w = 100;
        core::PlacePreviewImage(Pictures(), *n.Window(), n.Id());
    });
    main().windowPictures.Timer2.start();
    EXPECT_TRUE(main().windowPictures.Timer2.isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!main().windowPictures.Timer2.isActive(), 2000);
    EXPECT_EQ(Pictures().Window(record).picture.Width(), 100);
    EXPECT_EQ(Pictures().Picture(items.At(1)).Width(), 400)
        << "the other item waits for its next play";
    EXPECT_EQ(doc().Play().ItemOf(items.At(1)).prepared, 0);
    EXPECT_EQ(Pictures().Picture(items.At(0)).Width(), 100);
    EXPECT_EQ(qRed(Pictures().Window(record).picture.Image().pixel(50, 64)), 255)
        << "the first item is selected and shown again";
}

// Pictures of the panel for the documentation, taken when asked; each shows
// what its name says, checked before it is taken.
TEST_F(ItemListTest, Screenshot) {
    const char* dir = std::getenv("VORLENTA_SHOT_DIR");
    if (dir == nullptr) GTEST_SKIP() << "screenshots only when asked";
    const auto shoot = [&](const char* name) {
        QCoreApplication::processEvents();  // the layout the resize asked for
        const QImage shot = main().grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QString::fromUtf8(dir) + "/" + name)) << name;
    };
    DocumentNode& window = AddWindow(main().tree.N13);
    for (const char* name : {"/图片/早安.bmp", "/图片/通知.txt", "/图片/广告.jpg"})
        doc().AddItem(window, core::NewTuw(name));
    Select({0, 0, 0});
    ClickRow(1);
    main().resize(1100, 700);
    EXPECT_EQ(tree2().topLevelItemCount(), 3);
    EXPECT_EQ(list().SelectedRow(), 1u);
    EXPECT_FALSE(list().ItemSettings->isHidden());
    shoot("item_list_panel4.png");

    // An animation list: its tool buttons and Panel7 in place of the settings.
    DocumentNode& animation = AddWindow(main().tree.N21);
    doc().AddItem(animation, core::NewDongh("/动画/欢迎.gif", "12-05-17-09-30-05-0"));
    doc().AddItem(animation, core::NewDongh("/动画/促销.gif", "12-05-17-09-30-05-1"));
    Select({0, 0});
    Select({0, 0, 1});
    EXPECT_EQ(Captions().size(), 2);
    EXPECT_FALSE(main().kindPanels.Panel7.isHidden());
    EXPECT_TRUE(list().ItemSettings->isHidden());
    shoot("item_list_panel4_animation.png");
}

}  // namespace

namespace {

TEST_F(ItemListTest, AnEditOfTheShownItemShowsItAgainAndOfAnotherItemDrawsNothing) {
    DocumentNode& window = AddWindow(main().tree.N13);
    SaveRedAndGreen();
    dialogs->fileAnswers = {{Dir("red.bmp"), Dir("red.bmp")}};
    list().SpeedButton11->click();
    ClickRow(0);
    const core::Neir& record = *window.Window();
    ASSERT_EQ(Pictures().Window(record).picture.Image().pixel(200, 64), qRgb(255, 0, 0));
    const ui::WindowPictureListener& pictures = main().windowPictures;

    const int before = pictures.Renders();
    const std::string greenFile = Dir("green.jpg");
    const auto toGreen = [&greenFile](core::Tuw& item) {
        item.FileN = greenFile;
        core::ProgramDocument().Play().Item(item).prepared = 0;  // a new file is laid out anew
    };
    doc().EditItem<core::Tuw>(window, 1, core::fields::kContent, toGreen);
    EXPECT_EQ(pictures.Renders(), before) << "the item not shown";
    EXPECT_EQ(Pictures().Window(record).picture.Image().pixel(200, 64), qRgb(255, 0, 0));
    doc().EditItem<core::Tuw>(window, 0, core::fields::kEffect,
                              [](core::Tuw& item) { item.tj = "左移"; });
    EXPECT_EQ(pictures.Renders(), before) << "an effect is no change of the picture";
    doc().EditItem<core::Tuw>(window, 0, core::fields::kContent, toGreen);
    EXPECT_EQ(pictures.Renders() - before, 1);
    EXPECT_GT(qGreen(Pictures().Window(record).picture.Image().pixel(200, 64)), 200)
        << "the shown item is shown again";
}

}  // namespace

namespace {

// A list window shows its first picture or frame as soon as it has one,
// without a click in its list: a file opened into an empty window, items
// added, moved and removed in a window the list does not show, and a project
// loaded in either form, on each screen when it is chosen.
TEST_F(ItemListTest, AListWindowShowsItsFirstPictureOrFrameAsSoonAsItHasOne) {
    SaveRedAndGreen();
    SaveBlueGif();
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
    const QRgb black = qRgb(0, 0, 0);
    struct Opened {
        const char* what;
        QAction* command;
        QAbstractButton* open;
        std::string file;
        QRgb colour;
    } const opened[] = {
        {"图文 打开 a picture", main().tree.N13, list().SpeedButton11, Dir("red.bmp"), red},
        {"动画 打开 a GIF", main().tree.N21, &main().kindPanels.SpeedButton34, Dir("blue.gif"),
         blue},
    };
    for (const Opened& o : opened) {
        SCOPED_TRACE(o.what);
        DocumentNode& window = AddWindow(o.command);
        ASSERT_EQ(Shown(window), black) << "an empty window";
        dialogs->fileAnswers = {{o.file}};
        o.open->click();
        EXPECT_TRUE(ComesToShow(window, o.colour));
    }

    // A window the list does not show (it shows another), its items changed
    // elsewhere.
    DocumentNode& window = AddWindow(main().tree.N13);
    AddWindow(main().tree.N21);
    doc().AddItem(window, core::NewTuw(Dir("green.jpg")));
    EXPECT_TRUE(ComesToShow(window, green)) << "added";
    doc().AddItem(window, core::NewTuw(Dir("red.bmp")));
    doc().MoveItemUp(window, 1);
    EXPECT_TRUE(ComesToShow(window, red)) << "moved first";
    doc().RemoveItem(window, 0);
    EXPECT_TRUE(ComesToShow(window, green)) << "the first removed";
    doc().RemoveItem(window, 0);
    EXPECT_TRUE(ComesToShow(window, black)) << "the last removed";

    // Two screens, each with a picture window and a GIF window.
    DocumentNode& second = doc().AddScreen(core::NewScreen());
    doc().AddProgram(second, core::NewProgram());
    for (DocumentNode* into : {&program(), &second.Child(0)}) {
        const core::Scrn& screen = *into->ScreenNode().Screen();
        auto pictures = core::NewWindow(core::WindowCommand::PictureText, screen);
        pictures->Items<core::Tuw>()->Append(core::NewTuw(Dir("red.bmp")));
        doc().AddWindow(*into, std::move(pictures));
        auto gifs = core::NewWindow(core::WindowCommand::Animation, screen);
        gifs->Items<core::Dongh>()->Append(core::NewDongh(Dir("blue.gif"), "09-01-02-03-04-05-0"));
        doc().AddWindow(*into, std::move(gifs));
    }
    const std::string xml = Dir("两屏.xml");
    const std::string binary = Dir("两屏.qm");
    ASSERT_TRUE(core::WriteProjectXmlFile(doc().Tree(), xml).ok());
    ASSERT_TRUE(core::SaveBinaryProject(binary, doc().Tree()).ok);
    for (const std::string& file : {binary, xml}) {
        SCOPED_TRACE(file);
        dialogs->fileAnswers = {{file}};
        dialogs->replies = {platform::Reply::Ok};
        main().menu.N3->trigger();  // 打开
        ASSERT_EQ(doc().ScreenCount(), 2u);
        for (const int screen : {1, 0}) {
            SCOPED_TRACE("screen " + std::to_string(screen + 1));
            Select({screen});
            DocumentNode& loaded = doc().Screen(static_cast<size_t>(screen)).Child(0);
            const size_t count = loaded.ChildCount();
            ASSERT_GE(count, 2u);
            EXPECT_TRUE(ComesToShow(loaded.Child(count - 2), red));
            EXPECT_TRUE(ComesToShow(loaded.Child(count - 1), blue));
        }
    }
}

}  // namespace
