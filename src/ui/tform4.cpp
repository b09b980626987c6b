/*
 * A table editor window for one table item of the project document, which builds its toolbars in
 * code. Opening an item starts a session that holds the item's window node id, a pointer to the
 * item, a working grid and the item's name and document as they were when it was opened. Toolbar
 * actions run a rule on the grid's selected cells, and each change the rule reports goes through
 * AfterChange. AfterChange stores the table into the item through the document and, for most
 * actions, redraws the window's pages. Closing writes the name and renders the pages only when the
 * item is new or they changed, and the editor closes itself when a node containing its window is
 * about to be removed.
 */
#include "ui/tform4.h"

#include <QCloseEvent>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/conversion_messages.h"
#include "core/document_tree.h"
#include "core/globals.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "render/globals.h"
#include "render/table_document.h"
#include "render/table_item.h"
#include "render/table_renderer.h"
#include "render/table_size_limit.h"
#include "render/table_text.h"
#include "tabledoc/grid_document.h"
#include "ui/box_kind.h"
#include "ui/finished_entry.h"
#include "ui/limit_refusals.h"
#include "ui/number_box.h"
#include "ui/owned_window.h"
#include "ui/startup.h"

namespace ui {

namespace {

constexpr uint32_t kSelectionFrameColor = 0xFF0000;  // blue
// A cell's text size: a whole number it can be drawn at.
constexpr core::BoundedNumber kCellFontSize{"字号", 1, render::kMaxTableFontPoints};

// The document a table would be saved as, to tell whether it changed. Made
// from the table itself, as its save does: a copy of a large table costs more
// than its document.
std::string DocumentBytes(tabledoc::GridModel& table) {
    auto bytes = render::TableDocumentBytes(table);
    return bytes.ok() ? std::move(bytes).value() : std::string();  // counts as changed
}

void Name(QWidget& widget, const char* name) {
    widget.setObjectName(name);
}

void SetUpButton(QToolButton& button, const char* name, const QString& text, bool checkable) {
    button.setObjectName(name);
    button.setText(text);
    button.setCheckable(checkable);
    button.setAutoRaise(true);
}

// The list is editable, but with NoInsert a value typed and confirmed is not added to the list's
// items.
void SetUpList(QComboBox& list, const char* name, const QStringList& items, const QString& shown) {
    list.setObjectName(name);
    list.setEditable(true);
    list.setInsertPolicy(QComboBox::NoInsert);
    list.addItems(items);
    list.setCurrentText(shown);
}

void SetUpSizeEdit(QLineEdit& edit, const char* name, const QString& text) {
    edit.setObjectName(name);
    edit.setText(text);
    edit.setMaximumWidth(60);
}

}  // namespace

// The document subscription is taken in the initialiser list, so removal notices reach
// NodeAboutToBeRemoved for as long as the editor exists.
TForm4::TForm4(core::ProjectDocument& document, MainWindowAccess* mainWindow, QWidget* parent)
    : QWidget(parent, kOwnedWindow),
      document_(document),
      mainWindow_(mainWindow),
      hearing_(document.Subscribe(*this)) {
    setObjectName("Form4");
    setWindowTitle("tr");
    BuildToolBars();
    auto* layout = new QVBoxLayout(this);  // owned by this widget
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(&ToolBar1);
    layout->addWidget(&ToolBar2);
    layout->addWidget(&Edit1);
    // Stretch factor 1 gives the grid view all the height the toolbars and the name box leave
    // over.
    layout->addWidget(&DeZeDU_bak1, 1);
    layout->addWidget(&ToolBar3);
    ConnectControls();
    resize(720, 520);
}

void TForm4::BuildToolBars() {
    Name(ToolBar1, "ToolBar1");
    Name(ToolBar2, "ToolBar2");
    Name(ToolBar3, "ToolBar3");
    const QStringList colours{"黑", "红", "绿", "黄"};
    SetUpList(ComboBox1, "ComboBox1", {}, "");
    QStringList sizes;
    // The sizes 1 to 500 are added to ComboBox2 only after its number filter is set, and then its
    // shown text is cleared again.
    for (int i = 1; i <= 500; ++i) sizes << QString::number(i);
    SetUpList(ComboBox2, "ComboBox2", {}, "");
    ComboBox2.setMaximumWidth(60);
    SetUpList(ComboBox3, "ComboBox3", colours, "黄");
    SetUpList(ComboBox4, "ComboBox4", colours, "黑");
    SetUpList(ComboBox6, "ComboBox6", {"单线", "中等", "粗线"}, "单线");
    SetUpList(ComboBox5, "ComboBox5", colours, "黄");
    // A font is any the system has: the cell's reader judges. A size is a
    // whole number the cell's text can be drawn at.
    ListHelpsTyping({&ComboBox1});
    TakeOnlyNumbers(ComboBox2, 1, render::kMaxTableFontPoints);
    const std::pair<QComboBox*, const char*> fields[] = {{&ComboBox3, "文字颜色"},
                                                         {&ComboBox4, "背景颜色"},
                                                         {&ComboBox5, "边框颜色"},
                                                         {&ComboBox6, "边框粗细"}};
    // The colour and border lists have no label beside them in the toolbars, so their field names
    // are given as accessible names.
    for (const auto& [box, field] : fields) box->setAccessibleName(QString::fromUtf8(field));
    SetUpButton(ToolButton1, "ToolButton1", "B", true);
    SetUpButton(ToolButton2, "ToolButton2", "I", true);
    SetUpButton(ToolButton3, "ToolButton3", "U", true);
    SetUpButton(ToolButton5, "ToolButton5", "左", false);
    SetUpButton(ToolButton7, "ToolButton7", "中", false);
    SetUpButton(ToolButton8, "ToolButton8", "右", false);
    SetUpButton(ToolButton9, "ToolButton9", "上", false);
    SetUpButton(ToolButton10, "ToolButton10", "中", false);
    SetUpButton(ToolButton11, "ToolButton11", "下", false);
    SetUpButton(ToolButton13, "ToolButton13", "换行", true);
    SetUpButton(ToolButton25, "ToolButton25", "", false);
    SetUpButton(ToolButton20, "ToolButton20", "合并", false);
    SetUpButton(ToolButton21, "ToolButton21", "拆分", false);
    SetUpButton(ToolButton22, "ToolButton22", "逐行合并", false);
    SetUpButton(ToolButton23, "ToolButton23", "逐列合并", false);
    SetUpButton(ToolButton15, "ToolButton15", "插入行", false);
    SetUpButton(ToolButton16, "ToolButton16", "插入列", false);
    SetUpButton(ToolButton17, "ToolButton17", "删除行", false);
    SetUpButton(ToolButton18, "ToolButton18", "删除列", false);
    Edit1.setObjectName("Edit1");
    Edit1.setText("表格");
    SetUpSizeEdit(Edit2, "Edit2", "10");
    SetUpSizeEdit(Edit3, "Edit3", "10");
    SetUpSizeEdit(Edit4, "Edit4", "16");
    SetUpSizeEdit(Edit5, "Edit5", "32");
    ComboBox2.addItems(sizes);
    ComboBox2.setCurrentText("");

    // The first toolbar holds the text format controls, the second holds borders, merging and
    // row/column commands, and the third holds the four size boxes.
    for (QWidget* w : std::initializer_list<QWidget*>{
             &ComboBox1, &ComboBox2, &ComboBox3, &ToolButton1, &ToolButton2, &ToolButton3,
             &ToolButton5, &ToolButton7, &ToolButton8, &ToolButton9, &ToolButton10, &ToolButton11,
             &ToolButton13, &ToolButton25})
        ToolBar1.addWidget(w);
    for (QWidget* w : std::initializer_list<QWidget*>{&Label1, &ComboBox4, &Label2, &ComboBox6,
                                                      &ComboBox5, &ToolButton20, &ToolButton21,
                                                      &ToolButton22, &ToolButton23, &ToolButton15,
                                                      &ToolButton16, &ToolButton17, &ToolButton18})
        ToolBar2.addWidget(w);
    for (QWidget* w : std::initializer_list<QWidget*>{&Label3, &Edit2, &Label4, &Edit3, &Label5,
                                                      &Edit4, &Label6, &Edit5})
        ToolBar3.addWidget(w);
}

void TForm4::ConnectControls() {
    // A box hands the cells what the user finished (Enter, leaving it, a pick
    // of its list), as the main window's boxes do: "72" typed is one edit.
    const auto list = [this](QComboBox& box, void (TForm4::*handler)()) {
        FinishedEntry::Attach(box, [this, handler] { (this->*handler)(); });
    };
    list(ComboBox1, &TForm4::ComboBox1Change);
    list(ComboBox2, &TForm4::ComboBox2Change);
    list(ComboBox3, &TForm4::ComboBox3Change);
    list(ComboBox4, &TForm4::ComboBox4Change);
    list(ComboBox5, &TForm4::ComboBox5Change);
    list(ComboBox6, &TForm4::ComboBox6Change);
    const auto click = [this](QToolButton& button, void (TForm4::*handler)()) {
        connect(&button, &QToolButton::clicked, this, handler);
    };
    click(ToolButton1, &TForm4::ToolButton1Click);
    click(ToolButton2, &TForm4::ToolButton2Click);
    click(ToolButton3, &TForm4::ToolButton3Click);
    click(ToolButton5, &TForm4::ToolButton5Click);
    click(ToolButton7, &TForm4::ToolButton7Click);
    click(ToolButton8, &TForm4::ToolButton8Click);
    click(ToolButton9, &TForm4::ToolButton9Click);
    click(ToolButton10, &TForm4::ToolButton10Click);
    click(ToolButton11, &TForm4::ToolButton11Click);
    click(ToolButton13, &TForm4::ToolButton13Click);
    click(ToolButton15, &TForm4::ToolButton15Click);
    click(ToolButton16, &TForm4::ToolButton16Click);
    click(ToolButton17, &TForm4::ToolButton17Click);
    click(ToolButton18, &TForm4::ToolButton18Click);
    click(ToolButton20, &TForm4::ToolButton20Click);
    click(ToolButton21, &TForm4::ToolButton21Click);
    click(ToolButton22, &TForm4::ToolButton22Click);
    click(ToolButton23, &TForm4::ToolButton23Click);
    // A size is taken once the user confirms it (Enter, or leaving the box),
    // never from a number half typed: "15" typed would first make one row.
    connect(&Edit2, &QLineEdit::editingFinished, this, &TForm4::Edit2Change);
    connect(&Edit3, &QLineEdit::editingFinished, this, &TForm4::Edit3Change);
    connect(&Edit4, &QLineEdit::editingFinished, this, &TForm4::Edit4Change);
    connect(&Edit5, &QLineEdit::editingFinished, this, &TForm4::Edit5Change);
    // Moving the selection refreshes the B/I/U/wrap toggles to match the cell it starts at.
    connect(&DeZeDU_bak1, &TableGridView::SelectionChanged, this, &TForm4::FollowSelection);
    // A cell's text typed is an edit of the item, as any other change.
    connect(&DeZeDU_bak1, &TableGridView::CellTextEdited, this, [this] { StoreTable(false); });
}

// Null whenever no session is open, so the handlers that start from Table() do nothing without an
// item.
tabledoc::GridModel* TForm4::Table() {
    return session_ ? &session_->grid.Model() : nullptr;
}

void TForm4::FormCreate() {
    show();
    hide();
    {
        // The blocker silences the box's own signals while it is cleared and refilled with the
        // system's fonts, so the refill reaches no handler connected to them.
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1.clear();
        ComboBox1.addItems(platform::FontFamilyList());
        ComboBox1.setCurrentText("");
    }
    LoadLastProject();
    DeZeDU_bak1.SetSelectionColours(0xB28F73, kSelectionFrameColor);
}

// Only a new item's table is resized, to 13 rows by 7 columns. An item opened for editing keeps
// the size it was stored with.
void TForm4::FormShow() {
    if (!session_ || !session_->isNew) return;
    tabledoc::GridModel& table = session_->grid.Model();
    tabledoc::RowSetCount(table, 13);
    tabledoc::ColumnSetCount(table, 7);
    DeZeDU_bak1.Refresh();
    ShowTableSize();
}

// The grid is built before anything else changes. When building it fails, the method returns and
// leaves no session open, even though any earlier session has already been closed.
void TForm4::OpenForItem(core::NodeId windowNode, core::Biaog& item, bool isNew) {
    // The editor holds one item at a time: the one before is closed first.
    if (session_) FormClose();
    const render::TableBorder border = render::CurrentTableBorder();
    std::optional<tabledoc::Grid> grid =
        isNew ? render::NewTableGrid(border) : render::OpenItemTable(item, border);
    if (!grid) return;
    // The view is detached before the session is replaced, so it never points into a grid that is
    // about to be moved or destroyed.
    DeZeDU_bak1.SetTable(nullptr);
    // The item's current document is kept as heldDocument. StoreTable puts it back when the table
    // is edited back to its opening state.
    session_.emplace(Session{windowNode, &item, isNew, std::move(*grid), {}, item.document, {}});
    // openedDocument is made from the freshly built grid in the same way StoreTable makes its
    // bytes, so an unedited table compares equal to it.
    session_->openedDocument = DocumentBytes(session_->grid.Model());
    session_->openedName = isNew ? std::string("表格") : item.name;
    Edit1.setText(QString::fromStdString(session_->openedName));
    DeZeDU_bak1.SetTable(&session_->grid.Model());
    ShowTableSize();
    // While a new item's editor is open the main window stays disabled; FormClose enables it
    // again.
    if (isNew) EnableMainWindow(false);
    ShowOwnedWindow(*this, isNew);
}

void TForm4::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window restored from minimised is shown again by the window system
    // (a spontaneous show): the table the user has been making stays.
    if (!event->spontaneous()) FormShow();
}

