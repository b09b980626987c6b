// The windows the main window owns, as start-up makes them: each is the main
// window's child with a window of its own, so the window manager hears that
// it belongs to the main window (its transient parent) and keeps it above.
// The editors the main window waits for are modal to it while they are open:
// the main window's own parts are disabled, the editor stays usable.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <memory>

#include "app_support.h"
#include "core/project_document.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/main_window_access.h"
#include "ui/qt_dialogs.h"

namespace {

struct Owned {
    const char* name;
    QWidget* (*window)();
    Qt::WindowModality modality;  // as made, before any opening
};

const Owned kOwned[] = {
    {"preview", []() -> QWidget* { return ui::Form2; }, Qt::NonModal},
    {"文本编辑", []() -> QWidget* { return ui::Form3; }, Qt::NonModal},
    {"table editor", []() -> QWidget* { return ui::Form4; }, Qt::NonModal},
    {"send progress and export", []() -> QWidget* { return ui::Form5; }, Qt::NonModal},
    {"群控", []() -> QWidget* { return ui::Form6; }, Qt::NonModal},
    {"unattended mode", []() -> QWidget* { return ui::Form8; }, Qt::NonModal},
    {"边框设置", []() -> QWidget* { return ui::Form9; }, Qt::WindowModal},
    {"colour ramp", []() -> QWidget* { return ui::Form10; }, Qt::NonModal},
    {"model picture", []() -> QWidget* { return ui::Form11; }, Qt::NonModal},
};

class OwnedWindowsTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    OwnedWindowsTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        main().show();
        Select({0});
        main().tree.N11->trigger();  // a program
        dialogs->messages.clear();
    }
    ~OwnedWindowsTest() override {
        for (QWidget* editor : {static_cast<QWidget*>(ui::Form3), static_cast<QWidget*>(ui::Form4)})
            if (editor != nullptr) editor->hide();
        forms_.reset();
    }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    core::DocumentNode& program() { return doc().Screen(0).Child(0); }

    void Select(std::initializer_list<int> path) {
        const QModelIndex item = testsupport::TreeIndex(main().tree.TreeView1, path);
        ASSERT_TRUE(item.isValid());
        main().tree.TreeView1.setCurrentIndex(item);
    }
    // A new list window of the kind, selected, then its new-item command.
    void NewItemIn(QAction* windowCommand) {
        Select({0, 0});
        windowCommand->trigger();
        main().itemList->SpeedButton23->click();
    }
    void EditFirstItem() {
        main().kindPanels.TreeView2.setCurrentItem(main().kindPanels.TreeView2.topLevelItem(0));
        main().itemList->SpeedButton27->click();
    }
    bool MainLocked() {
        return !ui::MainWindowPartsEnabled(main()) && !main().tree.TreeView1.isEnabled();
    }

  private:
    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(OwnedWindowsTest, EveryOtherWindowIsTheMainWindowsOwnForTheWindowManager) {
    main().winId();
    for (const Owned& owned : kOwned) {
        QWidget* window = owned.window();
        ASSERT_NE(window, nullptr) << owned.name;
        EXPECT_EQ(window->parentWidget(), &main()) << owned.name;
        EXPECT_TRUE(window->isWindow()) << owned.name << " is a window of its own";
        // The kinds the X11 window system names the owner of.
        const Qt::WindowType type = window->windowType();
        EXPECT_TRUE(type == Qt::Dialog || type == Qt::Tool) << owned.name;
        window->winId();
        ASSERT_NE(window->windowHandle(), nullptr) << owned.name;
        EXPECT_EQ(window->windowHandle()->transientParent(), main().windowHandle()) << owned.name;
        EXPECT_EQ(window->windowModality(), owned.modality) << owned.name;
    }
}

