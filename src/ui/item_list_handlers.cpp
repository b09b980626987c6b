// The item list's handlers and its ear on the items of the window it lists.

#include <QDateTime>
#include <QItemSelectionModel>
#include <QProcess>
#include <QSignalBlocker>
#include <utility>
#include <vector>

#include "core/animation_stem.h"
#include "core/conversion_messages.h"
#include "core/playlist_edits.h"
#include "core/table_file_name.h"
#include "platform/app_dir.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "render/effect_lists.h"
#include "render/gif_frames.h"
#include "render/item_pages.h"
#include "render/item_preview.h"
#include "render/table_item.h"
#include "render/window_outline.h"
#include "ui/globals.h"
#include "ui/item_list_panel.h"
#include "ui/limit_refusals.h"
#include "ui/number_box.h"
#include "ui/tform3.h"
#include "ui/tform4.h"
#include "ui/tool_programs.h"

namespace ui {

namespace {

constexpr const char* kPlayableFilter = "所有可播放节目|*.txt;*.rtf;*.bmp;*.jpeg;*.jpg";
constexpr const char* kGifFilter = "gif动画|*.gif";
constexpr const char* kNoAnimationTool = "没有设置文字动画程序";
// Key under which ToolCommand looks up the command line of the animation program.
constexpr const char* kAnimationToolKey = "animation";

// Picture-text, text and table windows are the paged kinds; together with animation windows they
// are the only kinds FillItemList binds the panel to.
bool IsPagedKind(core::WindowKind kind) {
    return kind == core::WindowKind::PictureText || kind == core::WindowKind::Text ||
           kind == core::WindowKind::Table;
}

// A failed render shows its message; a successful one shows nothing.
void ShowIfAny(const core::Result<void>& rendered) {
    if (!rendered.ok()) platform::ShowMessage(rendered.failure().message);
}

// An animation item's first frame filling its window's image: what the
// window shows while it does not play, whichever frame a play stopped at.
void ShowAnimationFrame(const core::DocumentTree& tree, core::Neir& window, core::Dongh& item) {
    core::PictureStore& pictures = tree.Pictures();
    core::ItemPlay& state = tree.Play().Item(item);
    render::ExtractGifFrames(item, state);
    // With no frames extracted, the window keeps whatever it showed before.
    if (state.frameCount <= 0) return;
    // Frame 0 of the item's extracted frames, looked up under the data directory's gif folder by
    // the item's bianh.
    const auto file = render::GifFrameFile(platform::DataDir() / "gif", item.bianh, 0);
    if (!file) return;
    platform::Bitmap& frame = pictures.Picture(item);
    // The frame bitmap is sized to the window before drawing, so the stretched picture fills
    // exactly the window's width and height.
    frame.SetSize(window.w, window.h);
    // A frame that cannot be drawn leaves the window black, as one not yet
    // extracted does; playing it says why.
    static_cast<void>(render::DrawPictureStretched(file->string(), frame).ok());
    platform::Bitmap& picture = pictures.Window(window).picture;
    platform::CopyPixels(picture, {0, 0, picture.Width(), picture.Height()}, frame,
                         {0, 0, frame.Width(), frame.Height()});
    // The border is drawn after the copy because the copy covers the whole picture, outline area
    // included.
    render::DrawWindowBorder(pictures, window);
}

// Hooks that ShowItemInPreview calls for the item types it cannot draw alone: an animation item
// shows its first frame, and a table item is rendered through its window.
render::ItemPreviewHooks PreviewHooks() {
    render::ItemPreviewHooks hooks;
    hooks.animationItem = [](core::DocumentNode& window, core::Dongh& item) {
        ShowAnimationFrame(window.Tree(), *window.Window(), item);
    };
    hooks.tableItem = [](core::DocumentNode& window, core::Biaog& item) {
        return render::RenderTableItemOfWindow(window, item, render::MissingTable::New);
    };
    return hooks;
}

// The outside animation-authoring program, only as the settings name it.
void StartAnimationTool() {
    // ToolCommand gives the program followed by its arguments; an empty list means no tool is set.
    QStringList command = ToolCommand(kAnimationToolKey);
    if (command.isEmpty()) {
        platform::ShowMessage(kNoAnimationTool);
        return;
    }
    // Takes the program off the front so that only the arguments remain in command.
    const QString program = command.takeFirst();
    // The tool is started detached, so it runs on its own; a failed start names the program it
    // tried.
    if (!QProcess::startDetached(program, command))
        platform::ShowMessage("无法启动文字动画程序：" + program.toStdString());
}

// Ends the editor session of an item about to go. The table editor does not
// name its item, so any table item's removal closes it (its own item stores
// first): a session must not outlive its item, whose place a new item may take.
void CloseEditorOf(const core::Neir& window, size_t row) {
    const auto* texts = window.Items<core::Wenb>();
    // The pointer comparison must happen before the removal, while row still addresses the item
    // that Form3 may be bound to.
    if (Form3 != nullptr && texts != nullptr && row < texts->Size() &&
        Form3->BoundItem() == &texts->At(row))
        Form3->close();
    if (Form4 != nullptr && window.Items<core::Biaog>() != nullptr && Form4->HasItem())
        Form4->close();
}

// The settings of item `row` into the boxes.
void ShowItemSettings(ItemListPanel& panel, const core::Neir& window, size_t row) {
    // Each item type is tried in turn. A list of another type gives null and is skipped, and a row
    // past the list's size shows nothing.
    if (const auto* items = window.Items<core::Tuw>(); items && row < items->Size())
        panel.ShowSettings(items->At(row));
    if (const auto* items = window.Items<core::Wenb>(); items && row < items->Size())
        panel.ShowSettings(items->At(row));
    if (const auto* items = window.Items<core::Biaog>(); items && row < items->Size())
        panel.ShowSettings(items->At(row));
    if (const auto* items = window.Items<core::Dongh>(); items && row < items->Size())
        panel.ShowSettings(items->At(row));
}

}  // namespace

void ItemListPanel::Wire() {
    // Each tool button is paired with its handler; SpeedButton34 lives in panels_, not in the
    // panel itself.
    const std::pair<QToolButton*, void (ItemListPanel::*)()> tools[] = {
        {SpeedButton11, &ItemListPanel::SpeedButton11Click},
        {SpeedButton12, &ItemListPanel::SpeedButton12Click},
        {SpeedButton14, &ItemListPanel::SpeedButton14Click},
        {SpeedButton13, &ItemListPanel::SpeedButton13Click},
        {SpeedButton23, &ItemListPanel::SpeedButton23Click},
        {SpeedButton27, &ItemListPanel::SpeedButton27Click},
        {SpeedButton24, &ItemListPanel::SpeedButton24Click},
        {SpeedButton25, &ItemListPanel::SpeedButton25Click},
        {SpeedButton26, &ItemListPanel::SpeedButton26Click},
        {&panels_.SpeedButton34, &ItemListPanel::SpeedButton34Click}};
    for (const auto& [button, handler] : tools)
        QObject::connect(button, &QToolButton::clicked, this,
                         [this, handler = handler] { (this->*handler)(); });
    // The setting boxes, including the panel's own effect_, plays_ and pause_, are wired through
    // OnUserText to their handlers.
    const std::pair<QComboBox*, void (ItemListPanel::*)()> settings[] = {
        {ComboBox3, &ItemListPanel::ComboBox3Change},  {&effect_, &ItemListPanel::ComboBox4Change},
        {ComboBox5, &ItemListPanel::ComboBox5Change},  {ComboBox6, &ItemListPanel::ComboBox6Change},
        {&plays_, &ItemListPanel::ComboBox29Change},   {&pause_, &ItemListPanel::ComboBox30Change},
        {ComboBox94, &ItemListPanel::ComboBox94Change}};
    for (const auto& [box, handler] : settings)
        OnUserText(*box, [this, handler = handler] { (this->*handler)(); });
    // clicked is emitted only on a user's click, so ShowCurrentItem's own setChecked never stores
    // a value.
    QObject::connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    QObject::connect(&panels_.TreeView2, &QTreeWidget::itemClicked, this,
                     [this] { TreeView2Click(); });
    // The boxes follow the current item however it changes: a click, a key or
    // a drag in the list, a move, a removal, a fill, the program's own choice
    // (the list's own signals are blocked then, its selection model's are not).
    QObject::connect(panels_.TreeView2.selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this] { ShowCurrentItem(); });
}