void TForm4::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

// The main window is re-enabled first, even when no session is open, so closing never leaves it
// disabled.
void TForm4::FormClose() {
    EnableMainWindow(true);
    if (!session_) return;
    // A cell still being typed is committed before the table is stored, so its text is part of the
    // stored document.
    DeZeDU_bak1.EndEdit();
    core::DocumentNode* window = nullptr;
    core::Biaog* item = BoundItem(&window);
    // Store failures are reported here (sayWhyNot is true), unlike the quiet stores made after
    // each change.
    if (item != nullptr) StoreTable(true);
    // The session is cleared before the document is edited below, so anything reached from those
    // edits finds no table or item bound to this editor.
    Session session = std::move(*session_);
    session_.reset();
    DeZeDU_bak1.SetTable(nullptr);
    if (item == nullptr) return;  // the item has gone: nothing to write into
    // A name longer than a project holds is refused; the item keeps its own.
    const auto longName = LongTextRefusal(Edit1.text());
    if (longName) platform::ShowRefusal(*longName);
    // For example, if the item was opened as "表格" and the box still says "表格", no name edit is
    // made unless the item is new.
    const std::string name = longName ? session.openedName : Edit1.text().toStdString();
    if (session.isNew || name != session.openedName)
        document_.EditItem<core::Biaog>(*window, RowOf(*window, *item), core::fields::kName,
                                        [&name](core::Biaog& stored) { stored.name = name; });
    // A table edited back to its opening state was stored as heldDocument, so the comparison is
    // equal and the pages are not rendered again.
    if (session.isNew || item->document != session.heldDocument)
        RenderIntoWindow(*window, *item, session.grid.Model());
}

