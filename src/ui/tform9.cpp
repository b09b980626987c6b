/*
 * Runs the border editor. LayOut places the pattern grid DG, the size boxes, the text-stamp group
 * and the preset tab pages. BuildCatalogue creates one PresetThumbnail per catalogue entry, and
 * FormCreate later loads their pictures. BindProgram keeps only the program node's id: every later
 * action looks the node up again through ProgramNode, and every change to the record goes through
 * EditBorder inside document_.Edit on the border field. Showing the editor disables the main
 * window and the preview; 保存退出 or closing enables them again.
 */
#include "ui/tform9.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QShowEvent>
#include <QVBoxLayout>
#include <charconv>
#include <optional>

#include "border/painter.h"
#include "border/pattern.h"
#include "border/stamp.h"
#include "core/record_texts.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "ui/box_kind.h"
#include "ui/finished_entry.h"
#include "ui/refused_value.h"
#include "ui/shapeable_input.h"

namespace ui {

namespace {

// Delay of the single-shot Timer1. CellsPainted starts it only when it is idle, so a run of
// painting fires it once, 500 ms after the first painted cells, not after the last.
constexpr int kRefreshMs = 500;

// The open dialog `OD` and the save dialog `sd1`.
constexpr const char* kOpenFilter = "ALL|*.bmp;*.jpeg;*.jpg";
constexpr const char* kSaveFilter = "bmp|*.bmp";

// The pickers' pictures, two pixels a cell.
QSize PickerPictureSize(const border::PresetPicker& picker) {
    // Width is 2 * kMaxColumns pixels and height 2 * pictureRows; a picker with 8 picture rows
    // gets pictures 16 pixels high.
    return {2 * border::kMaxColumns, 2 * picker.pictureRows};
}

// A preset's picture for a picker entry, each cell a block of pixels; an
// empty icon when the preset has no file.
QIcon PickerPicture(const QImage& preset, QSize size) {
    // With no picture the entry keeps only its number as text.
    if (preset.isNull()) return {};
    // Fast (nearest-pixel) scaling keeps each pattern cell a solid block instead of blurring it,
    // and ignoring the aspect ratio fills the whole picture size.
    return QIcon(
        QPixmap::fromImage(preset.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

int BoxNumber(const QLineEdit& box) {
    // std::from_chars takes leading digits with an optional minus sign: "-2" gives -2 and "12px"
    // gives 12. Text that starts otherwise (" 5", "+5", empty) or overflows int leaves value at 0.
    int value = 0;
    const std::string text = box.text().toStdString();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

TForm9::TForm9(core::ProjectDocument& document, MainWindowAccess* mainWindow, QWidget* parent)
    : QWidget(parent), DG(document, this), document_(document), mainWindow_(mainWindow) {
    setObjectName("Form9");
    setWindowTitle("边框设置");
    // No system menu: the way out is 保存退出.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The main window and the preview wait for it whenever it is shown.
    setWindowModality(Qt::WindowModal);
    LayOut();
    Timer1.setObjectName("Timer1");
    Timer1.setInterval(kRefreshMs);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(&DG, &PatternGrid::cellsPainted, this, [this] { CellsPainted(); });
    connect(&DG, &PatternGrid::cellsMarked, this,
            [this](border::GridCell low, border::GridCell high) {
                // One marked range from low to high becomes a single border edit.
                EditBorder([low, high](core::Prgrm& p) { border::AdvanceCells(p, low, high); });
            });
    for (QLineEdit* edit : {&Edit1, &Edit2}) edit->installEventFilter(&sizeKeys_);
    FinishedEntry::Attach(Edit1, [this] { Edit1Change(); });
    FinishedEntry::Attach(Edit2, [this] { Edit2Change(); });
    connect(&Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(&Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(&Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(&Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(&Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    // Thumbnails exist from here on, without pictures until FormCreate; thumbnails_ gets its
    // catalogue order here, and Thumbnail and FormCreate both count on it.
    BuildCatalogue();
}

void TForm9::LayOut() {
    const std::pair<QWidget*, const char*> names[] = {
        {&Label1, "Label1"},       {&Edit1, "Edit1"},
        {&Label2, "Label2"},       {&Edit2, "Edit2"},
        {&Button1, "Button1"},     {&Button2, "Button2"},
        {&Button4, "Button4"},     {&GroupBox1, "GroupBox1"},
        {&Edit3, "Edit3"},         {&ComboBox1, "ComboBox1"},
        {&ComboBox2, "ComboBox2"}, {&Label3, "Label3"},
        {&Edit4, "Edit4"},         {&UpDown1, "UpDown1"},
        {&Label4, "Label4"},       {&Edit5, "Edit5"},
        {&UpDown2, "UpDown2"},     {&Label5, "Label5"},
        {&Edit6, "Edit6"},         {&UpDown3, "UpDown3"},
        {&Button5, "Button5"},     {&PageControl1, "PageControl1"},
        {&Button3, "Button3"}};
    for (const auto& [widget, name] : names) widget->setObjectName(name);

    // The pattern grid keeps the room of the largest pattern at the top left,
    // whatever the pattern's size.
    auto* gridRoom = new QWidget(this);  // owned by the form
    gridRoom->setFixedSize(border::kMaxColumns * border::kCellPitch,
                           border::kMaxRows * border::kCellPitch);
    DG.setParent(gridRoom);
    DG.move(0, 0);

    auto* size = new QHBoxLayout;  // owned by the column
    for (QWidget* widget : {static_cast<QWidget*>(&Label1), static_cast<QWidget*>(&Edit1),
                            static_cast<QWidget*>(&Label2), static_cast<QWidget*>(&Edit2)})
        size->addWidget(widget);
    size->addStretch();
    for (QPushButton* button : {&Button1, &Button2, &Button4}) size->addWidget(button);

    auto* text = new QGridLayout(&GroupBox1);  // owned by the group
    KeepShapeable(Edit3);
    // Row 0 spans ten columns: Edit3 at 0-3, the font box at 4-7 and the colour box at 8-9. In row
    // 1 each label, box and arrow pair takes columns i*3 to i*3+2 (0-2, 3-5, 6-8), which leaves
    // column 9 for Button5.
    text->addWidget(&Edit3, 0, 0, 1, 4);
    text->addWidget(&ComboBox1, 0, 4, 1, 4);
    text->addWidget(&ComboBox2, 0, 8, 1, 2);
    const std::array<std::pair<QLabel*, QLineEdit*>, 3> steps = {
        {{&Label3, &Edit4}, {&Label4, &Edit5}, {&Label5, &Edit6}}};
    const std::array<UpDown*, 3> arrows = {&UpDown1, &UpDown2, &UpDown3};
    for (int i = 0; i < 3; ++i) {
        text->addWidget(steps[size_t(i)].first, 1, i * 3);
        text->addWidget(steps[size_t(i)].second, 1, i * 3 + 1);
        text->addWidget(arrows[size_t(i)], 1, i * 3 + 2);
    }
    text->addWidget(&Button5, 1, 9);

    // The preset pages' thumbnails lie at their places in a fixed room.
    PageControl1.setMinimumSize(489, 305);

    auto* column = new QVBoxLayout(this);  // owned by the form
    column->setContentsMargins(0, 0, 0, 8);
    column->addWidget(gridRoom, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* controls = new QVBoxLayout;  // owned by the column
    controls->setContentsMargins(8, 0, 8, 0);
    controls->addLayout(size);
    controls->addWidget(&GroupBox1);
    controls->addWidget(&PageControl1, 1);
    controls->addWidget(&Button3, 0, Qt::AlignHCenter);
    column->addLayout(controls);

    for (QLineEdit* box : {&Edit4, &Edit5, &Edit6}) box->setEnabled(false);
    ComboBox1.setEditable(true);
    ComboBox2.setEditable(true);
    // A font is any the system has.
    ListHelpsTyping({&ComboBox1});
    ComboBox2.addItems({"红色", "绿色", "黄色"});
    ComboBox2.setCurrentText("红色");
    // The window is at least 505 x 657, larger only if the layout asks for more, and cannot be
    // resized.
    setFixedSize(sizeHint().expandedTo(QSize(505, 657)));
}

void TForm9::BuildCatalogue() {
    for (int page = 0; page < border::kPageCount; ++page) {
        const border::CataloguePage& info = border::kCataloguePages[static_cast<size_t>(page)];
        auto sheet = std::make_unique<QWidget>();
        sheet->setObjectName(QString("TabSheet%1").arg(page + 1));
        QWidget* holder = sheet.get();
        // Only pages other than 1 get a scroll box, so the names skip a number: page 0 has
        // ScrollBox1, page 2 ScrollBox2 and page 3 ScrollBox3.
        if (page != 1) {  // the bank page holds its thumbnails itself
            auto* box = std::make_unique<QScrollArea>(sheet.get()).release();  // owned by the page
            box->setObjectName(QString("ScrollBox%1").arg(page == 0 ? 1 : page));
            box->setFrameShape(QFrame::NoFrame);
            box->setGeometry(page == 0 ? QRect(16, 0, 465, 273) : QRect(16, 5, 457, 268));
            auto content = std::make_unique<QWidget>();
            // The content is exactly the box's size, so the thumbnails sit at their fixed geometry
            // inside it.
            content->setFixedSize(box->size());
            holder = content.get();
            box->setWidget(content.release());
        }
        for (int n = 1; n <= info.count; ++n) {
            auto* thumb = std::make_unique<PresetThumbnail>(holder).release();  // owned by holder
            const std::string name = border::ThumbnailName(page, n);
            thumb->setObjectName(QString::fromStdString(name));
            thumb->setGeometry(border::ThumbnailGeometry(page, n));
            // Only the start page's thumbnails show the pointing-hand cursor; every thumbnail is
            // still connected to PresetClick.
            if (page == border::kStartPage) thumb->setCursor(Qt::PointingHandCursor);
            connect(thumb, &PresetThumbnail::clicked, this, [this, name] { PresetClick(name); });
            thumbnails_.push_back(thumb);
        }
        PageControl1.addTab(sheet.release(), QString::fromUtf8(info.folder));
    }
    PageControl1.setCurrentIndex(border::kStartPage);
}

void TForm9::FormCreate() {
    ComboBox1.addItems(platform::FontFamilyList());
    // ComboBox1 is editable, so this text is shown even when the system has no such font.
    ComboBox1.setCurrentText("宋体");
    std::string failures;
    // index is advanced in the loop header, so a missing or unreadable file still moves it on and
    // it stays aligned with thumbnails_.
    size_t index = 0;
    for (int page = 0; page < border::kPageCount; ++page) {
        for (int n = 1; n <= border::kCataloguePages[static_cast<size_t>(page)].count;
             ++n, ++index) {
            const auto path = border::PresetPath(platform::AppDir(), {page, n});
            std::error_code error;
            // The error_code form does not throw; a path whose check fails is treated as missing.
            if (!std::filesystem::exists(path, error)) continue;
            auto read = border::ReadPicture(path.string(), "BMP");
            if (!read.ok()) {
                // Failures are gathered so that one message lists them all after the loop.
                failures += "\n" + read.failure().message;
                continue;
            }
            thumbnails_[index]->SetPicture(std::move(read).value());
        }
    }
    if (!failures.empty()) platform::ShowMessage("以下边框图片无法读取：" + failures);
}

void TForm9::BindProgram(core::DocumentNode& programNode) {
    // A node without a program is ignored and the previous binding stays.
    if (programNode.Program() == nullptr) return;
    // Only the id is kept: if the node later leaves the document or no longer holds a program,
    // ProgramNode returns null and every edit does nothing.
    programId_ = programNode.Id();
    ShowProgramSize();
    DG.BindProgram(programNode);
}

core::DocumentNode* TForm9::ProgramNode() const {
    core::DocumentNode* node = document_.Find(programId_);
    return node != nullptr && node->Program() != nullptr ? node : nullptr;
}

core::Prgrm* TForm9::Program() const {
    core::DocumentNode* node = ProgramNode();
    return node != nullptr ? node->Program() : nullptr;
}

void TForm9::ShowEditor() {
    show();
    raise();
    activateWindow();
}

void TForm9::BindPresetPickers(QComboBox& small, QComboBox& medium, QComboBox& large) {
    QComboBox* pickers[] = {&small, &medium, &large};
    for (size_t i = 0; i < border::kPresetPickers.size(); ++i) {
        const border::PresetPicker& info = border::kPresetPickers[i];
        QComboBox& picker = *pickers[i];
        picker.setObjectName(info.name);
        picker.clear();
        // Each entry shows its preset's picture, as its thumbnail does.
        const QSize pictureSize = PickerPictureSize(info);
        picker.setIconSize(pictureSize);
        for (int entry = 0; entry < info.entries; ++entry) {
            // Entries count from 0 while thumbnail names count from 1: entry 0 shows thumbnail 1
            // and has the text "0".
            const PresetThumbnail* thumb = Thumbnail(border::ThumbnailName(info.page, entry + 1));
            picker.addItem(
                PickerPicture(thumb != nullptr ? thumb->Picture() : QImage(), pictureSize),
                QString::number(entry));
        }
        // No entry is chosen, so the placeholder shows the page's folder name.
        picker.setCurrentIndex(-1);
        picker.setPlaceholderText(
            QString::fromUtf8(border::kCataloguePages[static_cast<size_t>(info.page)].folder));
        const std::string name = info.name;
        // activated fires only on a user's choice, so the setCurrentIndex(-1) above and any other
        // change made in code load no preset.
        connect(&picker, &QComboBox::activated, this,
                [this, name](int entry) { PresetClick(name, entry); });
    }
}

void TForm9::ShowProgramSize() {
    const core::Prgrm* p = Program();
    if (p == nullptr) return;
    {
        // Both boxes are filled with their signals blocked; each handler is then run once, below,
        // with both values in place.
        const QSignalBlocker b1(&Edit1);
        const QSignalBlocker b2(&Edit2);
        Edit1.setText(QString::number(p->rim_w));
        Edit2.setText(QString::number(p->rim_h));
    }
    // As typing would: a size beyond 24 x 8 read from a file is held there.
    Edit1Change();
    Edit2Change();
}

void TForm9::Edit1Change() {
    SizeChanged(border::SizeField::Width);
}

void TForm9::Edit2Change() {
    SizeChanged(border::SizeField::Height);
}

void TForm9::SizeChanged(border::SizeField field) {
    const bool width = field == border::SizeField::Width;
    QLineEdit& box = width ? Edit1 : Edit2;
    const border::SizeEdit edit = border::EvaluateSizeText(box.text().toStdString(), field);
    core::Prgrm* p = Program();
    switch (edit.kind) {
        case border::SizeEdit::Kind::Ignore:
            return;
        case border::SizeEdit::Kind::Refuse:
            // With no program there is no stored value to restore, so only the refusal is shown.
            if (p == nullptr) return platform::ShowRefusal(edit.message);
            RefuseValue(box, edit.message, QString::number(width ? p->rim_w : p->rim_h));
            return;
        case border::SizeEdit::Kind::Apply:
            break;
    }
    // The normalised text goes back into the box without starting another evaluation.
    if (!edit.replaceText.empty()) {
        const QSignalBlocker blocker(&box);
        box.setText(QString::fromStdString(edit.replaceText));
    }
    // The grid follows the value even when no program is bound.
    if (width)
        DG.SetColumnCount(border::GridCount(edit.value));
    else
        DG.SetRowCount(border::GridCount(edit.value));
    // The size the program holds already, shown when the editor binds to it,
    // is no edit.
    if (p == nullptr || border::HoldsSize(*p, field, edit.value)) return;
    EditBorder([field, value = edit.value](core::Prgrm& program) {
        border::StoreSize(program, field, value);
    });
}

bool TForm9::EditBorder(const std::function<void(core::Prgrm&)>& change) {
    core::DocumentNode* node = ProgramNode();
    if (node == nullptr) return false;
    // A new thickness moves the margin the windows keep, within the edit.
    document_.Edit(*node, core::fields::kBorder,
                   [&change](core::DocumentNode& n) { change(*n.Program()); });
    // true only means a program was bound; a change that fails inside passes its failure out
    // through its own capture, as Button2Click does.
    return true;
}

void TForm9::CellsPainted() {
    if (!Timer1.isActive()) Timer1.start();
}

void TForm9::Timer1Timer() {
    Timer1.stop();
    // The target is found from the document's selection, not from the bound id.
    RimToForm2(border::BorderProgramNode(document_.Selected()));
}

void TForm9::RimToForm2(core::DocumentNode* /*programNode*/) {
    // The preview paints the border on its own; the records already hold
    // the margin the model takes.
}

void TForm9::Button1Click() {
    // With nothing bound the edit does nothing, but the grid is still repainted.
    EditBorder([](core::Prgrm& p) { border::ClearPattern(p); });
    DG.update();
}

void TForm9::Button2Click() {
    // Checked first so that no file dialog opens when nothing is bound.
    if (Program() == nullptr) return;
    const auto path = platform::OpenFileDialog(kOpenFilter);
    if (!path) return;
    std::optional<std::string> failure;
    EditBorder([&](core::Prgrm& p) {
        if (const auto imported = border::ImportPatternPicture(p, *path); !imported.ok())
            failure = imported.failure().message;
    });
    // The message is shown only after document_.Edit has returned, not in the middle of the edit.
    if (failure) platform::ShowMessage(*failure);
    DG.update();
}

void TForm9::Button4Click() {
    const core::Prgrm* p = Program();
    if (p == nullptr) return;
    const auto path = platform::SaveFileDialog(kSaveFilter, "");
    if (!path) return;
    auto saved = border::SavePatternPicture(*p, border::WithBmpExtension(*path));
    if (!saved.ok()) return platform::ShowMessage(saved.failure().message);
    platform::ShowSaveWarning(saved.value());
}

void TForm9::Button5Click() {
    border::StampRequest request;
    request.text = Edit3.text().toStdString();
    request.face = ComboBox1.currentText().toStdString();
    // With the boxes as built, height 12, x 0 and y -2.
    request.height = BoxNumber(Edit4);
    request.x = BoxNumber(Edit5);
    request.y = BoxNumber(Edit6);
    request.colour = ComboBox2.currentText().toStdString();
    EditBorder([&request](core::Prgrm& p) { border::StampText(p, request); });
    DG.update();
}

void TForm9::Button3Click() {
    // The main window and preview are enabled before this window hides.
    EnableMainWindows(true);
    hide();
    RimToForm2(ProgramNode());
}

void TForm9::PresetClick(std::string_view sender, int entryIndex) {
    const auto preset = border::PresetOfSender(sender, entryIndex);
    // An unknown sender or entry yields no preset.
    if (!preset || Program() == nullptr) return;
    border::PresetLoadResult result;
    EditBorder(
        [&](core::Prgrm& p) { result = border::LoadPreset(p, platform::AppDir(), *preset); });
    // Only Failed shows a message; any other outcome that is not Loaded returns silently.
    if (result.outcome == border::PresetLoad::Failed) platform::ShowMessage(result.message);
    if (result.outcome != border::PresetLoad::Loaded) return;
    // A preset can change the pattern size, so the boxes and the grid read it back.
    ShowProgramSize();
    DG.update();
    if (preset->Repaint() == border::PresetRepaint::GridAndPreview) {
        RimToForm2(ProgramNode());
        // Besides the call above, the timer calls RimToForm2 again 500 ms later.
        Timer1.start();
    }
}

PresetThumbnail* TForm9::Thumbnail(std::string_view name) const {
    const auto preset = border::PresetOfSender(name);
    if (!preset) return nullptr;
    size_t index = 0;
    // Thumbnails of earlier pages come first. If page 0 had 10 entries and page 1 had 20, page 2's
    // number 3 would sit at 10 + 20 + 2 = 32.
    for (int page = 0; page < preset->page; ++page)
        index += static_cast<size_t>(border::kCataloguePages[static_cast<size_t>(page)].count);
    // at() throws std::out_of_range when the position lies beyond the thumbnails built.
    return thumbnails_.at(index + static_cast<size_t>(preset->number - 1));
}

void TForm9::EnableMainWindows(bool enabled) {
    // Without a main window nothing is disabled or enabled.
    if (mainWindow_ == nullptr) return;
    mainWindow_->SetMainWindowEnabled(enabled, this);
    mainWindow_->SetPreviewEnabled(enabled, this);
}

void TForm9::showEvent(QShowEvent* event) {
    // Restored from minimised (a spontaneous show), it holds its lock still.
    if (!event->spontaneous()) EnableMainWindows(false);
    QWidget::showEvent(event);
}

void TForm9::closeEvent(QCloseEvent* event) {
    // Any close gives the main window and preview back; unlike 保存退出, it does not call RimToForm2.
    EnableMainWindows(true);
    event->accept();  // hidden, not destroyed
}

}  // namespace ui
