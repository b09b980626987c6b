// Messages with long or strange texts: what the user pasted is quoted in
// short and visibly, a refusal says it is one, and every box fits the screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <memory>
#include <string>

#include "app_support.h"
#include "ui/forms.h"
#include "ui/message_box.h"

namespace {

using namespace std::string_literals;

// The screen the program is used on at its smallest.
const QSize kScreen(1024, 768);

// Concatenates `piece` `times` times, so Repeat("x", 3) gives "xxx" and zero times gives an empty
// string.
std::string Repeat(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// The box of `message` as shown: its size, its text, its icon.
struct ShownBox {
    QSize size;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // True when the first button's rectangle, mapped into the box's own coordinates, lies wholly
    // within the rectangle of the box's size.
    bool buttonInside = false;
};

// Builds the box with no parent, shows it so it is laid out before its size is read, then hides
// it; the unique_ptr destroys it on return. front() needs at least one button, which Ok and YesNo
// both give.
ShownBox Show(const platform::Message& message) {
    std::unique_ptr<QMessageBox> box = ui::MakeMessageBox(message, nullptr);
    box->show();
    ShownBox shown{box->size(), box->text(), box->icon()};
    QAbstractButton* ok = box->buttons().front();
    shown.buttonInside =
        QRect(QPoint(), box->size()).contains(QRect(ok->mapTo(box.get(), QPoint()), ok->size()));
    box->hide();
    return shown;
}

// Each case must give a box no larger than kScreen with its button inside it, and none of NUL,
// escape or U+202E may reach the shown text literally.
TEST(LongMessages, EveryBoxFitsTheScreenAndShowsEveryCharacter) {
    testsupport::EnsureApp();
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"a short message", "“abc”不是有效的整数值"},
        {"100,000 Chinese characters", Repeat("停", 100'000)},
        {"100,000 letters without a space", Repeat("x", 100'000)},
        {"3,000 lines", Repeat("无法读取：a.bmp\n", 3'000)},
        {"a NUL, an escape and a direction control", "“12\0ab\x1b\u202ecd”不是有效的整数值"s},
    };
    for (const Case& c : cases) {
        const ShownBox box = Show({c.text, {}, platform::Buttons::Ok});
        EXPECT_LE(box.size.height(), kScreen.height()) << c.what;
        EXPECT_LE(box.size.width(), kScreen.width()) << c.what;
        EXPECT_TRUE(box.buttonInside) << c.what << ": 确定 lies inside the box";
        EXPECT_FALSE(box.text.contains(QChar(0))) << c.what;
        EXPECT_FALSE(box.text.contains(QChar(0x1b))) << c.what;
        EXPECT_FALSE(box.text.contains(QChar(0x202e))) << c.what;
    }
    EXPECT_EQ(Show({"“12\0ab\x1b\u202ecd”不是有效的整数值"s, {}, platform::Buttons::Ok}).text,
              QString::fromUtf8("“12␀ab␛<U+202E>cd”不是有效的整数值"));
    // Markup is shown as the characters typed, not rendered.
    EXPECT_EQ(Show({"<b>粗</b>", {}, platform::Buttons::Ok}).text, "<b>粗</b>");
}

// The icon follows the severity: Notice gives Information, Refusal gives Warning, and a YesNo
// message with no severity gives Question.
TEST(LongMessages, ARefusalCarriesTheWarningIcon) {
    testsupport::EnsureApp();
    using platform::Buttons;
    using platform::Severity;
    EXPECT_EQ(Show({"已保存", {}, Buttons::Ok, Severity::Notice}).icon, QMessageBox::Information);
    EXPECT_EQ(Show({"“abc”不是有效的整数值", {}, Buttons::Ok, Severity::Refusal}).icon,
              QMessageBox::Warning);
    EXPECT_EQ(Show({"保存吗？", {}, Buttons::YesNo}).icon, QMessageBox::Question);
}

class PastedIntoTheXBox : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    PastedIntoTheXBox() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        forms_->Main().show();
        // Row {0, 0} exists only after the trigger below has added it under row {0}, so the
        // selections and triggers must stay in this order.
        Select({0});
        forms_->Main().tree.N11->trigger();  // a program
        Select({0, 0});
        forms_->Main().tree.N13->trigger();  // a window in it
        dialogs->messages.clear();
    }
    ~PastedIntoTheXBox() override { forms_.reset(); }

    // Turns a path of row numbers into an index, e.g. {0, 0} is the first row under the first
    // top-level row.
    void Select(std::initializer_list<int> path) {
        QTreeView& tree = forms_->Main().tree.TreeView1;
        tree.setCurrentIndex(testsupport::TreeIndex(tree, path));
    }

    std::unique_ptr<ui::Forms> forms_;
};

// The X box refuses what is no number; its message quotes the start of the
// paste, whole to its end, and is a refusal.
TEST_F(PastedIntoTheXBox, TheRefusalQuotesTheStartOfThePasteAndFits) {
    struct Case {
        const char* what;
        std::string pasted;
        std::string message;
    };
    const Case cases[] = {
        {"100,000 characters", Repeat("x", 100'000), "“" + Repeat("x", 40) + "…”不是有效的整数值"},
        {"a NUL", "12\0abc"s, "“12␀abc”不是有效的整数值"},
    };
    QLineEdit& x = forms_->Main().windowPage.Edit2;
    for (const Case& c : cases) {
        dialogs->messages.clear();
        // Passing the size keeps the NUL, which a length taken from the char pointer would cut at.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted.data(), c.pasted.size()));
        // Selecting all first makes the paste replace the box's text; Return then finishes the
        // entry.
        x.selectAll();
        x.paste();
        QTest::keyClick(&x, Qt::Key_Return);
        ASSERT_EQ(dialogs->messages.size(), 1u) << c.what;
        const platform::Message& shown = dialogs->messages.front();
        EXPECT_EQ(shown.text, c.message) << c.what;
        EXPECT_EQ(shown.severity, platform::Severity::Refusal) << c.what;
        EXPECT_LE(Show(shown).size.height(), kScreen.height()) << c.what;
        EXPECT_EQ(x.text(), "0") << c.what << ": the box shows the window's x again";
    }
    // Cleared so no later test pastes this text.
    QGuiApplication::clipboard()->clear();
}

}  // namespace