// This requires the item to be in the window's table items, which BoundItem checks before any
// caller gets here; otherwise the empty optional is dereferenced.
size_t TForm4::RowOf(core::DocumentNode& window, const core::Biaog& item) {
    return *window.Window()->Items<core::Biaog>()->IndexOf(item);
}

// Every change of the table is written into the bound item through the document, so the item list
// and preview hear of it. When sayWhyNot is false, a failure to make the document bytes is silent.
void TForm4::StoreTable(bool sayWhyNot) {
    core::DocumentNode* window = nullptr;
    core::Biaog* item = BoundItem(&window);
    if (item == nullptr) return;
    auto bytes = render::TableDocumentBytes(session_->grid.Model());
    if (!bytes.ok()) {
        if (sayWhyNot)
            platform::ShowMessage(std::string(render::kTableSaveFailed) + item->FileName + "：" +
                                  bytes.failure().message);
        return;
    }
    // A table edited back to what it was opened as holds the document the
    // item held: nothing changed.
    std::string document = std::move(bytes).value();
    // Equal bytes mean the user undid their edits: storing the held document keeps the item's
    // content exactly as it was, not a re-serialised copy.
    if (!session_->isNew && document == session_->openedDocument) document = session_->heldDocument;
    document_.EditItem<core::Biaog>(
        *window, RowOf(*window, *item), core::fields::kContent,
        [&document](core::Biaog& stored) { stored.document = std::move(document); });
}