// ---- the bound window ----

core::WindowKind ItemListPanel::ListedKind() const {
    // None when the panel is unbound or its node holds no window.
    const core::DocumentNode* node = Node();
    return node != nullptr && node->Window() != nullptr ? node->Window()->Kind()
                                                        : core::WindowKind::None;
}

core::DocumentNode* ItemListPanel::ListedWindowOf(
    std::initializer_list<core::WindowKind> kinds) const {
    // Gives the bound node only when its kind is one of kinds. For example, a panel bound to a
    // text window gives null for {PictureText}, so a picture-only button does nothing.
    const core::WindowKind kind = ListedKind();
    for (core::WindowKind k : kinds)
        if (k == kind) return Node();
    return nullptr;
}

// ---- fills ----

void ItemListPanel::FillItemList(core::DocumentNode& node) {
    core::Neir& window = *node.Window();
    const core::WindowKind kind = window.Kind();
    // Windows of any other kind unbind the panel and leave it empty.
    if (!IsPagedKind(kind) && kind != core::WindowKind::Animation) {
        Unbind();
        return;
    }
    Bind(node);
    // The effects the window's own screen plays, whatever was offered before.
    const core::Scrn& screen = *node.ScreenNode().Screen();
    // The effect text shown before is remembered and shown again after the list is rebuilt for
    // this window's screen mode and type.
    const QString shown = effect_.currentText();
    {
        // Blocked so that clearing and refilling the effect box emits no change that could write
        // an effect into an item.
        const QSignalBlocker blocker(&effect_);
        effect_.clear();
        for (std::string_view effect : render::ChooseEffectList(screen.MS, screen.Type))
            effect_.addItem(
                QString::fromUtf8(effect.data(), static_cast<qsizetype>(effect.size())));
    }
    ShowBoxText(effect_, shown);
    ShowBoxesFor(kind);
    // An empty picture-text window is painted black inside its border.
    if (kind == core::WindowKind::PictureText && core::ProjectDocument::ItemCount(node) == 0)
        Document().Draw(node, [](core::DocumentNode& n) {
            // An empty picture list shows black inside its outline.
            n.Tree().Pictures().Window(*n.Window()).picture.Fill(0x000000);
            render::DrawWindowBorder(n.Tree().Pictures(), *n.Window());
        });
    // Selects row 0 when nothing is selected, then shows that item in the window.
    TreeView2Update();
}

