#pragma once
// The flowing-border editor "边框设置": the pattern grid, its width and
// height, clearing, picture import and export, the text stamp and the preset
// catalogue. It works on the program it is bound to (the selected program)
// of the document it is given, writing every change into that record at once
// through the document, so the preview hears it; nothing is undone when the
// editor is left.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "border/catalogue.h"
#include "border/editor_rules.h"
#include "core/project_document.h"
#include "ui/digit_key_filter.h"
#include "ui/main_window_access.h"
#include "ui/pattern_grid.h"
#include "ui/preset_thumbnail.h"
#include "ui/up_down.h"

namespace ui {

class TForm9 : public QWidget {
  public:
    // `mainWindow` (the main window and the preview) is disabled while the
    // editor is shown.
    explicit TForm9(core::ProjectDocument& document, MainWindowAccess* mainWindow = nullptr,
                    QWidget* parent = nullptr);

    // The creation event: the font list, then every preset thumbnail whose
    // file exists; files that cannot be read are skipped with one message.
    void FormCreate();

    // The program panel's side. BindProgram is called whenever the panel
    // shows a program: the editor works on that program from then on and its
    // size boxes and grid follow it. ShowEditor is `Button18` "DIY流水边框".
    void BindProgram(core::DocumentNode& programNode);
    void ShowEditor();
    // Fills the panel's preset pickers ComboBoxEx1 .. ComboBoxEx3 with their
    // entries and makes a chosen entry load its preset into the bound program.
    void BindPresetPickers(QComboBox& small, QComboBox& medium, QComboBox& large);

    // The bound program, fetched anew from its tree; null when none.
    core::DocumentNode* ProgramNode() const;
    core::Prgrm* Program() const;

    // Handlers, under the names of the form.
    void Edit1Change();
    void Edit2Change();
    void Button1Click();  // 清除内容
    void Button2Click();  // 导入图片
    void Button3Click();  // 保存退出
    void Button4Click();  // 另存为图片
    void Button5Click();  // 确定导入
    void Timer1Timer();
    // A thumbnail or picker entry: loads its preset into the bound program.
    void PresetClick(std::string_view sender, int entryIndex = -1);
    // Where the border used to be settled for the preview; the records hold
    // the settled border already (the reader and every edit keep it), and
    // the preview paints it on its own.
    void RimToForm2(core::DocumentNode* programNode);

    // The thumbnail of a sender name (cy1 .. cy99, Image1 .. Image816).
    PresetThumbnail* Thumbnail(std::string_view name) const;

    PatternGrid DG;  // bound to the program with the editor
    QLabel Label1{"宽度:", this};
    QLineEdit Edit1{this};
    QLabel Label2{"高度:", this};
    QLineEdit Edit2{this};
    QPushButton Button1{"清除内容", this};
    QPushButton Button2{"导入图片", this};
    QPushButton Button4{"另存为图片", this};
    QGroupBox GroupBox1{"导入文字", this};
    QLineEdit Edit3{"输入字符或符号", &GroupBox1};
    QComboBox ComboBox1{&GroupBox1};
    QComboBox ComboBox2{&GroupBox1};
    QLabel Label3{"大小:", &GroupBox1};
    QLineEdit Edit4{"12", &GroupBox1};
    UpDown UpDown1{Edit4, &GroupBox1};
    QLabel Label4{"X:", &GroupBox1};
    QLineEdit Edit5{"0", &GroupBox1};
    UpDown UpDown2{Edit5, &GroupBox1};
    QLabel Label5{"Y:", &GroupBox1};
    QLineEdit Edit6{"-2", &GroupBox1};
    UpDown UpDown3{Edit6, &GroupBox1};
    QPushButton Button5{"确定导入", &GroupBox1};
    QTabWidget PageControl1{this};
    QPushButton Button3{"保存退出", this};
    QTimer Timer1{this};

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void LayOut();
    void BuildCatalogue();
    void SizeChanged(border::SizeField field);
    // The size boxes and the grid from the bound program's pattern size.
    void ShowProgramSize();
    void CellsPainted();
    // Changes the bound program's border through the document; false (nothing
    // done) when no program is bound.
    bool EditBorder(const std::function<void(core::Prgrm&)>& change);
    void EnableMainWindows(bool enabled);

    DigitKeyFilter sizeKeys_{this};
    core::ProjectDocument& document_;
    MainWindowAccess* mainWindow_;
    core::NodeId programId_ = core::kNoNode;
    // Owned by their pages, in catalogue order (page by page, file by file).
    std::vector<PresetThumbnail*> thumbnails_;
};

}  // namespace ui