void TForm4::NodeAboutToBeRemoved(core::DocumentNode& node) {
    if (!session_) return;
    const core::DocumentNode* window = document_.Find(session_->window);
    // close() runs closeEvent and so FormClose, which stores into the item before the subtree that
    // holds its window goes.
    if (window != nullptr && core::DocumentTree::Contains(node, window)) close();
}

// The item pointer is trusted only after a check that the window node still exists and that its
// table items still contain that very item. The out parameter is written only on success.
core::Biaog* TForm4::BoundItem(core::DocumentNode** window) const {
    if (!session_) return nullptr;
    core::DocumentNode* node = document_.Find(session_->window);
    core::Neir* w = node != nullptr ? node->Window() : nullptr;
    const auto* items = w != nullptr ? w->Items<core::Biaog>() : nullptr;
    if (items == nullptr || !items->IndexOf(*session_->item)) return nullptr;
    if (window != nullptr) *window = node;
    return session_->item;
}

bool TForm4::RenderIntoWindow(core::DocumentNode& window, core::Biaog& item,
                              const tabledoc::GridModel& table) {
    render::TableBorder border = render::CurrentTableBorder();
    core::Result<void> rendered;
    // The rendering runs inside the document's Draw, so the window's pages change through the
    // document like any other edit.
    document_.Draw(window, [&](core::DocumentNode& node) {
        rendered = render::RenderTableItem(node, table, item, border);
    });
    if (!rendered.ok()) {
        platform::ShowMessage(rendered.failure().message);
        return false;
    }
    // RenderTableItem is handed the current border as a local copy, and only a successful render
    // makes that copy the current border.
    render::SetCurrentTableBorder(border);
    return true;
}