void ItemListPanel::RerenderListWindow(core::DocumentNode& window,
                                       const std::function<void()>& panelUpdate) {
    render::ResizeHooks resize;
    resize.panelUpdate = panelUpdate;
    resize.tableItem = [](core::DocumentNode& node, core::Biaog& item) {
        return render::RenderTableItemOfWindow(node, item, render::MissingTable::New);
    };
    // The panel shows the selected window's item again; any other list
    // window (one a program's border clamp resized) shows its first item at
    // its new size itself, rather than the black its resize left.
    const bool listed = Document().Selected() == &window;
    // Only the selected window's resize runs panelUpdate; other windows get no panel refresh.
    if (!listed) resize.panelUpdate = {};
    const core::WindowKind kind = window.Window()->Kind();
    // Tables are left to RerenderAfterResize and its tableItem hook. Other windows that are not
    // selected show item 0 again.
    const bool showFirst = !listed && kind != core::WindowKind::Table;
    core::Result<void> rendered;
    Document().Draw(window, [&](core::DocumentNode& node) {
        rendered = render::RerenderAfterResize(node, resize);
        // The first item is shown only after a successful rerender, so the first failure is the
        // one reported.
        if (rendered.ok() && showFirst)
            rendered = render::ShowItemInPreview(node, size_t{0}, PreviewHooks());
    });
    ShowIfAny(rendered);
}

