/*
 * The text-item editor: a rich-text editor with formatting tools, bound to one window node and one
 * of its text items (core::Wenb). An opener binds the item and fills the editor, and text changes
 * start a single-shot timer whose timeout renders the editor into the item's picture and copies
 * that over the window's picture through the document. Layout settings (top offset, single line,
 * background) go into the item at once through EditBoundItem, while the name and text go in only
 * at the close and only when they changed. The window is kept by id and the item by address, and
 * both are looked up again on each use, so after the window goes away edits and renders do
 * nothing.
 */
#include "ui/tform3.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <optional>
#include <variant>

#include "core/conversion_messages.h"
#include "core/document_limits.h"
#include "core/file_io.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "render/editor_pages.h"
#include "render/item_pages.h"
#include "render/rich_text_pages.h"
#include "render/rtf_reader.h"
#include "render/rtf_writer.h"
#include "render/window_outline.h"
#include "ui/owned_window.h"
#include "ui/shapeable_input.h"

namespace ui {

namespace {

// A change starts the timer only when it is idle, so changes made within 100 ms of the first one
// share a single render, drawn 100 ms after that first change.
constexpr int kDeferredRenderMs = 100;

// The parent is passed after the forwarded arguments: Named<QLabel>("Label1", this, text)
// constructs QLabel(text, this).
template <class Widget, class... Args>
Widget* Named(const char* name, QWidget* parent, Args&&... args) {
    auto* widget = new Widget(std::forward<Args>(args)..., parent);
    widget->setObjectName(name);
    return widget;
}

QToolButton* Button(const char* name, const QString& text, const QString& tip, QWidget* parent) {
    auto* button = Named<QToolButton>(name, parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

// A start text missing from the list is inserted at the front so that setCurrentText can select
// it, as with "宋体" when the font list lacks it.
QComboBox* PickOnly(const char* name, const QStringList& items, const QString& start,
                    QWidget* parent) {
    auto* box = Named<QComboBox>(name, parent);
    box->addItems(items);
    if (!items.contains(start)) box->insertItem(0, start);
    box->setCurrentText(start);
    return box;
}

// Both ends are included: Numbers(1, 999) gives the 999 texts "1" to "999".
QStringList Numbers(int first, int last) {
    QStringList list;
    for (int i = first; i <= last; ++i) list << QString::number(i);
    return list;
}

// 0.25 .. 99.75 in quarters.
QStringList Quarters() {
    // q runs from 1 to 399, giving 399 entries: q = 1 gives "0.25", q = 4 gives "1" and q = 399
    // gives "99.75".
    QStringList list;
    for (int q = 1; q < 400; ++q) list << QString::number(q / 4.0);
    return list;
}

// Text colours of the colour box, 0x00BBGGRR.
std::optional<uint32_t> TextColourOf(const QString& name) {
    // In this byte order red is the low byte, so 红色 is 0x0000FF and 黄色 (red with green) is
    // 0x00FFFF; an unknown name gives nothing and the format is left alone.
    if (name == QStringLiteral("黑色")) return 0x000000;
    if (name == QStringLiteral("绿色")) return 0x00FF00;
    if (name == QStringLiteral("红色")) return 0x0000FF;
    if (name == QStringLiteral("黄色")) return 0x00FFFF;
    return std::nullopt;
}

std::optional<uint32_t> BackgroundOf(const QString& name) {
    // The sentinel is the fallback handed to render::TextBackground, so getting it back means the
    // name is not one it knows.
    constexpr uint32_t kNone = 0xFFFFFFFF;
    const uint32_t colour = render::TextBackground(name.toStdString(), kNone);
    return colour == kNone ? std::nullopt : std::optional<uint32_t>(colour);
}

// The message for a text that is not a number, in the program's language.
void ConversionError(const QString& text, core::ValueKind kind) {
    platform::ShowRefusal(core::NotAValidValue(text.toStdString(), kind));
}

}  // namespace

// The document subscription is made first, so NodeAboutToBeRemoved can close the editor. No item
// is bound yet, so edits made before an opener runs change nothing in the document.
TForm3::TForm3(core::ProjectDocument& document, MainWindowAccess* mainWindow, QWidget* parent)
    : QWidget(parent, kOwnedWindow),
      document_(document),
      mainWindow_(mainWindow),
      hearing_(document.Subscribe(*this)) {
    setObjectName("Form3");
    setWindowTitle(QStringLiteral("文本编辑"));

    SpeedButton1 = Button("SpeedButton1", QString(), QString(), this);
    SpeedButton2 = Button("SpeedButton2", QStringLiteral("打开"), QStringLiteral("打开文件"), this);
    SpeedButton3 =
        Button("SpeedButton3", QStringLiteral("保存"), QStringLiteral("保存为RTF"), this);
    SpeedButton4 = Button("SpeedButton4", QStringLiteral("B"), QStringLiteral("粗体"), this);
    SpeedButton5 = Button("SpeedButton5", QStringLiteral("I"), QStringLiteral("斜体"), this);
    SpeedButton6 = Button("SpeedButton6", QStringLiteral("U"), QStringLiteral("下划线"), this);
    SpeedButton7 = Button("SpeedButton7", QStringLiteral("左"), QStringLiteral("左对齐"), this);
    SpeedButton8 = Button("SpeedButton8", QStringLiteral("中"), QStringLiteral("居中"), this);
    SpeedButton9 = Button("SpeedButton9", QStringLiteral("右"), QStringLiteral("右对齐"), this);
    Label1 = Named<QLabel>("Label1", this, QStringLiteral("     行间距："));
    // It starts on 固定行距 to match ComboBox6's starting "24"; OpenNewItem applies that pair through
    // ComboBox6Change.
    ComboBox5 = PickOnly(
        "ComboBox5",
        {QStringLiteral("单倍行距"), QStringLiteral("固定行距"), QStringLiteral("多倍行距")},
        QStringLiteral("固定行距"), this);
    // The value box shows texts that are not in its list ("24" at start,
    // "不需设定"), so it is editable for the program and read-only for the user.
    ComboBox6 = Named<QComboBox>("ComboBox6", this);
    ComboBox6->setEditable(true);
    ComboBox6->lineEdit()->setReadOnly(true);
    ComboBox6->setInsertPolicy(QComboBox::NoInsert);
    ComboBox6->setEditText(QStringLiteral("24"));
    Label2 = Named<QLabel>("Label2", this, QStringLiteral("名称："));
    Edit2 = Named<QLineEdit>("Edit2", this);
    Label3 = Named<QLabel>("Label3", this, QStringLiteral("   背景："));
    // These names are looked up by render::TextBackground in ComboBox1Change.
    ComboBox1 = PickOnly(
        "ComboBox1",
        {QStringLiteral("黑"), QStringLiteral("红"), QStringLiteral("绿"), QStringLiteral("黄")},
        QStringLiteral("黑"), this);
    Label4 = Named<QLabel>("Label4", this, QStringLiteral("    字体："));
    ComboBox2 = PickOnly("ComboBox2",
                         {QStringLiteral("黄色"), QStringLiteral("红色"), QStringLiteral("绿色"),
                          QStringLiteral("黑色")},
                         QStringLiteral("黄色"), this);
    ComboBox3 = PickOnly("ComboBox3", platform::FontFamilyList(), QStringLiteral("宋体"), this);
    // Point sizes from 1 to 999; ComboBox4Change ignores anything below 1.
    ComboBox4 = PickOnly("ComboBox4", Numbers(1, 999), QStringLiteral("12"), this);
    Edit1 = Named<QLineEdit>("Edit1", this, QStringLiteral("2"));
    // Digits only; the control keys (select all, copy, paste, cut, undo) work
    // as they always do, and a paste of anything else is refused.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), Edit1));
    Edit1->setMaximumWidth(48);
    Edit1->setToolTip(QStringLiteral("上边距"));
    CheckBox1 = Named<QCheckBox>("CheckBox1", this, QStringLiteral("单行处理"));
    RichEdit1 = Named<ShapeableTextEdit>("RichEdit1", this);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Pasted and dropped text comes in plain, so formatting comes only from the tool buttons and
    // boxes.
    RichEdit1->setAcceptRichText(false);
    Timer1 = Named<QTimer>("Timer1", this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(kDeferredRenderMs);

    auto* tools = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{
             SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6,
             SpeedButton7, SpeedButton8, SpeedButton9, Label1, ComboBox5, ComboBox6})
        tools->addWidget(w);
    tools->addStretch();
    auto* settings = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label2, Edit2, Label3, ComboBox1, Label4, ComboBox2,
                                         ComboBox3, ComboBox4, Edit1, CheckBox1})
        settings->addWidget(w);
    settings->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(settings);
    layout->addWidget(RichEdit1, 1);
    resize(760, 420);