// Redraws the bound item's window from the working grid without storing the table; it does nothing
// once the item is gone.
void TForm4::BitBtn1Click() {
    core::DocumentNode* window = nullptr;
    core::Biaog* item = BoundItem(&window);
    if (item == nullptr) return;
    RenderIntoWindow(*window, *item, session_->grid.Model());
}

// Saves the working grid to a fixed scratch file in the data directory. Button2Click reads that
// same file back.
void TForm4::Button1Click() {
    if (!session_) return;
    DeZeDU_bak1.EndEdit();
    const std::string path = (platform::DataDir() / kScratchTableFile).string();
    auto saved = render::SaveTableGrid(session_->grid, path);
    if (!saved.ok()) return platform::ShowMessage(saved.failure().message);
    platform::ShowSaveWarning(saved.value());
}

void TForm4::Button2Click() {
    if (!session_) return;
    DeZeDU_bak1.EndEdit();
    const std::string path = (platform::DataDir() / kScratchTableFile).string();
    std::optional<tabledoc::Grid> grid = render::OpenTableGrid(path, render::CurrentTableBorder());
    // When reading fails, the session's grid is left untouched and the view keeps showing it.
    if (!grid) return;  // the message is shown; the table stays as it was
    // The view lets go of the model before the grid is replaced by move assignment, then is
    // pointed at the new model.
    DeZeDU_bak1.SetTable(nullptr);
    session_->grid = std::move(*grid);
    DeZeDU_bak1.SetTable(&session_->grid.Model());
    // The loaded table is stored into the item, but the window's pages are not redrawn.
    AfterChange(false);
}