core::Result<void> ItemListPanel::ShowItemOf(core::DocumentNode& window, size_t row) {
    core::Result<void> shown;
    Document().Draw(window, [&](core::DocumentNode& node) {
        if (const size_t count = core::ProjectDocument::ItemCount(node); count > 0) {
            // A row past the end falls back to item 0. For example, with 3 items and row 5, item 0
            // is shown.
            shown = render::ShowItemInPreview(node, row < count ? row : 0, PreviewHooks());
            return;
        }
        // An empty window is painted black with its border; shown is then left as constructed.
        core::PictureStore& pictures = node.Tree().Pictures();
        pictures.Window(*node.Window()).picture.Fill(0x000000);
        render::DrawWindowBorder(pictures, *node.Window());
    });
    return shown;
}

core::Result<void> ItemListPanel::hua(const std::string& path, platform::Bitmap& bitmap) {
    return render::DrawPictureStretched(path, bitmap);
}

// ---- what the document says of the bound window's items ----

void ItemListPanel::ShowCurrentItem() {
    const core::DocumentNode* window = Node();
    const std::optional<size_t> row = SelectedRow();
    // The list may show another window's items for a moment while the panel
    // is filled for it: no item of the bound window is current then.
    const bool listed = window != nullptr && window->Window() != nullptr &&
                        panels_.ListedWindow() == window && row &&
                        *row < core::ProjectDocument::ItemCount(*window);
    ItemSettings->setEnabled(listed);
    for (QWidget* box : std::initializer_list<QWidget*>{&plays_, &pause_, ComboBox94})
        box->setEnabled(listed);
    if (listed) {
        ShowItemSettings(*this, *window->Window(), *row);
        return;
    }
    // No item: no item's values.
    for (QComboBox* box : {ComboBox3, &effect_, ComboBox5, ComboBox6, &plays_, &pause_, ComboBox94})
        ShowBoxText(*box, QString());
    const QSignalBlocker blocker(CheckBox1);
    CheckBox1->setChecked(false);
}

void ItemListPanel::Refill(core::DocumentNode& node) {
    const core::Neir* window = node.Window();
    if (window == nullptr) return;
    const QStringList captions = ItemCaptions(*window);
    // Re-captions each row from the window's current item names, then shows the current item's
    // settings again.
    for (qsizetype row = 0; row < captions.size(); ++row)
        panels_.SetItemText(static_cast<size_t>(row), captions[row]);
    ShowCurrentItem();
}

void ItemListPanel::ItemAdded(core::DocumentNode& window, size_t /*row*/) {
    // Only changes to the bound window matter. Adding, removing or moving an item can change which
    // item is current, so the boxes are reread.
    if (window.Id() == BoundId()) ShowCurrentItem();
}

void ItemListPanel::ItemRemoved(core::DocumentNode& window, size_t /*row*/) {
    if (window.Id() == BoundId()) ShowCurrentItem();
}

void ItemListPanel::ItemMoved(core::DocumentNode& window, size_t /*from*/, size_t /*to*/) {
    if (window.Id() == BoundId()) ShowCurrentItem();
}