    // The same starting text, in points, that OpenNewItem fills in.
    render::FillDocument(*RichEdit1->document(), render::RichText(1), render::FontUnits::Points);
    SetEditorBackground(0x000000);

    // textChanged also fires on the program's own fills (the openers and SpeedButton2Click), which
    // is why OpenItem clears textEdited_ after its fill.
    connect(RichEdit1, &QTextEdit::textChanged, this, &TForm3::RichEdit1Change);
    // textEdited fires only on the user's typing and not on the setText in LoadItemSettings, so
    // loading an item writes nothing back.
    connect(Edit1, &QLineEdit::textEdited, this, &TForm3::Edit1Change);
    // clicked, unlike toggled, is not emitted by setChecked, so loading the checkbox writes
    // nothing back.
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm3::CheckBox1Click);
    connect(Timer1, &QTimer::timeout, this, &TForm3::Timer1Timer);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm3::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm3::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm3::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm3::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &TForm3::SpeedButton6Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TForm3::SpeedButton7Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TForm3::SpeedButton8Click);
    connect(SpeedButton9, &QToolButton::clicked, this, &TForm3::SpeedButton9Click);
    // textActivated fires only on the user's pick; the program's setCurrentText and setEditText do
    // not run these handlers.
    connect(ComboBox1, &QComboBox::textActivated, this, &TForm3::ComboBox1Change);
    connect(ComboBox2, &QComboBox::textActivated, this, &TForm3::ComboBox2Change);
    connect(ComboBox3, &QComboBox::textActivated, this, &TForm3::ComboBox3Change);
    connect(ComboBox4, &QComboBox::textActivated, this, &TForm3::ComboBox4Change);
    connect(ComboBox5, &QComboBox::textActivated, this, &TForm3::ComboBox5Change);
    connect(ComboBox6, &QComboBox::textActivated, this, &TForm3::ComboBox6Change);
}