void TForm4::Button3Click() {
    platform::ShowNotice(kTableAboutText);
}

// Finishing a cell edit redraws the item's window with the table as it now is.
void TForm4::DaZiGrid1GridCellEndEdit() {
    BitBtn1Click();
}

// Without a main window handle, nothing is enabled or disabled.
void TForm4::EnableMainWindow(bool enabled) {
    if (mainWindow_ != nullptr) mainWindow_->SetMainWindowEnabled(enabled, this);
}

// The table is stored first so the item holds it before the view, the size boxes and the toggles
// are refreshed; redraw then renders the window's pages too.
void TForm4::AfterChange(bool redraw) {
    StoreTable(false);
    DeZeDU_bak1.Refresh();
    ShowTableSize();
    FollowSelection();
    if (redraw) BitBtn1Click();
}

// The rule reports whether it changed the table. Only a change is stored and refreshed, so an
// action that does nothing leaves the item untouched.
void TForm4::OnSelection(bool (*rule)(tabledoc::GridModel&, const tabledoc::CellRange&),
                         bool redraw) {
    tabledoc::GridModel* table = Table();
    if (table == nullptr) return;
    // The open cell edit is committed first so the rule sees the text just typed.
    DeZeDU_bak1.EndEdit();
    if (rule(*table, DeZeDU_bak1.GridGetSelectRange())) AfterChange(redraw);
}

// The toggles show the state of the first selected cell.
void TForm4::FollowSelection() {
    tabledoc::GridModel* table = Table();
    const tabledoc::CellRange s = DeZeDU_bak1.GridGetSelectRange();
    const bool any = table != nullptr && !s.IsNone();
    // With no table or no selection every property reads as empty, so all four toggles end
    // unchecked.
    const auto property = [&](const char* name) {
        return any ? tabledoc::CellGetTextFontProperty(*table, s.startRow, s.startColumn, name)
                   : std::string();
    };
    ToolButton1.setChecked(property("weight") == "FW_BOLD");
    ToolButton2.setChecked(any && property("italic") != "0");
    ToolButton3.setChecked(any && property("underline") != "0");
    // Wrap is shown as on only when CellIsTextWrap returns -1 for the selection's first cell.
    ToolButton13.setChecked(any &&
                            tabledoc::CellIsTextWrap(*table, s.startRow, s.startColumn) == -1);
}

void TForm4::ComboBox1Change() {
    DeZeDU_bak1.EndEdit();
    tabledoc::GridModel* table = Table();
    if (table != nullptr &&
        render::SetSelectionFontProperty(*table, DeZeDU_bak1.GridGetSelectRange(), "fontname",
                                         ComboBox1.currentText().toStdString()))
        AfterChange(true);
}

void TForm4::ComboBox2Change() {
    const FinishedEntry* entry = FinishedEntry::Of(&ComboBox2);
    const auto named = [](const std::string& message) { return core::ForField("字号", message); };
    // A size the box refuses stops here before the table is touched; the value kept by the box's
    // FinishedEntry is passed, or an empty text when none is attached.
    if (!TypedBoxNumber(ComboBox2, kCellFontSize, named,
                        entry != nullptr ? entry->Kept() : QString()))
        return;
    DeZeDU_bak1.EndEdit();
    tabledoc::GridModel* table = Table();
    if (table != nullptr &&
        render::SetSelectionFontProperty(*table, DeZeDU_bak1.GridGetSelectRange(), "fontsize",
                                         ComboBox2.currentText().toStdString()))
        AfterChange(true);
}

