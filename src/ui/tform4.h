#pragma once
// The table editor "tr": three toolbars over the grid of one table item's
// document. Opened for an item, it works on a table of that item's own
// (one model per item); every action changes the table through the
// editor's rules, hands the table's document to the item through the project
// document (an edit of the project, written when the project is saved) and
// redraws the item into its window; the close stores the name when it
// changed. Works on the project document it is given, through which the item
// list and the preview hear every change.
// Created once, shown and hidden.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <optional>
#include <string>

#include "core/content_records.h"
#include "core/node_id.h"
#include "core/project_document.h"
#include "render/table_editor_rules.h"
#include "tabledoc/grid.h"
#include "ui/main_window_access.h"
#include "ui/table_grid_view.h"

namespace ui {

class TForm4 : public QWidget, private core::DocumentListener {
    Q_OBJECT
  public:
    // `mainWindow` is kept disabled while a new item's editor is open.
    explicit TForm4(core::ProjectDocument& document, MainWindowAccess* mainWindow = nullptr,
                    QWidget* parent = nullptr);

    // Opens the editor on a table item of the table window `windowNode`: an
    // existing item's document is opened, a new item starts with an empty
    // 12 x 6 table and keeps the main window disabled until the close.
    void OpenForItem(core::NodeId windowNode, core::Biaog& item, bool isNew);
    // Whether the editor is bound to an item.
    bool HasItem() const { return session_.has_value(); }
    tabledoc::GridModel* Table();

    // Events.
    void FormCreate();
    void FormShow();
    void FormClose();

    // Handlers of the controls.
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void ComboBox6Change();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton5Click();
    void ToolButton7Click();
    void ToolButton8Click();
    void ToolButton9Click();
    void ToolButton10Click();
    void ToolButton11Click();
    void ToolButton13Click();
    void ToolButton15Click();
    void ToolButton16Click();
    void ToolButton17Click();
    void ToolButton18Click();
    void ToolButton20Click();
    void ToolButton21Click();
    void ToolButton22Click();
    void ToolButton23Click();
    // The size boxes, run when the user confirms a box's text.
    void Edit2Change();
    void Edit3Change();
    void Edit4Change();
    void Edit5Change();
    // The table renderer for the item the editor is bound to.
    void BitBtn1Click();
    // Spare handlers no control names: the bound table saved to and opened
    // from "temp.zmw" in the program's folder, the redraw after a cell edit,
    // and the table component's about box.
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void DaZiGrid1GridCellEndEdit();

    QToolBar ToolBar1{this};
    QComboBox ComboBox1;
    QComboBox ComboBox2;
    QComboBox ComboBox3;
    QToolButton ToolButton1;
    QToolButton ToolButton2;
    QToolButton ToolButton3;
    QToolButton ToolButton5;
    QToolButton ToolButton7;
    QToolButton ToolButton8;
    QToolButton ToolButton9;
    QToolButton ToolButton10;
    QToolButton ToolButton11;
    QToolButton ToolButton13;
    QToolButton ToolButton25;

    QToolBar ToolBar2{this};
    QLabel Label1{"背景："};
    QComboBox ComboBox4;
    QLabel Label2{"   边框："};
    QComboBox ComboBox6;
    QComboBox ComboBox5;
    QToolButton ToolButton20;
    QToolButton ToolButton21;
    QToolButton ToolButton22;
    QToolButton ToolButton23;
    QToolButton ToolButton15;
    QToolButton ToolButton16;
    QToolButton ToolButton17;
    QToolButton ToolButton18;

    QLineEdit Edit1{this};
    TableGridView DeZeDU_bak1{this};

    QToolBar ToolBar3{this};
    QLabel Label3{"  行数："};
    QLineEdit Edit2;
    QLabel Label4{"      列数："};
    QLineEdit Edit3;
    QLabel Label5{"    宽度："};
    QLineEdit Edit4;
    QLabel Label6{"   高度："};
    QLineEdit Edit5;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // The editor closes before its item's window goes, while the item is
    // still whole.
    void NodeAboutToBeRemoved(core::DocumentNode& node) override;

    struct Session {
        core::NodeId window = core::kNoNode;
        core::Biaog* item = nullptr;
        bool isNew = false;
        tabledoc::Grid grid;
        std::string openedDocument;  // the table's document as the editor made it when opened
        std::string heldDocument;    // the document the item held when opened
        std::string openedName;
    };

    void BuildToolBars();
    void ConnectControls();
    // Runs a rule on the selection; shows the change and, when asked, redraws.
    void OnSelection(bool (*rule)(tabledoc::GridModel&, const tabledoc::CellRange&), bool redraw);
    void AfterChange(bool redraw);
    // Takes the size confirmed in `edit`, asking first when filled cells
    // would go.
    void ApplySize(render::SizeBox box, const QLineEdit& edit);
    // The size boxes show the table's size.
    void ShowTableSize();
    // Whether the table may grow by `rows` and `columns`; says the limit if not.
    bool InsertFits(int32_t rows, int32_t columns);
    void FollowSelection();
    // The item bound and the node of its window, when both still exist.
    core::Biaog* BoundItem(core::DocumentNode** window = nullptr) const;
    // Draws the bound item into its window through the document; false when
    // the renderer refused (its message is shown).
    bool RenderIntoWindow(core::DocumentNode& window, core::Biaog& item,
                          const tabledoc::GridModel& table);
    void EnableMainWindow(bool enabled);
    // Hands the table as it stands to the document: an edit of the bound
    // item, unless the item holds it already. A table that cannot be saved
    // stays out (`sayWhyNot`: the message is shown).
    void StoreTable(bool sayWhyNot);
    static size_t RowOf(core::DocumentNode& window, const core::Biaog& item);

    core::ProjectDocument& document_;
    MainWindowAccess* mainWindow_;

    std::optional<Session> session_;
    bool confirmingSize_ = false;
    core::ProjectDocument::Subscription hearing_;
};

// The scratch file of Button1Click and Button2Click, and the about text.
inline constexpr const char* kScratchTableFile = "temp.zmw";
inline constexpr const char* kTableAboutText = "DeZeDU 表格组件";

}  // namespace ui