// ---- Binding and openers ----

void TForm3::Bind(core::DocumentNode& windowNode, core::Wenb& item) {
    // Stops a render still pending for the previous item, so it cannot draw into the newly bound
    // one.
    Timer1->stop();
    window_ = windowNode.Id();
    item_ = &item;
    // The editor wraps where the pages do.
    if (const core::Neir* window = windowNode.Window(); window != nullptr && window->w > 0) {
        RichEdit1->setLineWrapMode(QTextEdit::FixedPixelWidth);
        RichEdit1->setLineWrapColumnOrWidth(window->w);
    }
}

void TForm3::LoadItemSettings(const core::Wenb& item) {
    // Setting the values by program runs none of the connected handlers (see the connects above).
    Edit1->setText(QString::number(item.topOffset));
    CheckBox1->setChecked(item.singleLine != 0);
}

void TForm3::OpenNewItem(core::DocumentNode& windowNode, core::Wenb& item) {
    Bind(windowNode, item);
    // The main window stays disabled while a new item is edited; FormClose enables it again.
    if (mainWindow_ != nullptr) mainWindow_->SetMainWindowEnabled(false, this);
    render::FillDocument(*RichEdit1->document(), render::RichText(1), render::FontUnits::Points);
    SetEditorBackground(0x000000);
    LoadItemSettings(item);
    // Applies the spacing the boxes show to the fresh text; at start that is 固定行距 with "24", an
    // exact spacing of 240 twips.
    ComboBox6Change();
    // The spacing is part of the new item's text, not an edit to undo.
    RichEdit1->document()->clearUndoRedoStacks();
    // Writes the loaded offset back to the item and schedules the first render; RedrawForLayout
    // keeps textEdited_ as it was.
    Edit1Change();
    Edit2->setText(QStringLiteral("文本"));
    // A new item takes the editor's name and text at the close, whatever is
    // done meanwhile.
    openedName_.reset();
    ShowOwnedWindow(*this, true);
}

