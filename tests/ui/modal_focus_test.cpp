// A modal window keeps the keyboard: the window system activating a window
// it blocks (a click on the greyed main window) gives the activation back to
// the modal window. Which windows a modal window blocks follows its modality.
#include "ui/modal_focus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeView>
#include <chrono>
#include <memory>

#include "../support/event_loop_wait.h"
#include "app_support.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/tform3.h"

namespace {

using testsupport::Eventually;

TEST(ModalFocus, TheWindowsAModalWindowBlocks) {
    testsupport::EnsureApp();
    QWidget owner;
    QWidget other;
    QWidget ownersTool(&owner, Qt::Tool);  // a window of the owner's own, as the preview
    QWidget modal(&owner, Qt::Dialog);
    QWidget modalsOwn(&modal, Qt::Dialog);
    struct Case {
        Qt::WindowModality modality;
        const QWidget* window;
        bool blocked;
        const char* what;
    };
    const Case cases[] = {
        {Qt::WindowModal, &owner, true, "its owner"},
        {Qt::WindowModal, &other, false, "an unrelated window"},
        {Qt::WindowModal, &ownersTool, false, "another window of its owner"},
        {Qt::WindowModal, &modalsOwn, false, "a window of its own"},
        {Qt::WindowModal, &modal, false, "itself"},
        {Qt::ApplicationModal, &owner, true, "its owner"},
        {Qt::ApplicationModal, &other, true, "an unrelated window"},
        {Qt::ApplicationModal, &ownersTool, true, "another window of its owner"},
        {Qt::ApplicationModal, &modalsOwn, false, "a window of its own"},
        {Qt::NonModal, &owner, false, "its owner"},
    };
    for (const Case& c : cases) {
        modal.setWindowModality(c.modality);
        EXPECT_EQ(ui::BlockedByModal(*c.window, modal), c.blocked)
            << c.what << ", modality " << c.modality;
    }
}

class ModalFocusTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    ModalFocusTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        forms_->Main().show();
    }
    ~ModalFocusTest() override { forms_.reset(); }

    void Select(std::initializer_list<int> path) {
        const QModelIndex item = testsupport::TreeIndex(forms_->Main().tree.TreeView1, path);
        ASSERT_TRUE(item.isValid());
        forms_->Main().tree.TreeView1.setCurrentIndex(item);
    }

    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(ModalFocusTest, TheLockedMainWindowActivatedGivesTheActivationBackToTheEditor) {
    ui::TForm1& main = forms_->Main();
    Select({0});
    main.tree.N11->trigger();  // a program
    Select({0, 0});
    main.tree.N14->trigger();  // 文本窗: its new item's editor, modal
    QWidget& editor = *ui::Form3;
    ASSERT_TRUE(editor.isVisible());
    ASSERT_EQ(QApplication::activeModalWidget(), &editor);
    ASSERT_TRUE(Eventually([&] { return editor.isActiveWindow(); }));

    const int before = forms_->ModalFocus().Returns();
    main.activateWindow();  // as the window system does on a click on it
    EXPECT_TRUE(Eventually([&] {
        return forms_->ModalFocus().Returns() > before && editor.isActiveWindow();
    })) << "the editor is active again";

    // Without a modal window the main window keeps its activation.
    editor.close();
    main.activateWindow();
    ASSERT_TRUE(Eventually([&] { return main.isActiveWindow(); }));
    const int after = forms_->ModalFocus().Returns();
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    EXPECT_TRUE(main.isActiveWindow());
    EXPECT_EQ(forms_->ModalFocus().Returns(), after);
}

}  // namespace
