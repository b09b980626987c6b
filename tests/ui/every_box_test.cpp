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
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../support/event_loop_wait.h"
#include "app_support.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "settings_code.h"
#include "ui/finished_entry.h"
#include "ui/forms.h"
#include "ui/screen_settings_pages.h"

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
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(
                    const_cast<QComboBox*>(&box))))
                return label->text().remove(QChar(u'：')).trimmed();
    return {};
}

// The box's list is the system's font names: a font's reader takes any name.
bool ListsFonts(const QComboBox& box) {
    if (box.count() == 0) return false;
    const QStringList families = QFontDatabase::families();
    for (int i = 0; i < box.count(); ++i)
        if (!families.contains(box.itemText(i))) return false;
    return true;
}

bool ListsNumbers(const QComboBox& box) {
    for (int i = 0; i < box.count(); ++i) {
        bool number = false;
        box.itemText(i).toInt(&number);
        if (!number) return false;
    }
    return box.count() > 0;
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
        if (text.isEmpty())
            QTest::keyClick(&line, Qt::Key_Delete);
        else
            QTest::keyClicks(&line, text);
        const bool reached = line.text() != before;
        box.clearFocus();
        ui::FinishTyping();
        QCoreApplication::processEvents();
        EXPECT_FALSE(doc().Modified()) << "the project was changed";
        EXPECT_EQ(box.currentText().toStdString(), before.toStdString());
        // A box that gives no field of the project (a drive to write to) has
        // nothing to refuse.
        if (!reached || text.isEmpty() || ui::FinishedEntry::Of(&box) == nullptr) return;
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
        if (ListsNumbers(box)) texts.emplace_back(kPastRange);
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