void ItemListPanel::ItemChanged(core::DocumentNode& window, size_t row, core::FieldMask changed) {
    // While the panel writes an item itself, writingItem_ is set. The echo of that write is
    // ignored, so it cannot overwrite a box that is being edited.
    if (writingItem_ || window.Id() != BoundId() || window.Window() == nullptr) return;
    // Only a name change alters the row's caption.
    if ((changed & core::fields::kName) != 0) {
        const QStringList captions = ItemCaptions(*window.Window());
        if (row < static_cast<size_t>(captions.size()))
            panels_.SetItemText(row, captions[static_cast<qsizetype>(row)]);
    }
    if (SelectedRow() == row) ShowItemSettings(*this, *window.Window(), row);
}

// ---- adding and new items ----

void ItemListPanel::SelectLast(const core::DocumentNode& window) {
    const size_t count = core::ProjectDocument::ItemCount(window);
    // Selects the last row, count minus 1; with no items nothing is selected.
    if (count > 0) SelectRow(count - 1);
}

void ItemListPanel::NewTextItem(core::DocumentNode& window) {
    // MayAdd checks the project's item limit first; AddItem can still give null, and then nothing
    // further happens.
    if (!MayAdd(Document().Tree(), core::ProjectPart::Item)) return;
    core::Wenb* item = Document().AddItem(window, core::NewWenb());
    if (item == nullptr) return;
    SelectLast(window);
    if (Form3 == nullptr) return;
    if (Form3->isVisible()) Form3->close();  // the open session stores its text first
    Form3->OpenNewItem(window, *item);
}

void ItemListPanel::NewTableItem(core::DocumentNode& window) {
    if (!MayAdd(Document().Tree(), core::ProjectPart::Item)) return;
    auto path = core::NewTableFileName();
    // Without a file name for the table, no item is added and the reason is shown.
    if (!path.ok()) {
        platform::ShowMessage(path.failure().message);
        return;
    }
    core::Biaog* item = Document().AddItem(window, core::NewBiaog(path.value()));
    if (item == nullptr) return;
    SelectLast(window);
    if (Form4 != nullptr) Form4->OpenForItem(window.Id(), *item, true);
}

void ItemListPanel::SpeedButton11Click() {
    core::DocumentNode* window = ListedWindowOf({core::WindowKind::PictureText});
    if (window == nullptr) return;
    std::string refused;
    std::vector<std::string> playable;
    for (const std::string& path : platform::OpenFilesDialog(kPlayableFilter)) {
        // Only the types the player can show become items.
        if (!render::IsPlayablePictureTextType(core::FileExtension(path))) {
            refused += "\n" + path;
            continue;
        }
        playable.push_back(path);
    }
    // The limit is checked for the whole batch. For example, with 3 playable files and room for 2,
    // none is added; refused files are listed either way.
    if (MayAdd(Document().Tree(), core::ProjectPart::Item, static_cast<int64_t>(playable.size())))
        for (const std::string& path : playable) Document().AddItem(*window, core::NewTuw(path));
    if (!refused.empty()) platform::ShowMessage("不能播放的文件类型：" + refused);
}

void ItemListPanel::SpeedButton34Click() {
    core::DocumentNode* window = ListedWindowOf({core::WindowKind::Animation});
    if (window == nullptr) return;
    const std::vector<std::string> files = platform::OpenFilesDialog(kGifFilter);
    // All picked files are checked against the limit at once; picking none adds nothing.
    if (!MayAdd(Document().Tree(), core::ProjectPart::Item, static_cast<int64_t>(files.size())))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // Every file of one pick shares the same timestamp and gets its index, so their animation
    // stems differ only by that index.
    for (size_t i = 0; i < files.size(); ++i)
        Document().AddItem(*window,
                           core::NewDongh(files[i], core::AnimationStem(now, static_cast<int>(i))));
}

void ItemListPanel::SpeedButton23Click() {
    core::DocumentNode* window = Node();
    if (window == nullptr) return;
    switch (ListedKind()) {
        case core::WindowKind::Text:
            NewTextItem(*window);
            break;
        case core::WindowKind::Table:
            NewTableItem(*window);
            break;
        case core::WindowKind::Animation:
            // For animation windows this button starts the external authoring tool instead of
            // adding an item.
            StartAnimationTool();
            break;
        default:
            break;
    }
}

