// The program panel and the item list of a window.

#include <QDateTime>
#include <QLineEdit>
#include <QProcess>
#include <QSignalBlocker>
#include <stdexcept>
#include <utility>

#include "core/animation_stem.h"
#include "core/playlist_edits.h"
#include "core/program_rules.h"
#include "core/table_file_name.h"
#include "platform/app_dir.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "render/effect_lists.h"
#include "render/gif_frames.h"
#include "render/item_pages.h"
#include "render/item_preview.h"
#include "render/play_numbers.h"
#include "render/table_item.h"
#include "render/window_outline.h"
#include "ui/globals.h"
#include "ui/refused_value.h"
#include "ui/tform1.h"
#include "ui/tform3.h"
#include "ui/tform4.h"
#include "ui/tform9.h"
#include "ui/tool_programs.h"

namespace ui {

namespace {

constexpr const char* kPlayableFilter = "所有可播放节目|*.txt;*.rtf;*.bmp;*.jpeg;*.jpg";
constexpr const char* kGifFilter = "gif动画|*.gif";
constexpr const char* kNoAnimationTool = "没有设置文字动画程序";
constexpr const char* kAnimationToolKey = "animation";

// ---- the program panel ----

core::DocumentNode* BoundProgram(TForm1& form) {
    core::DocumentNode* node = form.document.Find(form.programPage.Bound());
    return node != nullptr && node->Program() != nullptr ? node : nullptr;
}

template <class Change>
void EditProgram(TForm1& form, core::FieldMask mask, Change change) {
    if (core::DocumentNode* node = BoundProgram(form))
        form.document.Edit(*node, mask, [&](core::DocumentNode& n) { change(*n.Program()); });
}

// A typed decimal integer, or nothing: the conversion message is shown and
// the box shows `kept`, the record's value, again.
std::optional<int32_t> TypedInteger(QComboBox& box, const QString& text, int32_t kept) {
    try {
        return render::StrToInt(text.toStdString());
    } catch (const std::runtime_error& error) {
        RefuseValue(box, error.what(), QString::number(kept));
        return std::nullopt;
    }
}

// The bound program's value in `field`, 0 with none bound.
template <class Field>
int32_t KeptNumber(TForm1& form, Field core::Prgrm::*field) {
    const core::DocumentNode* node = BoundProgram(form);
    return node != nullptr ? static_cast<int32_t>(node->Program()->*field) : 0;
}

// A schedule box: its text as an integer into the field, or the message and
// the field kept.
void StoreScheduleBox(TForm1& form, QComboBox& box, int32_t core::Prgrm::*field) {
    const std::optional<int32_t> value =
        TypedInteger(box, box.currentText(), KeptNumber(form, field));
    if (!value) return;
    EditProgram(form, core::fields::kTiming, [&](core::Prgrm& p) { p.*field = *value; });
}

void StoreFlag(TForm1& form, uint8_t core::Prgrm::*field, bool checked, core::FieldMask mask) {
    EditProgram(form, mask, [&](core::Prgrm& p) { p.*field = checked ? 1 : 0; });
}

// Asks the preview for the program's border again.
void RepaintBorder(core::DocumentNode* program) {
    if (program != nullptr && Form9 != nullptr) Form9->RimToForm2(program);
}

// ---- the item list ----

core::WindowKind ListedKind(TForm1& form) {
    const core::DocumentNode* node = form.kindPanels.ListedWindow();
    return node != nullptr && node->Window() != nullptr ? node->Window()->Kind()
                                                        : core::WindowKind::None;
}

bool IsPagedKind(core::WindowKind kind) {
    return kind == core::WindowKind::PictureText || kind == core::WindowKind::Text ||
           kind == core::WindowKind::Table;
}

// The listed window when it is of one of `kinds`.
core::DocumentNode* ListedWindowOf(TForm1& form, std::initializer_list<core::WindowKind> kinds) {
    const core::WindowKind kind = ListedKind(form);
    for (core::WindowKind k : kinds)
        if (k == kind) return form.kindPanels.ListedWindow();
    return nullptr;
}

void ShowIfAny(const std::optional<std::string>& message) {
    if (message) platform::ShowMessage(*message);
}

// The settings of item `row` into the boxes.
void ShowItemSettings(ItemListPanel& panel, const core::Neir& window, size_t row) {
    if (const auto* items = window.Items<core::Tuw>(); items && row < items->Size())
        panel.ShowSettings(items->At(row));
    if (const auto* items = window.Items<core::Wenb>(); items && row < items->Size())
        panel.ShowSettings(items->At(row));
    if (const auto* items = window.Items<core::Biaog>(); items && row < items->Size())
        panel.ShowSettings(items->At(row));
    if (const auto* items = window.Items<core::Dongh>(); items && row < items->Size())
        panel.ShowSettings(items->At(row));
}

// An animation item's current frame in its window's image.
void ShowAnimationFrame(core::Neir& window, core::Dongh& item) {
    render::ExtractGifFrames(item);
    if (item.frameCount <= 0) return;
    if (item.frame >= static_cast<uint32_t>(item.frameCount)) item.frame = 0;
    const auto file =
        render::GifFrameFile(platform::DataDir() / "gif", item.bianh, static_cast<int>(item.frame));
    if (!file) return;
    platform::Bitmap& frame = core::ProgramDocument().Pictures().Picture(item);
    frame.SetSize(window.w, window.h);
    render::DrawPictureStretched(file->string(), frame);
    platform::Bitmap& picture = core::ProgramDocument().Pictures().Window(window).picture;
    platform::CopyPixels(picture, {0, 0, picture.Width(), picture.Height()}, frame,
                         {0, 0, frame.Width(), frame.Height()});
    render::DrawWindowBorder(window);
}

render::ItemPreviewHooks PreviewHooks() {
    render::ItemPreviewHooks hooks;
    hooks.animationItem = [](core::DocumentNode& window, core::Dongh& item) {
        ShowAnimationFrame(*window.Window(), item);
    };
    hooks.tableItem = [](core::DocumentNode& window, core::Biaog& item) {
        return render::RenderTableItemOfWindow(window, item);
    };
    return hooks;
}

// Selects the last item of the list (the one just appended).
void SelectLast(TForm1& form, const core::DocumentNode& window) {
    const size_t count = core::ProjectDocument::ItemCount(window);
    if (count > 0) form.itemList->SelectRow(count - 1);
}

void NewTextItem(TForm1& form, core::DocumentNode& window) {
    core::Wenb* item = form.document.AddItem(window, core::NewWenb());
    if (item == nullptr) return;
    SelectLast(form, window);
    if (Form3 == nullptr) return;
    if (Form3->isVisible()) Form3->close();  // the open session stores its text first
    // The main window waits for the new item's editor.
    form.setEnabled(false);
    Form3->OpenNewItem(form.document, window, *item);
}

void NewTableItem(TForm1& form, core::DocumentNode& window) {
    auto path = core::NewTableFileName();
    if (!path.ok()) {
        platform::ShowMessage(path.failure().message);
        return;
    }
    core::Biaog* item = form.document.AddItem(window, core::NewBiaog(path.value()));
    if (item == nullptr) return;
    SelectLast(form, window);
    if (Form4 != nullptr) Form4->OpenForItem(window.Id(), *item, true);
}

// The outside animation-authoring program, only as the settings name it.
void StartAnimationTool() {
    QStringList command = ToolCommand(kAnimationToolKey);
    if (command.isEmpty()) {
        platform::ShowMessage(kNoAnimationTool);
        return;
    }
    const QString program = command.takeFirst();
    if (!QProcess::startDetached(program, command))
        platform::ShowMessage("无法启动文字动画程序：" + program.toStdString());
}

// Ends the editor session of an item about to go. The table editor does not
// name its item, so any table item's removal closes it (its own item stores
// first): a session must not outlive its item, whose place a new item may take.
void CloseEditorOf(const core::Neir& window, size_t row) {
    const auto* texts = window.Items<core::Wenb>();
    if (Form3 != nullptr && texts != nullptr && row < texts->Size() &&
        Form3->BoundItem() == &texts->At(row))
        Form3->close();
    if (Form4 != nullptr && window.Items<core::Biaog>() != nullptr && Form4->HasItem())
        Form4->close();
}

// Ends the editor sessions of the windows below a node about to go.
void CloseEditorsWithin(core::ProjectDocument& document, const core::DocumentNode& node) {
    if (Form3 != nullptr && Form3->BoundWindow() != nullptr &&
        core::DocumentTree::Contains(
            node, document.Find(document.Pictures().Window(*Form3->BoundWindow()).tag)))
        Form3->close();
    if (Form4 == nullptr || !Form4->HasItem()) return;
    bool tables = false;
    const auto visit = [&](const core::DocumentNode& n, const auto& self) -> void {
        if (n.Window() != nullptr && n.Window()->Items<core::Biaog>() != nullptr) tables = true;
        for (const auto& child : n.Children()) self(*child, self);
    };
    visit(node, visit);
    if (tables) Form4->close();
}

void RemoveSelected(TForm1& form, std::initializer_list<core::WindowKind> kinds) {
    core::DocumentNode* window = ListedWindowOf(form, kinds);
    const std::optional<size_t> row = form.itemList->SelectedRow();
    if (window == nullptr || !row) return;
    CloseEditorOf(*window->Window(), *row);
    form.document.RemoveItem(*window, *row);
}

void MoveSelected(TForm1& form, std::initializer_list<core::WindowKind> kinds, bool up) {
    core::DocumentNode* window = ListedWindowOf(form, kinds);
    const std::optional<size_t> row = form.itemList->SelectedRow();
    if (window == nullptr || !row) return;
    if (up)
        form.document.MoveItemUp(*window, *row);
    else
        form.document.MoveItemDown(*window, *row);
}

void SetSelectedItem(TForm1& form, bool paged, core::ItemField field, const std::string& value) {
    core::DocumentNode* window = form.kindPanels.ListedWindow();
    const std::optional<size_t> row = form.itemList->SelectedRow();
    if (window == nullptr || !row) return;
    // The paged boxes act for picture-text, text and table items, the others
    // for animation items only.
    const core::WindowKind kind = ListedKind(form);
    if (paged ? !IsPagedKind(kind) : kind != core::WindowKind::Animation) return;
    core::SetItemField(form.document, *window, *row, field, value);
}

// Where an item's name changed in an editor: its node text follows.
template <class Item>
void ShowItemName(TForm1& form, const Item& item) {
    const core::DocumentNode* window = form.kindPanels.ListedWindow();
    const auto* items = window != nullptr && window->Window() != nullptr
                            ? window->Window()->Items<Item>()
                            : nullptr;
    if (items == nullptr) return;
    if (const auto row = items->IndexOf(item))
        form.kindPanels.SetItemText(*row, QString::fromStdString(item.name));
}

}  // namespace

void TForm1::WireProgramPanel() {
    ProgramPage& p = programPage;
    connect(&p.Edit6, &QLineEdit::textEdited, this, [this] { Edit6Change(); });
    connect(&p.Edit7, &QLineEdit::textEdited, this, [this] { Edit7Change(); });
    const std::pair<QCheckBox*, void (TForm1::*)()> checks[] = {
        {&p.CheckBox2, &TForm1::CheckBox2Click},   {&p.CheckBox16, &TForm1::CheckBox16Click},
        {&p.CheckBox17, &TForm1::CheckBox17Click}, {&p.CheckBox18, &TForm1::CheckBox18Click},
        {&p.CheckBox19, &TForm1::CheckBox19Click}, {&p.CheckBox20, &TForm1::CheckBox20Click}};
    for (const auto& [box, handler] : checks)
        connect(box, &QCheckBox::clicked, this, [this, handler = handler] { (this->*handler)(); });
    const std::pair<QComboBox*, void (TForm1::*)()> boxes[] = {
        {&p.ComboBox85, &TForm1::ComboBox85Change}, {&p.ComboBox96, &TForm1::ComboBox96Change},
        {&p.ComboBox86, &TForm1::ComboBox86Change}, {&p.ComboBox87, &TForm1::ComboBox87Change},
        {&p.ComboBox88, &TForm1::ComboBox88Change}, {&p.ComboBox89, &TForm1::ComboBox89Change},
        {&p.ComboBox90, &TForm1::ComboBox90Change}, {&p.ComboBox91, &TForm1::ComboBox91Change},
        {&p.ComboBox92, &TForm1::ComboBox92Change}, {&p.ComboBox93, &TForm1::ComboBox93Change},
        {&p.ComboBox95, &TForm1::ComboBox95Change}};
    for (const auto& [box, handler] : boxes)
        OnUserText(*box, this, [this, handler = handler] { (this->*handler)(); });
    connect(&p.Button18, &QPushButton::clicked, this, [this] { Button18Click(); });

    itemList = std::make_unique<ItemListPanel>(kindPanels, ComboBox4, ComboBox29, ComboBox30);
    ItemListPanel& l = *itemList;
    const std::pair<QToolButton*, void (TForm1::*)()> tools[] = {
        {l.SpeedButton11, &TForm1::SpeedButton11Click},
        {l.SpeedButton12, &TForm1::SpeedButton12Click},
        {l.SpeedButton14, &TForm1::SpeedButton14Click},
        {l.SpeedButton13, &TForm1::SpeedButton13Click},
        {l.SpeedButton23, &TForm1::SpeedButton23Click},
        {l.SpeedButton27, &TForm1::SpeedButton27Click},
        {l.SpeedButton24, &TForm1::SpeedButton24Click},
        {l.SpeedButton25, &TForm1::SpeedButton25Click},
        {l.SpeedButton26, &TForm1::SpeedButton26Click},
        {&kindPanels.SpeedButton34, &TForm1::SpeedButton34Click}};
    for (const auto& [button, handler] : tools)
        connect(button, &QToolButton::clicked, this,
                [this, handler = handler] { (this->*handler)(); });
    const std::pair<QComboBox*, void (TForm1::*)()> settings[] = {
        {l.ComboBox3, &TForm1::ComboBox3Change},  {&ComboBox4, &TForm1::ComboBox4Change},
        {l.ComboBox5, &TForm1::ComboBox5Change},  {l.ComboBox6, &TForm1::ComboBox6Change},
        {&ComboBox29, &TForm1::ComboBox29Change}, {&ComboBox30, &TForm1::ComboBox30Change},
        {l.ComboBox94, &TForm1::ComboBox94Change}};
    for (const auto& [box, handler] : settings)
        OnUserText(*box, this, [this, handler = handler] { (this->*handler)(); });
    connect(l.CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    l.clicked = [this] { TreeView2Click(); };
    l.keyReleased = [this] { TreeView2KeyUp(); };
    l.doubleClicked = [this] { TreeView2DblClick(); };

    // The deferred re-render's list kinds; in the hub the list was just drawn.
    hooks.fillWindow = [this](core::DocumentNode& window) {
        if (std::exchange(listJustFilled, false)) return;
        RerenderListWindow(window);
    };
    hooks.newTextItem = [this](core::DocumentNode& window) { NewTextItem(*this, window); };
    kindPanels.nodeGoing = [this](core::DocumentNode& node) { CloseEditorsWithin(document, node); };
}

void TForm1::ConnectItemEditors() {
    if (Form3 != nullptr) {
        Form3->hooks.closed = [this](core::Wenb* stored) {
            setEnabled(true);
            if (stored != nullptr) ShowItemName(*this, *stored);
        };
        Form3->hooks.windowImageChanged = [this](core::Neir& window) {
            if (core::DocumentNode* node = document.Find(document.Pictures().Window(window).tag);
                node && pictures_)
                pictures_->Refresh(*node);
        };
    }
    if (Form3 != nullptr) {
        // The editor's background became its item's: the item panel shows it
        // when that item is the one selected.
        Form3->hooks.backgroundPicked = [this](core::Wenb& item) {
            const core::DocumentNode* window = kindPanels.ListedWindow();
            const auto* items = window != nullptr ? window->Window()->Items<core::Wenb>() : nullptr;
            const std::optional<size_t> row = itemList->SelectedRow();
            if (items != nullptr && row && items->IndexOf(item) == row)
                ShowBoxText(*itemList->ComboBox3, QString::fromStdString(item.bj));
        };
    }
    if (Form4 != nullptr) {
        Form4->onItemRenamed = [this](core::Biaog& item) { ShowItemName(*this, item); };
        Form4->onWindowImageChanged = [this](core::Neir& window) {
            if (core::DocumentNode* node = document.Find(document.Pictures().Window(window).tag);
                node && pictures_)
                pictures_->Refresh(*node);
        };
    }
    if (Form9 != nullptr) {
        // The border editor takes the preset picker's click over from ours.
        QObject::disconnect(&programPage.ComboBoxEx1, &QComboBox::activated, this, nullptr);
        Form9->BindPresetPickers(programPage.ComboBoxEx1, programPage.ComboBoxEx2,
                                 programPage.ComboBoxEx3);
    }
}

// ---- fills ----

void TForm1::FillProgramArea(core::DocumentNode& node) {
    programPage.Fill(*node.Program(), node.Id(), node.ScreenNode().Screen()->Type);
    if (Form9 != nullptr) {
        Form9->BindProgram(document, node);
        Form9->RimToForm2(&node);
    }
}

void TForm1::FillItemList(core::DocumentNode& node) {
    core::Neir& window = *node.Window();
    const core::WindowKind kind = window.Kind();
    if (!IsPagedKind(kind) && kind != core::WindowKind::Animation) return;
    // The effects the window's own screen plays, whatever was offered before.
    const core::Scrn& screen = *node.ScreenNode().Screen();
    const QString shown = ComboBox4.currentText();
    {
        const QSignalBlocker blocker(&ComboBox4);
        ComboBox4.clear();
        for (std::string_view effect : render::ChooseEffectList(screen.MS, screen.Type))
            ComboBox4.addItem(
                QString::fromUtf8(effect.data(), static_cast<qsizetype>(effect.size())));
    }
    ShowBoxText(ComboBox4, shown);
    itemList->ShowBoxesFor(kind);
    listJustFilled = true;
    if (kind == core::WindowKind::PictureText && core::ProjectDocument::ItemCount(node) == 0)
        document.Edit(node, core::fields::kContent, [](core::DocumentNode& n) {
            // An empty picture list shows black inside its outline.
            n.Tree().Pictures().Window(*n.Window()).picture.Fill(0x000000);
            render::DrawWindowBorder(*n.Window());
        });
    TreeView2Update();
}

// ---- program panel ----

void TForm1::Edit6Change() {
    const std::string name = programPage.Edit6.text().toStdString();
    EditProgram(*this, core::fields::kName, [&](core::Prgrm& p) { p.Name = name; });
}

void TForm1::Edit7Change() {
    const std::string time = programPage.Edit7.text().toStdString();
    EditProgram(*this, core::fields::kTiming, [&](core::Prgrm& p) { p.Time = time; });
}

void TForm1::CheckBox2Click() {
    const bool checked = programPage.CheckBox2.isChecked();
    StoreFlag(*this, &core::Prgrm::Over, checked, core::fields::kTiming);
    programPage.AfterCheck(core::ProgramCheck::WaitUntilPlayed, checked);
}

void TForm1::ComboBox85Change() {
    const std::string style = programPage.ComboBox85.currentText().toStdString();
    EditProgram(*this, core::fields::kBorder, [&](core::Prgrm& p) { p.bk = style; });
    RepaintBorder(BoundProgram(*this));
}

void TForm1::ComboBox96Change() {
    core::DocumentNode* program = BoundProgram(*this);
    if (program == nullptr) return;
    const std::string style = programPage.ComboBox96.currentText().toStdString();
    EditProgram(*this, core::fields::kBorder, [&](core::Prgrm& p) { p.bk = style; });
    // The windows keep clear of the border at once.
    core::ClampProgramWindows(document, *program);
    RepaintBorder(program);
}

void TForm1::ComboBox86Change() {
    const QString text = programPage.ComboBox86.currentText();
    if (text.isEmpty()) return;
    const std::optional<int32_t> speed =
        TypedInteger(programPage.ComboBox86, text, KeptNumber(*this, &core::Prgrm::bk_sd));
    if (!speed) return;
    EditProgram(*this, core::fields::kBorder, [&](core::Prgrm& p) { p.bk_sd = *speed; });
}

void TForm1::CheckBox16Click() {
    StoreFlag(*this, &core::Prgrm::bfqqc, programPage.CheckBox16.isChecked(),
              core::fields::kTiming);
}

void TForm1::CheckBox17Click() {
    const bool checked = programPage.CheckBox17.isChecked();
    StoreFlag(*this, &core::Prgrm::dsbf, checked, core::fields::kTiming);
    programPage.AfterCheck(core::ProgramCheck::Schedule, checked);
}

void TForm1::CheckBox18Click() {
    const bool checked = programPage.CheckBox18.isChecked();
    StoreFlag(*this, &core::Prgrm::arq, checked, core::fields::kTiming);
    programPage.AfterCheck(core::ProgramCheck::ByDate, checked);
}

void TForm1::CheckBox19Click() {
    const bool checked = programPage.CheckBox19.isChecked();
    StoreFlag(*this, &core::Prgrm::axq, checked, core::fields::kTiming);
    programPage.AfterCheck(core::ProgramCheck::ByWeekday, checked);
}

void TForm1::CheckBox20Click() {
    const bool checked = programPage.CheckBox20.isChecked();
    StoreFlag(*this, &core::Prgrm::asj, checked, core::fields::kTiming);
    programPage.AfterCheck(core::ProgramCheck::ByTime, checked);
}

void TForm1::ComboBox87Change() {
    StoreScheduleBox(*this, programPage.ComboBox87, &core::Prgrm::nian);
}
void TForm1::ComboBox88Change() {
    StoreScheduleBox(*this, programPage.ComboBox88, &core::Prgrm::yue);
}
void TForm1::ComboBox89Change() {
    StoreScheduleBox(*this, programPage.ComboBox89, &core::Prgrm::ri);
}
void TForm1::ComboBox90Change() {
    StoreScheduleBox(*this, programPage.ComboBox90, &core::Prgrm::xq);
}
void TForm1::ComboBox91Change() {
    StoreScheduleBox(*this, programPage.ComboBox91, &core::Prgrm::shi);
}
void TForm1::ComboBox92Change() {
    StoreScheduleBox(*this, programPage.ComboBox92, &core::Prgrm::fen);
}
void TForm1::ComboBox93Change() {
    StoreScheduleBox(*this, programPage.ComboBox93, &core::Prgrm::miao);
}
void TForm1::ComboBox95Change() {
    StoreScheduleBox(*this, programPage.ComboBox95, &core::Prgrm::miao1);
}

void TForm1::Button18Click() {
    if (Form9 != nullptr) Form9->ShowEditor();
}

// ---- item list: adding and new items ----

void TForm1::SpeedButton11Click() {
    core::DocumentNode* window = ListedWindowOf(*this, {core::WindowKind::PictureText});
    if (window == nullptr) return;
    std::string refused;
    for (const std::string& path : platform::OpenFilesDialog(kPlayableFilter)) {
        // Only the types the player can show become items.
        if (!render::IsPlayablePictureTextType(core::FileExtension(path))) {
            refused += "\n" + path;
            continue;
        }
        document.AddItem(*window, core::NewTuw(path));
    }
    if (!refused.empty()) platform::ShowMessage("不能播放的文件类型：" + refused);
}

void TForm1::SpeedButton34Click() {
    core::DocumentNode* window = ListedWindowOf(*this, {core::WindowKind::Animation});
    if (window == nullptr) return;
    const std::vector<std::string> files = platform::OpenFilesDialog(kGifFilter);
    const QDateTime now = QDateTime::currentDateTime();
    for (size_t i = 0; i < files.size(); ++i)
        document.AddItem(*window,
                         core::NewDongh(files[i], core::AnimationStem(now, static_cast<int>(i))));
}

void TForm1::SpeedButton23Click() {
    core::DocumentNode* window = kindPanels.ListedWindow();
    if (window == nullptr) return;
    switch (ListedKind(*this)) {
        case core::WindowKind::Text:
            NewTextItem(*this, *window);
            break;
        case core::WindowKind::Table:
            NewTableItem(*this, *window);
            break;
        case core::WindowKind::Animation:
            StartAnimationTool();
            break;
        default:
            break;
    }
}

void TForm1::TreeView2DblClick() {
    switch (ListedKind(*this)) {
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

void TForm1::SpeedButton27Click() {
    core::DocumentNode* window =
        ListedWindowOf(*this, {core::WindowKind::Text, core::WindowKind::Table});
    const std::optional<size_t> row = itemList->SelectedRow();
    if (window == nullptr || !row) return;
    core::Neir& record = *window->Window();
    if (auto* items = record.Items<core::Wenb>(); items && *row < items->Size() && Form3) {
        const QTreeWidgetItem* node = kindPanels.TreeView2.topLevelItem(static_cast<int>(*row));
        if (Form3->isVisible()) Form3->close();  // the open session stores its text first
        Form3->OpenItem(document, *window, items->At(*row), node->text(0).toStdString());
    }
    if (auto* items = record.Items<core::Biaog>(); items && *row < items->Size() && Form4)
        Form4->OpenForItem(window->Id(), items->At(*row), false);
}

// ---- item list: removing and moving ----

void TForm1::SpeedButton12Click() {
    RemoveSelected(*this, {core::WindowKind::PictureText});
}

void TForm1::SpeedButton24Click() {
    RemoveSelected(*this,
                   {core::WindowKind::Text, core::WindowKind::Table, core::WindowKind::Animation});
}

void TForm1::SpeedButton14Click() {
    MoveSelected(*this, {core::WindowKind::PictureText}, true);
}

void TForm1::SpeedButton13Click() {
    MoveSelected(*this, {core::WindowKind::PictureText}, false);
}

void TForm1::SpeedButton25Click() {
    MoveSelected(*this,
                 {core::WindowKind::Text, core::WindowKind::Table, core::WindowKind::Animation},
                 true);
}

void TForm1::SpeedButton26Click() {
    MoveSelected(*this,
                 {core::WindowKind::Text, core::WindowKind::Table, core::WindowKind::Animation},
                 false);
}

// ---- item settings ----

void TForm1::ComboBox3Change() {
    SetSelectedItem(*this, true, core::ItemField::Background,
                    itemList->ComboBox3->currentText().toStdString());
}

void TForm1::ComboBox4Change() {
    core::DocumentNode* window = ListedWindowOf(
        *this, {core::WindowKind::PictureText, core::WindowKind::Text, core::WindowKind::Table});
    const std::optional<size_t> row = itemList->SelectedRow();
    if (window == nullptr || !row) return;
    const std::string& mode = window->ScreenNode().Screen()->MS;
    if (core::ApplyItemEffect(document, *window, *row, ComboBox4.currentText().toStdString(),
                              mode)) {
        ShowBoxText(*itemList->ComboBox5, QString::fromUtf8(core::kFlashSpeed));
    }
}

void TForm1::ComboBox5Change() {
    SetSelectedItem(*this, true, core::ItemField::Speed,
                    itemList->ComboBox5->currentText().toStdString());
}

void TForm1::ComboBox6Change() {
    SetSelectedItem(*this, true, core::ItemField::Stay,
                    itemList->ComboBox6->currentText().toStdString());
}

void TForm1::CheckBox1Click() {
    SetSelectedItem(*this, true, core::ItemField::Clear,
                    itemList->CheckBox1->isChecked() ? "1" : "0");
}

void TForm1::ComboBox29Change() {
    SetSelectedItem(*this, false, core::ItemField::PlayCount,
                    ComboBox29.currentText().toStdString());
}

void TForm1::ComboBox30Change() {
    SetSelectedItem(*this, false, core::ItemField::Stay, ComboBox30.currentText().toStdString());
}

void TForm1::ComboBox94Change() {
    SetSelectedItem(*this, false, core::ItemField::Filter,
                    itemList->ComboBox94->currentText().toStdString());
}

// ---- showing items ----

void TForm1::TreeView2Click() {
    TreeView2Update();
}

void TForm1::TreeView2KeyUp() {
    TreeView2Update();
}

void TForm1::TreeView2Update() {
    core::DocumentNode* window = kindPanels.ListedWindow();
    if (window == nullptr || kindPanels.TreeView2.topLevelItemCount() == 0) return;
    if (!itemList->SelectedRow()) itemList->SelectRow(0);
    const std::optional<size_t> row = itemList->SelectedRow();
    if (!row) return;
    ShowItemSettings(*itemList, *window->Window(), *row);
    std::optional<std::string> message;
    document.Edit(*window, core::fields::kContent, [&](core::DocumentNode& node) {
        message = render::ShowItemInPreview(node, *row, PreviewHooks());
    });
    ShowIfAny(message);
}

void TForm1::RerenderListWindow(core::DocumentNode& window) {
    render::ResizeHooks resize;
    resize.panelUpdate = [this] { PanelUpdate(); };
    resize.tableItem = [](core::DocumentNode& node, core::Biaog& item) {
        return render::RenderTableItemOfWindow(node, item);
    };
    std::optional<std::string> message;
    document.Edit(window, core::fields::kContent, [&](core::DocumentNode& node) {
        message = render::RerenderAfterResize(node, resize);
    });
    ShowIfAny(message);
}

bool TForm1::hua(const std::string& path, platform::Bitmap& bitmap) {
    return render::DrawPictureStretched(path, bitmap);
}

}  // namespace ui