void TForm3::OpenItem(core::DocumentNode& windowNode, core::Wenb& item,
                      const std::string& nodeText) {
    Bind(windowNode, item);
    // The current editor background is the fallback, so a bj name the renderer does not know keeps
    // the previous colour.
    SetEditorBackground(render::TextBackground(item.bj, EditorBackground()));
    Edit2->setText(QString::fromStdString(nodeText));
    LoadItemSettings(item);
    // The stream holds what FormClose stores: render::WriteRtf of the editor's text.
    const QByteArray stream(item.stream.data(), static_cast<qsizetype>(item.stream.size()));
    render::FillDocument(*RichEdit1->document(), render::ReadRichTextBytes(stream),
                         render::FontUnits::Points);
    // The item as opened: a close without an edit leaves it as it is.
    openedName_ = Edit2->text();
    // The fill above set textEdited_ through textChanged; clearing it here makes only the user's
    // edits count at the close.
    textEdited_ = false;
    ShowOwnedWindow(*this, false);
}

// Closes the editor when the node going away is the bound window or contains it, so FormClose
// stores the edits while the window can still be found.
void TForm3::NodeAboutToBeRemoved(core::DocumentNode& node) {
    const core::DocumentNode* window = BoundWindowNode();
    if (window != nullptr && core::DocumentTree::Contains(node, window)) close();
}

// Null when no item is bound, when the id is no longer in the document, or when the node is no
// longer a window.
core::DocumentNode* TForm3::BoundWindowNode() const {
    if (item_ == nullptr) return nullptr;
    core::DocumentNode* node = document_.Find(window_);
    return node != nullptr && node->Window() != nullptr ? node : nullptr;
}

core::Neir* TForm3::BoundWindow() const {
    core::DocumentNode* node = BoundWindowNode();
    return node != nullptr ? node->Window() : nullptr;
}

// The row of the bound item, found by its address in the window's text-item list; nothing when
// there is no window or list.
std::optional<size_t> TForm3::BoundRow() const {
    core::Neir* window = BoundWindow();
    const auto* items = window != nullptr ? window->Items<core::Wenb>() : nullptr;
    if (items == nullptr) return std::nullopt;
    return items->IndexOf(*item_);
}

core::Wenb* TForm3::BoundItem() const {
    const std::optional<size_t> row = BoundRow();
    // The item is reached through the list at the row just found rather than through item_.
    return row ? &BoundWindow()->Items<core::Wenb>()->At(*row) : nullptr;
}

// Edits go through the document with their field mask, so its listeners hear them; nothing happens
// when the item cannot be found.
void TForm3::EditBoundItem(core::FieldMask changed,
                           const std::function<void(core::Wenb&)>& change) {
    if (const std::optional<size_t> row = BoundRow())
        document_.EditItem<core::Wenb>(*BoundWindowNode(), *row, changed, change);
}

// ---- Rendering ----

void TForm3::SetEditorBackground(uint32_t bgr) {
    QPalette palette = RichEdit1->palette();
    // Only the base colour follows the background; the default text colour stays
    // render::kRichTextColour on every background.
    palette.setColor(QPalette::Base, platform::ColorFromBgr(bgr));
    palette.setColor(QPalette::Text, platform::ColorFromBgr(render::kRichTextColour));
    RichEdit1->setPalette(palette);
}

uint32_t TForm3::EditorBackground() const {
    // Read back from the palette: this is the background the renderer draws on and the fallback
    // OpenItem uses.
    return platform::BgrFromColor(RichEdit1->palette().color(QPalette::Base));
}