void TForm4::ComboBox3Change() {
    DeZeDU_bak1.EndEdit();
    tabledoc::GridModel* table = Table();
    if (table != nullptr && render::SetSelectionTextColour(*table, DeZeDU_bak1.GridGetSelectRange(),
                                                           ComboBox3.currentText().toStdString()))
        AfterChange(true);
}

void TForm4::ComboBox4Change() {
    DeZeDU_bak1.EndEdit();
    tabledoc::GridModel* table = Table();
    if (table != nullptr && render::SetSelectionBackColour(*table, DeZeDU_bak1.GridGetSelectRange(),
                                                           ComboBox4.currentText().toStdString()))
        AfterChange(true);
}

// A colour name the border parser rejects changes nothing. An accepted one becomes the current
// border even when no table is open, so later tables and renders use it.
void TForm4::ComboBox5Change() {
    render::TableBorder border = render::CurrentTableBorder();
    if (!render::TableBorderColourFromName(border, ComboBox5.currentText().toStdString())) return;
    render::SetCurrentTableBorder(border);
    if (tabledoc::GridModel* table = Table()) {
        render::ApplyTableBorder(*table, border, border.style);
        AfterChange(true);
    }
}

// As with the colour, the chosen width becomes the current border; unlike the colour change, this
// one stores the table without redrawing the pages.
void TForm4::ComboBox6Change() {
    render::TableBorder border = render::CurrentTableBorder();
    if (!render::TableBorderWidthFromName(border, ComboBox6.currentText().toStdString())) return;
    render::SetCurrentTableBorder(border);
    if (tabledoc::GridModel* table = Table()) {
        render::ApplyTableBorder(*table, border, 0);
        AfterChange(false);
    }
}

void TForm4::ToolButton1Click() {
    OnSelection(render::ToggleSelectionBold, true);
}
void TForm4::ToolButton2Click() {
    OnSelection(render::ToggleSelectionItalic, true);
}
void TForm4::ToolButton3Click() {
    OnSelection(render::ToggleSelectionUnderline, true);
}
void TForm4::ToolButton5Click() {
    OnSelection([](auto& m, const auto& s) { return render::SetSelectionHorizontalAlign(m, s, 0); },
                true);
}
void TForm4::ToolButton7Click() {
    OnSelection([](auto& m, const auto& s) { return render::SetSelectionHorizontalAlign(m, s, 1); },
                true);
}
void TForm4::ToolButton8Click() {
    OnSelection([](auto& m, const auto& s) { return render::SetSelectionHorizontalAlign(m, s, 2); },
                true);
}
void TForm4::ToolButton9Click() {
    OnSelection([](auto& m, const auto& s) { return render::SetSelectionVerticalAlign(m, s, 0); },
                true);
}
void TForm4::ToolButton10Click() {
    OnSelection([](auto& m, const auto& s) { return render::SetSelectionVerticalAlign(m, s, 4); },
                true);
}
void TForm4::ToolButton11Click() {
    OnSelection([](auto& m, const auto& s) { return render::SetSelectionVerticalAlign(m, s, 8); },
                true);
}
void TForm4::ToolButton13Click() {
    OnSelection(render::ToggleSelectionWrap, true);
}
// The size limit is checked before the selection rule runs, so a refused insert leaves the table
// and the item unchanged.
void TForm4::ToolButton15Click() {
    if (InsertFits(1, 0)) OnSelection(render::InsertRowAfterSelection, true);
}
void TForm4::ToolButton16Click() {
    if (InsertFits(0, 1)) OnSelection(render::InsertColumnAfterSelection, true);
}

