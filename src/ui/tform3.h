#pragma once
// The rich-text editor "文本编辑": edits the text of one text item of the
// document it is given. It works on its own copy of the item's text, bound to
// the item it was opened for: the deferred rendering draws that item's pages
// into its window, and closing stores the name and text into that item when
// the user changed them (nothing when the item is gone meanwhile), whatever
// the item list selects in the meantime. Every change of the item or its window goes through the
// document, so the item list and the preview hear of it.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/project_document.h"
#include "platform/bitmap.h"
#include "ui/main_window_access.h"

namespace ui {

class TForm3 : public QWidget, private core::DocumentListener {
  public:
    // `mainWindow` is kept disabled while a new item's editor is open; none
    // leaves every window as it is.
    explicit TForm3(core::ProjectDocument& document, MainWindowAccess* mainWindow = nullptr,
                    QWidget* parent = nullptr);

    // The file dialogs' filters.
    struct FileDialogSpec {
        const char* filter;
    };
    static constexpr FileDialogSpec OpenDialog1{"文本文件|*.txt;*.rtf"};
    static constexpr FileDialogSpec SaveDialog1{"文本文件|*.rtf"};

    // Openers, called by the main window's item commands. The new-item
    // command: an empty black text wrapped at the window's width, fixed
    // spacing of the start values, name "文本"; the main window waits until
    // the editor closes. The edit command: the item's background, its node
    // text as name, its text.
    void OpenNewItem(core::DocumentNode& windowNode, core::Wenb& item);
    void OpenItem(core::DocumentNode& windowNode, core::Wenb& item, const std::string& nodeText);

    // The item the editor is bound to, null when none or when it is gone.
    core::Wenb* BoundItem() const;
    core::Neir* BoundWindow() const;

    // Renders the editor's text into the bound item's pages with the size of
    // its window: a column for "上移" and "下移", else the single line when
    // chosen, else pages. The int is not used.
    void RtpToImage(int unused = 0);
    // Renders the editor's text into `bitmap` with pages of W x H: the single
    // line when chosen, else pages.
    void RtpTobmp(uint16_t width, uint16_t height, platform::Bitmap& bitmap);

    // While playback or a send runs the change handler is detached, so
    // loading other text arms no rendering.
    void SetChangeHandlerAttached(bool attached) { changeHandlerAttached_ = attached; }

    // Handlers.
    void RichEdit1Change();
    void Edit1Change();
    void CheckBox1Click();
    void Timer1Timer();
    void FormClose();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton9Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void ComboBox6Change();

    // Controls.
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton8;
    QToolButton* SpeedButton9;
    QLabel* Label1;
    QComboBox* ComboBox5;
    QComboBox* ComboBox6;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QComboBox* ComboBox1;
    QLabel* Label4;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QTextEdit* RichEdit1;
    QTimer* Timer1;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // The editor closes before its window goes, while the item is still whole.
    void NodeAboutToBeRemoved(core::DocumentNode& node) override;

    void Bind(core::DocumentNode& windowNode, core::Wenb& item);
    void RedrawForLayout();
    // The bound window's node and the bound item's row in it, when both
    // still exist.
    core::DocumentNode* BoundWindowNode() const;
    std::optional<size_t> BoundRow() const;
    // Changes the bound item through the document; nothing when it is gone.
    void EditBoundItem(core::FieldMask changed, const std::function<void(core::Wenb&)>& change);
    void LoadItemSettings(const core::Wenb& item);
    void SetEditorBackground(uint32_t bgr);
    uint32_t EditorBackground() const;
    // The top offset; an empty Edit1 is written back as "0".
    int TopOffset();
    void ToggleCharFormat(QTextCharFormat::Property property);
    void MergeCharFormat(const QTextCharFormat& format);
    void ShowFirstPage();

    core::ProjectDocument& document_;
    MainWindowAccess* mainWindow_;
    core::NodeId window_ = core::kNoNode;
    const core::Wenb* item_ = nullptr;
    bool changeHandlerAttached_ = true;
    // The name shown when an item was opened, none for a new item; and
    // whether its text changed since (typing, a format, a file read in).
    std::optional<QString> openedName_;
    bool textEdited_ = false;
    core::ProjectDocument::Subscription hearing_;
};

}  // namespace ui