void ItemListPanel::TreeView2DblClick() {
    // A double-click adds files to a picture-text window and makes a new item in a text window;
    // other kinds ignore it.
    switch (ListedKind()) {
        case core::WindowKind::PictureText:
            SpeedButton11Click();
            break;
        case core::WindowKind::Text:
            SpeedButton23Click();
            break;
        default:
            break;
    }
}

void ItemListPanel::SpeedButton27Click() {
    core::DocumentNode* window = ListedWindowOf({core::WindowKind::Text, core::WindowKind::Table});
    const std::optional<size_t> row = SelectedRow();
    if (window == nullptr || !row) return;
    core::Neir& record = *window->Window();
    // A text item opens in Form3 under the caption its row shows; a table item opens in Form4.
    if (auto* items = record.Items<core::Wenb>(); items && *row < items->Size() && Form3) {
        const QTreeWidgetItem* node = panels_.TreeView2.topLevelItem(static_cast<int>(*row));
        if (Form3->isVisible()) Form3->close();  // the open session stores its text first
        Form3->OpenItem(*window, items->At(*row), node->text(0).toStdString());
    }
    if (auto* items = record.Items<core::Biaog>(); items && *row < items->Size() && Form4)
        Form4->OpenForItem(window->Id(), items->At(*row), false);
}

// ---- removing and moving ----

void ItemListPanel::RemoveSelected(std::initializer_list<core::WindowKind> kinds) {
    core::DocumentNode* window = ListedWindowOf(kinds);
    const std::optional<size_t> row = SelectedRow();
    if (window == nullptr || !row) return;
    // The editor is closed before the removal, while the row still names the item the editor may
    // hold.
    CloseEditorOf(*window->Window(), *row);
    Document().RemoveItem(*window, *row);
}

void ItemListPanel::MoveSelected(std::initializer_list<core::WindowKind> kinds, bool up) {
    core::DocumentNode* window = ListedWindowOf(kinds);
    const std::optional<size_t> row = SelectedRow();
    if (window == nullptr || !row) return;
    if (up)
        Document().MoveItemUp(*window, *row);
    else
        Document().MoveItemDown(*window, *row);
}

void ItemListPanel::SpeedButton12Click() {
    RemoveSelected({core::WindowKind::PictureText});
}

void ItemListPanel::SpeedButton24Click() {
    RemoveSelected({core::WindowKind::Text, core::WindowKind::Table, core::WindowKind::Animation});
}

void ItemListPanel::SpeedButton14Click() {
    MoveSelected({core::WindowKind::PictureText}, true);
}

void ItemListPanel::SpeedButton13Click() {
    MoveSelected({core::WindowKind::PictureText}, false);
}

void ItemListPanel::SpeedButton25Click() {
    MoveSelected({core::WindowKind::Text, core::WindowKind::Table, core::WindowKind::Animation},
                 true);
}

void ItemListPanel::SpeedButton26Click() {
    MoveSelected({core::WindowKind::Text, core::WindowKind::Table, core::WindowKind::Animation},
                 false);
}

// ---- item settings ----

void ItemListPanel::SetSelectedItem(bool paged, core::ItemField field, const std::string& value) {
    core::DocumentNode* window = Node();
    const std::optional<size_t> row = SelectedRow();
    if (window == nullptr || !row) return;
    // The paged boxes act for picture-text, text and table items, the others
    // for animation items only.
    const core::WindowKind kind = ListedKind();
    // Paged boxes act only on picture-text, text and table windows; the others act only on
    // animation windows.
    if (paged ? !IsPagedKind(kind) : kind != core::WindowKind::Animation) return;
    // outer is true only for the outermost write. A nested write leaves the flag set, so the flag
    // stays up until the first writer is done.
    const bool outer = !std::exchange(writingItem_, true);
    core::SetItemField(Document(), *window, *row, field, value);
    if (outer) writingItem_ = false;
}

