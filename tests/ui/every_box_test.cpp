// Every box takes only a value of its kind. The test finds the boxes itself:
// it shows the page of every kind of node the tree holds (a screen, a
// program, a window of each kind the add-window command makes), every tab of
// them, and every other window of the program, and takes each editable box
// found among their widgets. Each is given, in a random order, a text of no
// kind, its own placeholder, an empty text and, where its list is numbers, a
// number past any range; after each the project is unchanged, the box shows
// what it showed before, and a text that reached the box is refused by a
// message that names its field. A box added later is covered as it is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../support/event_loop_wait.h"
#include "app_support.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "platform/fonts.h"
#include "settings_code.h"
#include "ui/countdown_panel.h"
#include "ui/finished_entry.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/screen_settings_pages.h"
#include "ui/tform5.h"
#include "ui/window_page.h"

namespace {

using core::DocumentNode;

// What a box is given: a text that is no value of any kind, the texts that
// are design only, and numbers past every range the program keeps.
constexpr const char* kNoValue = "xyz#";
constexpr const char* kPastRange = "99999999";

// The label a form gives the box, or its accessible name; empty when none.
QString LabelOf(const QComboBox& box) {
    if (!box.accessibleName().isEmpty()) return box.accessibleName();
    for (const QWidget* parent = box.parentWidget(); parent != nullptr;
         parent = parent->parentWidget())
        for (auto* form : parent->findChildren<QFormLayout*>())
            if (auto* label =
                    qobject_cast<QLabel*>(form->labelForField(const_cast<QComboBox*>(&box))))
                return label->text().remove(QChar(u'：')).trimmed();
    return {};
}

// The box's list is the system's font names: a font's reader takes any name.
bool ListsFonts(const QComboBox& box) {
    if (box.count() == 0) return false;
    const QStringList families = platform::FontFamilyList();
    for (int i = 0; i < box.count(); ++i)
        if (!families.contains(box.itemText(i))) return false;
    return true;
}

// Shows the tab each page of a notebook above the widget is on.
void Reveal(QWidget& widget) {
    for (QWidget* w = &widget; w->parentWidget() != nullptr; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs != nullptr && tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
    }
}

// A box the user can type into where it stands.
bool Typable(QComboBox& box) {
    if (!box.isEditable() || box.lineEdit() == nullptr || box.lineEdit()->isReadOnly())
        return false;
    Reveal(box);
    return box.isVisible() && box.isEnabled();
}

class EveryBoxTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    EveryBoxTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        main().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main()));
        main().activateWindow();
        EXPECT_TRUE(testsupport::WaitFor("the main window active",
                                         [&] { return main().isActiveWindow(); }));
        if (doc().Empty()) main().newXSP();
    }
    ~EveryBoxTest() override { forms_.reset(); }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }

    // A screen, a program and a window of every kind the program makes, each
    // window with an item where it holds a list of them.
    std::vector<DocumentNode*> EveryKindOfNode() {
        DocumentNode& screen = doc().Screen(0);
        DocumentNode& program = doc().AddProgram(screen, core::NewProgram());
        std::vector<DocumentNode*> nodes{&screen, &program};
        const std::string picture = (Dir() / "red.bmp").string();
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        EXPECT_TRUE(red.save(QString::fromStdString(picture), "BMP"));
        for (const core::WindowCommandInfo& info : core::WindowCommands()) {
            auto window = core::NewWindow(info.command, *screen.Screen());
            window->w = 64;
            window->h = 32;
            DocumentNode& node = doc().AddWindow(program, std::move(window));
            if (info.command == core::WindowCommand::PictureText)
                doc().AddItem(node, core::NewTuw(picture));
            if (info.command == core::WindowCommand::Animation)
                doc().AddItem(node,
                              core::NewDongh((Dir() / "none.gif").string(), "12-05-17-09-30-05-0"));
            nodes.push_back(&node);
        }
        return nodes;
    }

    void Select(DocumentNode& node) {
        main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&node));
        ASSERT_EQ(doc().Selected(), &node);
        QCoreApplication::processEvents();
        if (node.Screen() != nullptr && !main().settingsPages->password.Panel15.isHidden())
            testsupport::EnterSettingsCode(main().settingsPages->password);
    }

    // Every box the user can type into in `window` now, in the order found.
    static std::vector<QComboBox*> BoxesIn(QWidget& window) {
        std::vector<QComboBox*> boxes;
        for (QComboBox* box : window.findChildren<QComboBox*>())
            if (box->window() == &window && Typable(*box)) boxes.push_back(box);
        return boxes;
    }

    // Types `text` over the box's text and leaves it; checks the rule.
    void GiveText(QComboBox& box, const QString& text) {
        SCOPED_TRACE(box.objectName().toStdString() + " given \"" + text.toStdString() + "\"");
        Reveal(box);
        QLineEdit& line = *box.lineEdit();
        const QString before = box.currentText();
        doc().MarkUnmodified();
        dialogs->messages.clear();
        box.activateWindow();
        line.setFocus();
        line.selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(&line, Qt::Key_Delete);
        } else if (std::all_of(text.begin(), text.end(),
                               [](QChar c) { return c.unicode() < 128; })) {
            QTest::keyClicks(&line, text);
        } else {
            // What no key of the test's keyboard types is pasted.
            QApplication::clipboard()->setText(text);
            QTest::keyClick(&line, Qt::Key_V, Qt::ControlModifier);
        }
        const bool reached = line.text() != before;
        box.clearFocus();
        ui::FinishTyping();
        QCoreApplication::processEvents();
        EXPECT_FALSE(doc().Modified()) << "the project was changed";
        // A box that gives no field of the project (a drive to write to, a
        // font to draw a border with) is read by its command only.
        if (ui::FinishedEntry::Of(&box) == nullptr) return;
        EXPECT_EQ(box.currentText().toStdString(), before.toStdString());
        if (!reached || text.isEmpty()) return;
        ASSERT_FALSE(dialogs->messages.empty()) << "refused without a word";
        const QString label = LabelOf(box);
        if (!label.isEmpty())
            EXPECT_NE(dialogs->Texts().front().find(label.toStdString()), std::string::npos)
                << dialogs->Texts().front() << " names no " << label.toStdString();
    }

    // The texts a box is given, in a random order.
    static std::vector<QString> TextsFor(const QComboBox& box, std::mt19937& random) {
        std::vector<QString> texts{QString(), box.lineEdit()->placeholderText()};
        // A font's reader takes any name; an empty one stands for none.
        if (!ListsFonts(box)) texts.emplace_back(kNoValue);
        // A number box says its range by its validator.
        if (box.validator() != nullptr) texts.emplace_back(kPastRange);
        std::erase_if(texts, [](const QString& t) { return t.isEmpty(); });
        texts.emplace_back();
        std::shuffle(texts.begin(), texts.end(), random);
        return texts;
    }

    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(EveryBoxTest, EveryBoxTakesOnlyAValueOfItsKind) {
    std::mt19937 random(87);
    int pages = 0;
    size_t boxes = 0;
    std::vector<std::string> seen;
    const auto run = [&](QWidget& window) {
        const std::vector<QComboBox*> found = BoxesIn(window);
        if (found.empty()) return;
        ++pages;
        for (QComboBox* box : found) {
            seen.push_back(box->objectName().toStdString());
            for (const QString& text : TextsFor(*box, random)) GiveText(*box, text);
        }
        boxes += found.size();
    };
    for (DocumentNode* node : EveryKindOfNode()) {
        SCOPED_TRACE(node->Caption());
        Select(*node);
        run(main());
    }
    // Every other window of the program, as it opens over the main window.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == &main() || qobject_cast<QMenu*>(window) != nullptr) continue;
        if (BoxesIn(*window).empty() && window->findChildren<QComboBox*>().empty()) continue;
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        run(*window);
        window->hide();
    }
    std::cout << "[ boxes ] " << boxes << " boxes on " << pages << " pages and windows\n";
    EXPECT_GT(pages, 2);
    EXPECT_FALSE(seen.empty());
}

}  // namespace