int TForm3::TopOffset() {
    // The empty text the validator allows is written back as "0" before it is read.
    if (Edit1->text().isEmpty()) Edit1->setText(QStringLiteral("0"));
    return Edit1->text().toInt();
}

// Renders at the window's width and height, with the layout chosen from the item's tj and the
// single-line box, into the item's picture in the document's picture store; the argument is not
// used.
void TForm3::RtpToImage(int /*unused*/) {
    core::Wenb* item = BoundItem();
    core::Neir* window = BoundWindow();
    if (item == nullptr || window == nullptr) return;
    const render::PageGeometry page{static_cast<uint16_t>(window->w),
                                    static_cast<uint16_t>(window->h), TopOffset()};
    document_.Pictures().Picture(*item) = render::RenderEditorDocument(
        *RichEdit1->document(), page, render::EditorLayoutMode(item->tj, CheckBox1->isChecked()),
        EditorBackground());
}

// The same render at a size the caller gives, with the playback layout, into the caller's bitmap;
// this needs no bound item.
void TForm3::RtpTobmp(uint16_t width, uint16_t height, platform::Bitmap& bitmap) {
    bitmap = render::RenderEditorDocument(*RichEdit1->document(), {width, height, TopOffset()},
                                          render::PlaybackLayoutMode(CheckBox1->isChecked()),
                                          EditorBackground());
}

void TForm3::ShowFirstPage() {
    RtpToImage(0);
    const core::Wenb* item = BoundItem();
    core::DocumentNode* windowNode = BoundWindowNode();
    if (item == nullptr || windowNode == nullptr) return;
    // The window shows the first page; the preview hears it from the document.
    document_.Draw(*windowNode, [item](core::DocumentNode& node) {
        core::Neir& window = *node.Window();
        core::PictureStore& pictures = node.Tree().Pictures();
        platform::Bitmap& picture = pictures.Window(window).picture;
        platform::CopyPixels(picture, {0, 0, picture.Width(), picture.Height()},
                             pictures.Picture(*item), {0, 0, picture.Width(), picture.Height()});
        render::DrawWindowBorder(window);
    });
}

// ---- Events ----

void TForm3::RichEdit1Change() {
    // The text counts as edited even when no render is scheduled.
    textEdited_ = true;
    if (!changeHandlerAttached_) return;
    if (!Timer1->isActive()) Timer1->start();
}

void TForm3::Edit1Change() {
    const QString text = Edit1->text();
    // An empty offset writes nothing to the item but still redraws, and TopOffset then treats it
    // as 0.
    if (!text.isEmpty()) {
        bool ok = false;
        const int offset = text.toInt(&ok);
        if (!ok) return ConversionError(text, core::ValueKind::Integer);
        EditBoundItem(core::fields::kStyle,
                      [offset](core::Wenb& item) { item.topOffset = offset; });
    }
    RedrawForLayout();
}

// The text drawn again as RichEdit1Change does; a layout choice (the top
// offset, one line) is run-time state, no change of the text: the close
// stores nothing for it.
void TForm3::RedrawForLayout() {
    // RichEdit1Change always sets textEdited_, so the flag is saved and restored around it.
    const bool edited = textEdited_;
    RichEdit1Change();
    textEdited_ = edited;
}

void TForm3::CheckBox1Click() {
    const uint8_t single = CheckBox1->isChecked() ? 1 : 0;
    EditBoundItem(core::fields::kStyle, [single](core::Wenb& item) { item.singleLine = single; });
    RedrawForLayout();
}

void TForm3::Timer1Timer() {
    // Returns when the window or item has gone, or nothing is bound, so a late timeout draws
    // nothing.
    Timer1->stop();
    if (BoundItem() == nullptr) return;
    ShowFirstPage();
}