// The counts are widened to 64 bits before one is added, so a count at the 32-bit maximum cannot
// overflow the check.
bool TForm4::InsertFits(int32_t rows, int32_t columns) {
    const tabledoc::GridModel* table = Table();
    if (table == nullptr) return false;
    if (render::TableSizeFits(int64_t{tabledoc::RowGetCount(*table)} + rows,
                              int64_t{tabledoc::ColumnGetCount(*table)} + columns))
        return true;
    platform::ShowRefusal(
        render::TableSizeLimitMessage(int64_t{tabledoc::RowGetCount(*table)} + rows - 1,
                                      int64_t{tabledoc::ColumnGetCount(*table)} + columns - 1));
    return false;
}
void TForm4::ToolButton17Click() {
    OnSelection(render::DeleteSelectedRows, true);
}
void TForm4::ToolButton18Click() {
    OnSelection(render::DeleteSelectedColumns, true);
}
void TForm4::ToolButton20Click() {
    OnSelection(render::MergeSelection, true);
}
void TForm4::ToolButton21Click() {
    OnSelection(render::UnmergeSelection, true);
}
void TForm4::ToolButton22Click() {
    OnSelection(render::MergeSelectionRows, true);
}
void TForm4::ToolButton23Click() {
    OnSelection(render::MergeSelectionColumns, true);
}

// Each box shows the text SizeBoxText makes for the table; ApplySize compares a typed value with
// that same text.
void TForm4::ShowTableSize() {
    const tabledoc::GridModel* table = Table();
    if (table == nullptr) return;
    Edit2.setText(QString::fromStdString(render::SizeBoxText(*table, render::SizeBox::Rows)));
    Edit3.setText(QString::fromStdString(render::SizeBoxText(*table, render::SizeBox::Columns)));
    Edit4.setText(QString::fromStdString(render::SizeBoxText(*table, render::SizeBox::Width)));
    Edit5.setText(QString::fromStdString(render::SizeBoxText(*table, render::SizeBox::Height)));
}

// A box that holds what the table already is changes nothing, so a second
// confirmation (Enter, then leaving the box) does nothing twice. Whatever the
// outcome, the box shows the table's size again.
void TForm4::ApplySize(render::SizeBox box, const QLineEdit& edit) {
    tabledoc::GridModel* table = Table();
    // confirmingSize_ is set only while a size is being applied, so a confirmation caused by the
    // focus moving to a question or message is ignored.
    if (table == nullptr || confirmingSize_) return;
    const std::string text = edit.text().toStdString();
    // For example, with 13 rows, pressing Enter with "13" in the rows box returns here and changes
    // nothing.
    if (text == render::SizeBoxText(*table, box)) return;
    // A question or a message takes the focus from the box, which confirms
    // it again: that one is the same confirmation.
    const QScopedValueRollback<bool> confirming(confirmingSize_, true);
    DeZeDU_bak1.EndEdit();
    // When shrinking would drop filled cells, the user is asked first; cancelling puts the table's
    // own size back in the box.
    const int64_t dropped = render::FilledCellsDropped(*table, box, text);
    if (dropped > 0 && !platform::AskOkCancel(render::DropFilledCellsQuestion(box, text, dropped)))
        return ShowTableSize();
    // A refusal is shown as a message, and the table may still have changed, for example when only
    // part of the value was taken.
    const render::SizeOutcome outcome = render::ApplySizeText(*table, box, text);
    if (outcome.message) platform::ShowRefusal(*outcome.message);
    if (outcome.changed)
        AfterChange(false);
    else
        ShowTableSize();
}

// The four boxes map to rows, columns, width and height in that order; each goes through ApplySize
// when its edit is confirmed.
void TForm4::Edit2Change() {
    ApplySize(render::SizeBox::Rows, Edit2);
}
void TForm4::Edit3Change() {
    ApplySize(render::SizeBox::Columns, Edit3);
}
void TForm4::Edit4Change() {
    ApplySize(render::SizeBox::Width, Edit4);
}
void TForm4::Edit5Change() {
    ApplySize(render::SizeBox::Height, Edit5);
}

}  // namespace ui