namespace {

// Types `text` over the box's text, key by key.
void TypeOver(QComboBox& box, const QString& text) {
    box.lineEdit()->setFocus();
    box.lineEdit()->selectAll();
    QTest::keyClicks(box.lineEdit(), text);
}

// What the user sees: a model typed and then 保存, a colour typed and then
// Tab, a month of no date typed and then Tab. Each is refused naming its
// field, the record and the saved file keep what they held, and no "*".
TEST_F(EveryBoxTest, AValueOfNoKindIsRefusedByNameAndTheRecordKept) {
    const std::vector<DocumentNode*> nodes = EveryKindOfNode();
    DocumentNode& screen = *nodes[0];
    const auto windowOf = [&](core::WindowKind kind) {
        for (DocumentNode* node : nodes)
            if (node->Window() != nullptr && node->Window()->Kind() == kind) return node;
        return static_cast<DocumentNode*>(nullptr);
    };
    DocumentNode& countdown = *windowOf(core::WindowKind::Countdown);
    DocumentNode& pictures = *windowOf(core::WindowKind::PictureText);
    const std::string file = (Dir() / "kept.qm").string();
    dialogs->fileAnswers = {{file}};
    main().menu.N4->trigger();
    ASSERT_EQ(doc().FileName(), file);
    const std::string model = screen.Screen()->Type;
    const std::string colour = pictures.Window()->BiankColor;
    const std::string month = countdown.Window()->Content<core::Jis>()->daod_yue;

    struct Case {
        const char* what;
        DocumentNode& node;
        QComboBox& box;
        const char* typed;
        std::function<void()> finish;
        std::string refusal;
        std::function<bool()> kept;
    };
    const std::string window = "窗口“" + pictures.Window()->Name + "”";
    const Case cases[] = {
        {"型号 then 保存", screen, main().screenPages.ComboBox56, "160",
         [&] { main().menu.N4->trigger(); },
         "显示屏“" + screen.Screen()->Name + "”的型号：“160”不是可选的值",
         [&] { return screen.Screen()->Type == model; }},
        {"边框颜色 then Tab", pictures, main().windowPage.ComboBox2, "xyz",
         [&] { QTest::keyClick(main().windowPage.ComboBox2.lineEdit(), Qt::Key_Tab); },
         window + "的边框颜色：“xyz”不是可选的值",
         [&] { return pictures.Window()->BiankColor == colour; }},
        {"月 then Tab", countdown, main().countdownPanel->ComboBox46, "13",
         [&] { QTest::keyClick(main().countdownPanel->ComboBox46.lineEdit(), Qt::Key_Tab); },
         "窗口“" + countdown.Window()->Name + "”的目标日期：“2009-13-20”不是有效的日期",
         [&] { return countdown.Window()->Content<core::Jis>()->daod_yue == month; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.node);
        doc().MarkUnmodified();
        dialogs->messages.clear();
        const QString shown = c.box.currentText();
        TypeOver(c.box, c.typed);
        c.finish();
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{c.refusal});
        EXPECT_TRUE(c.kept());
        EXPECT_EQ(c.box.currentText(), shown);
        EXPECT_FALSE(main().windowTitle().contains('*'));
        core::ProjectDocument saved;
        ASSERT_TRUE(core::LoadProjectFile(saved, file).ok());
        EXPECT_EQ(saved.Screen(0).Screen()->Type, model);
    }
}

// 数据写入u盘 and 时间写入u盘 with no drive chosen ask for one and write nothing
// (the folder the program runs in stays without either file); the box shows
// what to pick as its placeholder, never as its text.
TEST_F(EveryBoxTest, TheDriveIsPickedBeforeAnythingIsWritten) {
    ui::TForm5& form = *ui::Form5;
    EXPECT_TRUE(form.ComboBox2->currentText().isEmpty());
    EXPECT_EQ(form.ComboBox2->lineEdit()->placeholderText(), "u盘卡选择盘符");
    const std::pair<QPushButton*, const char*> writes[] = {
        {form.Button3, "写入失败,请选择盘符!"}, {form.Button4, "创建文件失败,请选择盘符!"}};
    for (const auto& [write, asked] : writes) {
        dialogs->messages.clear();
        write->click();
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{asked});
    }
    EXPECT_TRUE(std::filesystem::is_empty(QDir::currentPath().toStdString()) ||
                (!QFile::exists("ledqmt.bin") && !QFile::exists("time.txt")));
}

}  // namespace