void TForm3::FormClose() {
    Timer1->stop();
    // Only what the user changed is stored: a close after a look is no edit.
    const bool isNew = !openedName_.has_value();
    core::FieldMask changed = 0;
    // For example, an opened item whose name is unchanged but whose text was typed in gives
    // kContent alone, so only its stream is rewritten; a new item always gets both fields.
    if (isNew || Edit2->text() != *openedName_) changed |= core::fields::kName;
    if (isNew || textEdited_) changed |= core::fields::kContent;
    if (changed != 0) {
        const std::string name = Edit2->text().toStdString();
        const std::string stream =
            render::WriteRtf(render::RichTextOfDocument(*RichEdit1->document())).toStdString();
        EditBoundItem(changed, [&](core::Wenb& item) {
            if ((changed & core::fields::kName) != 0) item.name = name;
            if ((changed & core::fields::kContent) != 0) item.stream = stream;
        });
    }
    // Unbinding makes later edits and renders do nothing until the next opener.
    item_ = nullptr;
    window_ = core::kNoNode;
    if (mainWindow_ != nullptr) mainWindow_->SetMainWindowEnabled(true, this);
}

void TForm3::closeEvent(QCloseEvent* event) {
    // Every close, including one from the window manager, stores through FormClose and is then
    // accepted.
    FormClose();
    event->accept();
}

void TForm3::SpeedButton2Click() {
    const auto path = platform::OpenFileDialog(OpenDialog1.filter);
    if (!path) return;
    // Reading is capped at core::kMaxTextFileBytes; a failed read shows its message and leaves the
    // editor as it was.
    const auto bytes = core::ReadWholeFile(*path, core::kMaxTextFileBytes);
    if (!bytes.ok()) return platform::ShowMessage(bytes.failure().message);
    render::FillDocument(*RichEdit1->document(), render::ReadRichTextBytes(bytes.value()),
                         render::FontUnits::Points);
}

void TForm3::SpeedButton3Click() {
    auto path = platform::SaveFileDialog(SaveDialog1.filter, "");
    if (!path) return;
    // The test ignores case, so "a.RTF" is kept as it is while "a" becomes "a.rtf".
    if (!QString::fromStdString(*path).endsWith(QStringLiteral(".rtf"), Qt::CaseInsensitive))
        *path += ".rtf";
    const QByteArray rtf = render::WriteRtf(render::RichTextOfDocument(*RichEdit1->document()));
    auto written = core::WriteFileAtomically(*path, rtf);
    if (!written.ok()) return platform::ShowMessage(written.failure().message);
    platform::ShowSaveWarning(written.value());
}

void TForm3::MergeCharFormat(const QTextCharFormat& format) {
    RichEdit1->mergeCurrentCharFormat(format);
}

void TForm3::ToggleCharFormat(QTextCharFormat::Property property) {
    const QTextCharFormat current = RichEdit1->currentCharFormat();
    QTextCharFormat change;
    switch (property) {
        case QTextFormat::FontWeight:
            // A weight of DemiBold or more counts as bold and turns Normal; anything lighter turns
            // Bold.
            change.setFontWeight(current.fontWeight() >= QFont::DemiBold ? QFont::Normal
                                                                         : QFont::Bold);
            break;
        case QTextFormat::FontItalic:
            change.setFontItalic(!current.fontItalic());
            break;
        // Any other property toggles underline; SpeedButton6 passes TextUnderlineStyle, which
        // lands here.
        default:
            change.setFontUnderline(!current.fontUnderline());
            break;
    }
    MergeCharFormat(change);
}

void TForm3::SpeedButton4Click() {
    ToggleCharFormat(QTextFormat::FontWeight);
}

void TForm3::SpeedButton5Click() {
    ToggleCharFormat(QTextFormat::FontItalic);
}

void TForm3::SpeedButton6Click() {
    ToggleCharFormat(QTextFormat::TextUnderlineStyle);
}

void TForm3::SpeedButton7Click() {
    RichEdit1->setAlignment(Qt::AlignLeft);
}

void TForm3::SpeedButton8Click() {
    RichEdit1->setAlignment(Qt::AlignHCenter);
}

void TForm3::SpeedButton9Click() {
    RichEdit1->setAlignment(Qt::AlignRight);
}