void ItemListPanel::ComboBox3Change() {
    SetSelectedItem(true, core::ItemField::Background, ComboBox3->currentText().toStdString());
}

void ItemListPanel::ComboBox4Change() {
    core::DocumentNode* window = ListedWindowOf(
        {core::WindowKind::PictureText, core::WindowKind::Text, core::WindowKind::Table});
    const std::optional<size_t> row = SelectedRow();
    if (window == nullptr || !row) return;
    // The effect is applied according to the window's screen mode.
    const std::string& mode = window->ScreenNode().Screen()->MS;
    const bool outer = !std::exchange(writingItem_, true);
    const bool speedSet =
        core::ApplyItemEffect(Document(), *window, *row, effect_.currentText().toStdString(), mode);
    if (outer) writingItem_ = false;
    // When applying the effect also set the speed, the speed box shows the flash speed to match
    // the item.
    if (speedSet) ShowBoxText(*ComboBox5, QString::fromUtf8(core::kFlashSpeed));
}

void ItemListPanel::ComboBox5Change() {
    SetSelectedItem(true, core::ItemField::Speed, ComboBox5->currentText().toStdString());
}

void ItemListPanel::SetSelectedNumber(bool paged, core::ItemField field, QComboBox& box,
                                      const core::BoundedNumber& number) {
    const core::DocumentNode* window = Node();
    const std::optional<size_t> row = SelectedRow();
    if (window == nullptr || !row) return;
    // Builds refusal messages that name the window and the number being entered.
    const auto named = [&](const std::string& message) {
        return core::WindowFieldMessage(window->Window()->Name, number.name, message);
    };
    // The item's stored text for the field; it is shown again when the typed number is refused or
    // the box is left empty.
    const QString kept = QString::fromStdString(core::ItemFieldText(*window, *row, field));
    if (!TypedBoxNumber(box, number, named, kept)) {
        ShowBoxText(box, kept);  // refused, or left emptied
        return;
    }
    SetSelectedItem(paged, field, box.currentText().toStdString());
}

void ItemListPanel::ComboBox6Change() {
    SetSelectedNumber(true, core::ItemField::Stay, *ComboBox6, core::kStayNumber);
}

void ItemListPanel::CheckBox1Click() {
    SetSelectedItem(true, core::ItemField::Clear, CheckBox1->isChecked() ? "1" : "0");
}

void ItemListPanel::ComboBox29Change() {
    SetSelectedNumber(false, core::ItemField::PlayCount, plays_, core::kPlayCountNumber);
}

void ItemListPanel::ComboBox30Change() {
    SetSelectedNumber(false, core::ItemField::Stay, pause_, core::kPauseNumber);
}

void ItemListPanel::ComboBox94Change() {
    SetSelectedItem(false, core::ItemField::Filter, ComboBox94->currentText().toStdString());
}

// ---- showing items ----

void ItemListPanel::TreeView2Click() {
    TreeView2Update();
}

void ItemListPanel::TreeView2KeyUp() {
    TreeView2Update();
}

void ItemListPanel::TreeView2Update() {
    core::DocumentNode* window = Node();
    // When nothing is selected, row 0 is selected first, so a freshly filled list shows its first
    // item.
    if (window != nullptr && !SelectedRow()) SelectRow(0);
    ShowCurrentItem();
    const std::optional<size_t> row = SelectedRow();
    if (window == nullptr || !row) return;
    core::Result<void> shown;
    // Which item the window shows is the list's own: the record stays as it was.
    Document().Draw(*window, [&](core::DocumentNode& node) {
        shown = render::ShowItemInPreview(node, *row, PreviewHooks());
    });
    ShowIfAny(shown);
}

}  // namespace ui
