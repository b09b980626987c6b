// Qt's own dialogs speak the program's language: from start-up a message box
// and a file dialog shown through the program's dialogs have Chinese buttons
// and captions; 语言 → 英文 gives Qt's English back, 简体中文 Chinese again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app_support.h"
#include "shown_messages.h"
#include "ui/forms.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_translation.h"

namespace {

// Opens a modal dialog through `open`; once it is up, takes the texts of its
// buttons and labels and closes it as Cancel would.
QStringList TextsOfModal(const std::function<void()>& open) {
    QStringList texts;
    std::function<void()> look = [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal == nullptr) return QTimer::singleShot(5, look);
        for (const auto* button : modal->findChildren<QAbstractButton*>())
            if (button->isVisible()) texts << button->text();
        for (const auto* label : modal->findChildren<QLabel*>())
            if (label->isVisible()) texts << label->text();
        modal->reject();
    };
    QTimer::singleShot(0, look);
    open();
    return texts;
}

class QtLanguageTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    QtLanguageTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        forms_->Main().show();
    }
    ~QtLanguageTest() override { forms_.reset(); }

    QStringList MessageBoxTexts() {
        return TextsOfModal([this] {
            qtDialogs_.Show({"确定要删除吗？", "", platform::Buttons::OkCancel});
        });
    }
    QStringList FileDialogTexts() {
        return TextsOfModal([this] {
            qtDialogs_.ChooseFiles(
                {platform::FileDialogKind::Open, "节目文件|*.qm", "", "", "打开"});
        });
    }
    static QString QtText(const char* context, const char* text) { return QtTextOf(context, text); }

  public:
    static QString QtTextOf(const char* context, const char* text) {
        return QCoreApplication::translate(context, text);
    }

  protected:
    ui::QtDialogs qtDialogs_;
    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(QtLanguageTest, DialogsHaveChineseButtonsFromStartUpAndEnglishAfterTheLanguageMenu) {
    if (!QFile::exists(ui::QtTranslationsFolder() + "/qtbase_zh_CN.qm"))
        GTEST_SKIP() << "Qt's Chinese translation is not installed (scripts/setup installs it)";
    EXPECT_EQ(forms_->Main().menu.QtTexts().Locale(), "zh_CN") << "loaded at start-up";
    EXPECT_EQ(QtText("QPlatformTheme", "OK"), QString::fromUtf8("确定"));
    EXPECT_EQ(QtText("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));

    QStringList box = MessageBoxTexts();
    EXPECT_TRUE(box.contains(QString::fromUtf8("确定"))) << box.join('|').toStdString();
    EXPECT_TRUE(box.contains(QString::fromUtf8("取消"))) << box.join('|').toStdString();

    // The file dialog's captions, each in Qt's Chinese and not its English.
    const QStringList files = FileDialogTexts();
    for (const char* english : {"Look in:", "File &name:", "Files of type:"}) {
        const QString chinese = QtText("QFileDialog", english);
        EXPECT_NE(chinese, QString::fromLatin1(english));
        EXPECT_TRUE(files.contains(chinese)) << english << " in " << files.join('|').toStdString();
        EXPECT_FALSE(files.contains(QString::fromLatin1(english))) << english;
    }
    EXPECT_TRUE(files.contains(QString::fromUtf8("取消"))) << files.join('|').toStdString();
    EXPECT_FALSE(files.contains("Cancel"));

    forms_->Main().menu.N30->trigger();  // 英文
    box = MessageBoxTexts();
    EXPECT_TRUE(box.contains("Cancel")) << box.join('|').toStdString();
    EXPECT_EQ(forms_->Main().menu.QtTexts().Locale(), "");

    forms_->Main().menu.N29->trigger();  // 简体中文
    box = MessageBoxTexts();
    EXPECT_TRUE(box.contains(QString::fromUtf8("取消"))) << box.join('|').toStdString();
}

// A start whose data folder cannot be made says so before any window is
// made. With Qt's texts loaded first, as the program loads them, that first
// message and every one after it have Chinese buttons, and 语言 switches the
// texts loaded first.
class QtLanguageAtStartTest : public ::testing::Test, public testsupport::StartUpFixture {};

TEST_F(QtLanguageAtStartTest, TheFirstMessageOfAStartHasTheProgramsButtons) {
    if (!QFile::exists(ui::QtTranslationsFolder() + "/qtbase_zh_CN.qm"))
        GTEST_SKIP() << "Qt's Chinese translation is not installed (scripts/setup installs it)";
    ASSERT_EQ(QtLanguageTest::QtTextOf("QPlatformTheme", "OK"), "OK") << "no Qt texts loaded yet";
    // The data folder is a file: it cannot be made.
    const std::filesystem::path blocked = Dir() / "data";
    QFile(QString::fromStdString(blocked.string())).open(QIODevice::WriteOnly);
    platform::SetAppDirForTesting(blocked);

    ui::QtTranslation texts;
    ASSERT_TRUE(texts.Use(ui::StartUpQtLocale()));
    std::vector<QStringList> messages;
    std::unique_ptr<ui::Forms> forms;
    {
        const testsupport::ShownMessages shown;  // every message of the start
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        options.qtTexts = &texts;
        forms = std::make_unique<ui::Forms>(options);
        messages = shown.Read();
    }

    ASSERT_FALSE(messages.empty()) << "the data folder's message";
    for (const QStringList& message : messages)
        EXPECT_EQ(message.front(), QString::fromUtf8("确定")) << message.join('|').toStdString();
    EXPECT_EQ(&forms->Main().menu.QtTexts(), &texts);
    forms->Main().menu.N30->trigger();  // 英文
    EXPECT_EQ(texts.Locale(), "");
    EXPECT_EQ(QtLanguageTest::QtTextOf("QPlatformTheme", "OK"), "OK");
    forms->Main().menu.N29->trigger();  // 简体中文
    EXPECT_EQ(QtLanguageTest::QtTextOf("QPlatformTheme", "OK"), QString::fromUtf8("确定"));
    forms.reset();
    EXPECT_EQ(texts.Locale(), "zh_CN") << "the program's texts outlive its windows";
}

}  // namespace