void TForm3::ComboBox1Change() {
    const QString name = ComboBox1->currentText();
    const auto colour = BackgroundOf(name);
    if (!colour) return;
    // With a selection only its character background changes and the item is not touched; without
    // one the whole editor background changes, is stored in bj and is drawn at once, without
    // waiting for the timer.
    if (RichEdit1->textCursor().hasSelection()) {
        QTextCharFormat format;
        format.setBackground(platform::ColorFromBgr(*colour));
        MergeCharFormat(format);
        return;
    }
    SetEditorBackground(*colour);
    EditBoundItem(core::fields::kStyle,
                  [background = name.toStdString()](core::Wenb& item) { item.bj = background; });
    ShowFirstPage();
}

void TForm3::ComboBox2Change() {
    if (const auto colour = TextColourOf(ComboBox2->currentText())) {
        QTextCharFormat format;
        format.setForeground(platform::ColorFromBgr(*colour));
        MergeCharFormat(format);
    }
}

void TForm3::ComboBox3Change() {
    MergeCharFormat(render::FontNameFormat(ComboBox3->currentText().toStdString()));
}

void TForm3::ComboBox4Change() {
    bool ok = false;
    const double points = ComboBox4->currentText().toDouble(&ok);
    if (!ok) return ConversionError(ComboBox4->currentText(), core::ValueKind::Float);
    // Sizes below 1 point are ignored without a message.
    if (points < 1) return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    MergeCharFormat(format);
}

void TForm3::ComboBox5Change() {
    const QString mode = ComboBox5->currentText();
    const auto applySpacing = [this](render::LineRule rule, int value) {
        QTextBlockFormat format;
        render::SetLineSpacing(format, rule, value);
        RichEdit1->textCursor().mergeBlockFormat(format);
    };
    const auto setValues = [this](const QStringList& list, const QString& text) {
        ComboBox6->clear();
        ComboBox6->addItems(list);
        ComboBox6->setEditText(text);
    };
    // 单倍行距 applies at once and shows "不需设定"; 固定行距 and 多倍行距 only refill the value box (defaults
    // "30" and "1"), and their spacing is applied when a value is picked there.
    if (mode == QStringLiteral("单倍行距")) {
        applySpacing(render::LineRule::Single, 0);
        setValues({}, QStringLiteral("不需设定"));
    } else if (mode == QStringLiteral("1.5倍行距")) {
        applySpacing(render::LineRule::Multiple, 360);
    } else if (mode == QStringLiteral("2倍行距")) {
        applySpacing(render::LineRule::Multiple, 480);
    } else if (mode == QStringLiteral("固定行距")) {
        setValues(Numbers(1, 999), QStringLiteral("30"));
    } else if (mode == QStringLiteral("多倍行距")) {
        setValues(Quarters(), QStringLiteral("1"));
    }
}

// Applies to the blocks the cursor or selection covers; under 单倍行距 the value text is not parsed,
// and the rule is Single with 0.
void TForm3::ComboBox6Change() {
    const QString mode = ComboBox5->currentText();
    const QString value = ComboBox6->currentText();
    render::LineRule rule = render::LineRule::Single;
    int spacing = 0;
    if (mode == QStringLiteral("固定行距")) {
        bool ok = false;
        const int tens = value.toInt(&ok);
        if (!ok) return ConversionError(value, core::ValueKind::Integer);
        rule = render::LineRule::Exact;
        // The value counts tens of twips: "30" gives 300 twips.
        spacing = tens * 10;  // twips
    } else if (mode == QStringLiteral("多倍行距")) {
        bool ok = false;
        const double lines = value.toDouble(&ok);
        if (!ok) return ConversionError(value, core::ValueKind::Float);
        // The control counts this rule in twentieths of a line: "2" is
        // single spacing, "1" half. Our rule counts 240ths.
        rule = render::LineRule::Multiple;
        // Tenths are cut off before the multiplication: "2" gives 20 × 12 = 240 (single), "1"
        // gives 120, and "0.75" gives 7 × 12 = 84.
        spacing = static_cast<int>(lines * 10) * 12;
    }
    QTextBlockFormat format;
    render::SetLineSpacing(format, rule, spacing);
    RichEdit1->textCursor().mergeBlockFormat(format);
}

}  // namespace ui