// The text editor and the table editor: a new item's editor locks the main
// window, an existing item's does not; one opened the other way before is
// opened again the new way.
TEST_F(OwnedWindowsTest, ANewItemsEditorIsModalToTheMainWindowAndAnEditedItemsIsNot) {
    struct Case {
        const char* name;
        QAction* windowCommand;
        QWidget* editor;
    };
    for (const Case& c : {Case{"文本编辑", main().tree.N14, ui::Form3},
                          Case{"table editor", main().tree.N17, ui::Form4}}) {
        SCOPED_TRACE(c.name);
        NewItemIn(c.windowCommand);
        ASSERT_TRUE(c.editor->isVisible());
        EXPECT_EQ(c.editor->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(MainLocked());
        EXPECT_TRUE(c.editor->isEnabled()) << "the main window's lock leaves its editor usable";
        EXPECT_TRUE(ui::Form2->isEnabled()) << "the preview is not disabled";
        c.editor->close();
        EXPECT_FALSE(MainLocked());
        EXPECT_TRUE(ui::MainWindowPartsEnabled(main()));

        EditFirstItem();
        ASSERT_TRUE(c.editor->isVisible());
        EXPECT_EQ(c.editor->windowModality(), Qt::NonModal);
        EXPECT_TRUE(ui::MainWindowPartsEnabled(main()));

        // A new item while the edited one is still open.
        main().itemList->SpeedButton23->click();
        EXPECT_TRUE(c.editor->isVisible());
        EXPECT_EQ(c.editor->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(MainLocked());
        c.editor->close();
        EXPECT_TRUE(ui::MainWindowPartsEnabled(main()));
    }
}

TEST_F(OwnedWindowsTest, TheBorderEditorLocksTheMainWindowAndThePreviewButNotItself) {
    doc().Screen(0).Screen()->Type = "QM-2A";  // a model with its own flowing border
    Select({0, 0});
    ASSERT_TRUE(main().programPage.Button18.isEnabled());
    main().programPage.Button18.click();
    ASSERT_TRUE(ui::Form9->isVisible());
    EXPECT_EQ(ui::Form9->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(MainLocked());
    EXPECT_FALSE(ui::Form2->isEnabled());
    EXPECT_TRUE(ui::Form9->isEnabled());
    EXPECT_TRUE(ui::Form9->Button3.isEnabled());
    ui::Form9->Button3.click();  // 保存退出
    EXPECT_TRUE(ui::MainWindowPartsEnabled(main()));
    EXPECT_TRUE(ui::Form2->isEnabled());
}

// A new table's editor and the border editor open together, closed in either
// order: the main window waits for both; restoring the border editor from
// minimised takes no second lock.
TEST_F(OwnedWindowsTest, TheMainWindowWaitsForEveryEditorThatLocksIt) {
    doc().Screen(0).Screen()->Type = "QM-2A";
    const struct {
        const char* name;
        bool tableFirst;
    } orders[] = {{"the table editor closed first", true},
                  {"the border editor closed first", false}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        NewItemIn(main().tree.N17);
        ASSERT_TRUE(ui::Form4->isVisible());
        ui::Form9->ShowEditor();
        ui::Form9->showMinimized();
        ui::Form9->showNormal();
        EXPECT_TRUE(MainLocked());
        QWidget* first = order.tableFirst ? static_cast<QWidget*>(ui::Form4) : ui::Form9;
        QWidget* second = order.tableFirst ? static_cast<QWidget*>(ui::Form9) : ui::Form4;
        first->close();
        EXPECT_TRUE(MainLocked()) << "the other editor is open";
        second->close();
        EXPECT_FALSE(MainLocked());
        EXPECT_TRUE(ui::MainWindowPartsEnabled(main()));
        EXPECT_TRUE(ui::Form2->isEnabled());
    }
}

// A message with no window active belongs to the main window all the same.
TEST_F(OwnedWindowsTest, AMessageWithNoActiveWindowBelongsToTheMainWindow) {
    QWidget passing;
    passing.show();
    passing.activateWindow();
    QCoreApplication::processEvents();
    passing.hide();
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() != nullptr)
        GTEST_SKIP() << "the platform keeps a window active";
    QWidget* owner = &passing;
    QTimer::singleShot(0, [&owner] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        owner = box->parentWidget();
        box->done(QMessageBox::Ok);
    });
    platform::Message message;
    message.text = "x";
    ui::QtDialogs().Show(message);
    EXPECT_EQ(owner, &main());
}

// Two windows lock the main window (the border editor the preview too): it
// takes input again only once both have given their locks back, in either
// order. A window giving back a lock it does not hold frees nothing, and a
// control the program disabled or enabled while the locks held stays as the
// program left it.
TEST(WidgetMainWindowAccess, TwoLocksFreeTheMainWindowOnlyOnceBothAreGiven) {
    testsupport::EnsureApp();
    const int table = 0, border = 0, never = 0;
    const struct {
        const char* name;
        const void* first;
        const void* second;
    } orders[] = {
        {"the first taken is given back first", &table, &border},
        {"the last taken is given back first", &border, &table},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        QWidget main;
        QWidget bar(&main);
        QPushButton button(&bar);
        QPushButton disabledDuring(&bar);
        QPushButton enabledDuring(&bar);
        enabledDuring.setEnabled(false);
        QWidget preview;
        ui::WidgetMainWindowAccess access;
        access.SetMainWindow(&main);
        access.SetPreview(&preview);

        access.SetMainWindowEnabled(false, &table);
        access.SetMainWindowEnabled(false, &border);
        access.SetPreviewEnabled(false, &border);
        disabledDuring.setEnabled(false);
        enabledDuring.setEnabled(true);
        EXPECT_FALSE(ui::MainWindowPartsEnabled(main));
        EXPECT_FALSE(preview.isEnabled());

        access.SetMainWindowEnabled(true, &never);
        access.SetPreviewEnabled(true, &never);
        EXPECT_FALSE(ui::MainWindowPartsEnabled(main)) << "a window that held no lock";
        EXPECT_FALSE(preview.isEnabled());

        for (int twice = 0; twice < 2; ++twice) {
            access.SetMainWindowEnabled(true, order.first);
            if (order.first == &border) access.SetPreviewEnabled(true, &border);
            EXPECT_FALSE(ui::MainWindowPartsEnabled(main)) << "the other lock holds";
            EXPECT_FALSE(button.isEnabled());
        }
        EXPECT_EQ(preview.isEnabled(), order.first == &border);

        access.SetMainWindowEnabled(true, order.second);
        if (order.second == &border) access.SetPreviewEnabled(true, &border);
        EXPECT_TRUE(ui::MainWindowPartsEnabled(main));
        EXPECT_TRUE(preview.isEnabled());
        EXPECT_TRUE(button.isEnabled());
        EXPECT_FALSE(disabledDuring.isEnabled()) << "disabled by the program during the lock";
        EXPECT_TRUE(enabledDuring.isEnabled()) << "enabled by the program during the lock";
    }
}

// The lock disables the parts it found enabled and enables only those again;
// the windows the main window owns stay usable throughout.
TEST(WidgetMainWindowAccess, LocksTheMainWindowsOwnPartsOnly) {
    testsupport::EnsureApp();
    QWidget main;
    QPushButton part(&main);
    QPushButton disabledPart(&main);
    disabledPart.setEnabled(false);
    QWidget owned(&main, Qt::Window);
    QPushButton ownedButton(&owned);
    ui::WidgetMainWindowAccess access;
    access.SetMainWindow(&main);

    const int editor = 0;
    for (int twice = 0; twice < 2; ++twice) access.SetMainWindowEnabled(false, &editor);
    EXPECT_FALSE(part.isEnabled());
    EXPECT_FALSE(ui::MainWindowPartsEnabled(main));
    EXPECT_TRUE(owned.isEnabled());
    EXPECT_TRUE(ownedButton.isEnabled());

    access.SetMainWindowEnabled(true, &editor);
    EXPECT_TRUE(part.isEnabled());
    EXPECT_FALSE(disabledPart.isEnabled()) << "disabled for its own reason";
    EXPECT_TRUE(owned.isEnabled());
    disabledPart.setEnabled(true);
    EXPECT_TRUE(ui::MainWindowPartsEnabled(main));
}

}  // namespace
