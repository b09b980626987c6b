/*
 * Builds the screen settings notebook inside XSP: six tabs, of which the first two get their
 * controls here, and a red format warning under the notebook. As a NodeBinding over name, geometry
 * and settings fields, it shows a screen node in those controls. Fill binds a screen and redraws
 * its wiring picture. Refill repeats the showing for a screen unless held_ is set, and redraws the
 * picture only when scan or fold differ from the boxes. The wiring picture's name is kept as a
 * property of Image2, which WiringPicture reads back.
 */
#include "ui/screen_pages.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/screen_settings_rules.h"
#include "render/wiring_pictures.h"
#include "render/wiring_rules.h"
#include "ui/box_entry.h"
#include "ui/box_kind.h"
#include "ui/globals.h"
#include "ui/tform2.h"

namespace ui {

namespace {

// The wiring picture is held at 297 by 129 pixels; setScaledContents stretches each drawn image to
// that size.
constexpr int kWiringWidth = 297;
constexpr int kWiringHeight = 129;

template <size_t N>
void OfferItems(QComboBox& box, const std::array<std::string_view, N>& items) {
    for (const std::string_view item : items)
        box.addItem(QString::fromUtf8(item.data(), static_cast<int>(item.size())));
    // The box is made editable only after its items are in.
    box.setEditable(true);
    // A typed text is stored, never added to the list.
    box.setInsertPolicy(QComboBox::NoInsert);
    // What the box shows is what is stored: no completion beyond the keys.
    box.setCompleter(nullptr);
}

void Name(QWidget& widget, const char* name) {
    widget.setObjectName(name);
}

}  // namespace

ScreenPages::ScreenPages(QWidget& xsp, core::ProjectDocument& document,
                         const QPlainTextEdit& cardReplies)
    : NodeBinding(document,
                  core::fields::kName | core::fields::kGeometry | core::fields::kSettings),
      TabbedNotebook2(&xsp),
      cardReplies_(cardReplies) {
    TabbedNotebook2.setObjectName("TabbedNotebook2");
    // The order of this list sets the tab indexes that Page(0) and Page(1) use below.
    for (const char* title : {"基本", "高级", "帧速率", "亮度", "通讯", "开关机"}) {
        auto* page = new QWidget(&TabbedNotebook2);  // owned by the notebook
        page->setObjectName(QString::fromUtf8(title));
        TabbedNotebook2.addTab(page, QString::fromUtf8(title));
    }
    auto* layout = new QVBoxLayout(&xsp);  // owned by XSP
    layout->addWidget(&TabbedNotebook2);
    FormatWarning.setParent(&xsp);
    Name(FormatWarning, "FormatWarning");
    FormatWarning.setWordWrap(true);
    FormatWarning.setStyleSheet("color: #c00000;");
    layout->addWidget(&FormatWarning);
    // Every box of a screen's pages gives a field of this screen.
    NameFieldsOfBoundNode(xsp, *this);
    BuildBasicPage();
    BuildAdvancedPage();
    // Handlers are wired last, once every control exists and has its items.
    WireHandlers();
}

void ScreenPages::BuildBasicPage() {
    QWidget* page = Page(0);
    auto* column = new QVBoxLayout(page);  // owned by the page
    auto* form = new QFormLayout;          // owned by the column
    column->addLayout(form);
    // Each row gives the widget, its object name and its label, in form order.
    const std::tuple<QWidget*, const char*, const char*> rows[] = {
        {&Edit8, "Edit8", "名称："},
        {&ComboBox53, "ComboBox53", "模式："},
        {&ComboBox56, "ComboBox56", "型号："},
        {&Edit12, "Edit12", "宽度："},
        {&Edit13, "Edit13", "高度："},
        {&Edit22, "Edit22", "已绑定控制卡："},
        {&ComboBox52, "ComboBox52", "可选控制卡："},
        {&Label73, "Label73", "存储卡："}};
    for (const auto& [widget, name, label] : rows) {
        // The widget is moved onto the page and named before the form places it.
        widget->setParent(page);
        Name(*widget, name);
        form->addRow(QString::fromUtf8(label), widget);
    }
    OfferItems(ComboBox53, core::kScreenModeItems);
    OfferItems(ComboBox56, core::kCardModelItems);
    // The bound card is shown, never typed.
    Edit22.setEnabled(false);
    Edit22.setFrame(false);
    // The found cards are picked from the list only. The list has no text of
    // its own to type into or to enter: what the last search found is its
    // placeholder, which no pick, key or Enter can make a card.
    ComboBox52.setEditable(false);

    auto* presets = new QGridLayout;  // owned by the column
    column->addLayout(presets);
    const auto buttons = PresetButtons();
    const char* names[] = {"Button4", "Button13", "Button5", "Button9", "Button6", "Button11"};
    // Each preset button takes its caption from the wiring preset at the same index.
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton& button = *buttons[i];
        const std::string_view caption = render::kWiringPresets[i].caption;
        button.setParent(page);
        Name(button, names[i]);
        button.setText(QString::fromUtf8(caption.data(), static_cast<int>(caption.size())));
        // "16扫_低", "P10_12", "P16" above; "16扫_高", "P10_08", "P12_12" below.
        presets->addWidget(&button, static_cast<int>(i % 2), static_cast<int>(i / 2));
    }
    // The stretch keeps the form and buttons at the top of the page.
    column->addStretch();
}

void ScreenPages::BuildAdvancedPage() {
    QWidget* page = Page(1);
    auto* column = new QVBoxLayout(page);  // owned by the page
    auto* form = new QFormLayout;          // owned by the column
    column->addLayout(form);
    const std::tuple<QComboBox*, const char*, const char*> rows[] = {
        {&ComboBox11, "ComboBox11", "使能："}, {&ComboBox12, "ComboBox12", "锁存："},
        {&ComboBox51, "ComboBox51", "数据："}, {&ComboBox9, "ComboBox9", "红绿："},
        {&ComboBox10, "ComboBox10", "点频："}, {&ComboBox83, "ComboBox83", "镜像："}};
    for (const auto& [box, name, label] : rows) {
        box->setParent(page);
        Name(*box, name);
        form->addRow(QString::fromUtf8(label), box);
    }
    for (QComboBox* box : {&ComboBox11, &ComboBox12, &ComboBox51})
        OfferItems(*box, core::kLevelItems);
    OfferItems(ComboBox9, core::kColourOrderItems);
    OfferItems(ComboBox10, core::kDotClockItems);
    OfferItems(ComboBox83, core::kMirrorItems);

    // After addRow the form owns this layout.
    auto* scan = new QHBoxLayout;  // owned by the form
    for (auto [box, name] :
         {std::pair{&ComboBox7, "ComboBox7"}, std::pair{&ComboBox8, "ComboBox8"}}) {
        box->setParent(page);
        Name(*box, name);
        scan->addWidget(box);
    }
    // Scan and fold sit side by side under one label.
    form->addRow(QString::fromUtf8("扫描："), scan);
    OfferItems(ComboBox7, core::kScanItems);
    OfferItems(ComboBox8, core::kFoldItems);

    Image2.setParent(page);
    Name(Image2, "Image2");
    Image2.setFixedSize(kWiringWidth, kWiringHeight);
    Image2.setScaledContents(true);
    column->addWidget(&Image2);
    column->addStretch();
}

void ScreenPages::ShowText(QLineEdit& edit, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    // QLineEdit::setText moves the cursor and resets undo, so unchanged text is left alone while
    // the user edits.
    if (edit.text() == shown) return;
    const QSignalBlocker blocker(&edit);
    edit.setText(shown);
}

void ScreenPages::ShowText(QComboBox& box, const std::string& text) {
    ShowEntry(box, QString::fromStdString(text));
}

void ScreenPages::ShowScreen(const core::Scrn& screen) {
    ShowText(Edit8, screen.Name);
    // Width and height are shown as decimal text.
    ShowText(Edit12, std::to_string(screen.w));
    ShowText(Edit13, std::to_string(screen.h));
    ShowText(Edit22, screen.BD);
    // Each box is paired with the record field it shows, and each pair is shown through ShowEntry.
    const std::pair<QComboBox*, const std::string*> boxes[] = {
        {&ComboBox56, &screen.Type}, {&ComboBox9, &screen.RG},  {&ComboBox83, &screen.JX},
        {&ComboBox10, &screen.DPL},  {&ComboBox11, &screen.SN}, {&ComboBox12, &screen.SC},
        {&ComboBox51, &screen.SJ},   {&ComboBox53, &screen.MS}, {&ComboBox7, &screen.SM},
        {&ComboBox8, &screen.ZL}};
    for (const auto& [box, text] : boxes) ShowText(*box, *text);
    // The card size text gets "KB" appended: "2048" shows as "2048KB".
    Label73.setText(QString::fromStdString(screen.sd_size) + "KB");
}

void ScreenPages::Fill(core::DocumentNode& node) {
    // A non-screen node is ignored, and the binding stays on the screen bound before.
    if (node.Level() != core::NodeLevel::Screen) return;
    // The node is bound before its values are shown.
    Bind(node);
    const core::Scrn& screen = *node.Screen();
    ShowScreen(screen);
    // A scan and fold pair with no picture shows kNoWiringPicture.
    ShowWiringPicture(std::string(
        render::WiringPictureOf(screen.SM, screen.ZL).value_or(render::kNoWiringPicture)));
    // checkedPreset changes only when a preset matches; otherwise it keeps its last value.
    if (const auto preset = render::MatchWiringPreset(screen)) checkedPreset = preset;
    UpdateFormatWarning();
}

void ScreenPages::Refill(core::DocumentNode& node) {
    // While held_ is set, Refill does nothing at all.
    if (held_ || node.Level() != core::NodeLevel::Screen) return;
    const core::Scrn& screen = *node.Screen();
    // The illustration follows a scan or fold changed elsewhere; otherwise it
    // stays as the rules last left it.
    const bool wiringChanged = ComboBox7.currentText().toStdString() != screen.SM ||
                               ComboBox8.currentText().toStdString() != screen.ZL;
    // The comparison above must come first: ShowScreen sets the scan and fold boxes to the record,
    // after which they would always match.
    ShowScreen(screen);
    if (wiringChanged)
        ShowWiringPicture(std::string(
            render::WiringPictureOf(screen.SM, screen.ZL).value_or(render::kNoWiringPicture)));
    if (const auto preset = render::MatchWiringPreset(screen)) checkedPreset = preset;
    UpdateFormatWarning();
}

void ScreenPages::ShowWiringPicture(const std::string& name) {
    // When no image is drawn the old pixmap stays, but the property still records the new name, so
    // WiringPicture returns the name asked for.
    if (const auto picture = render::DrawWiringPicture(name))
        Image2.setPixmap(QPixmap::fromImage(*picture));
    Image2.setProperty("picture", QString::fromStdString(name));
}

std::string ScreenPages::WiringPicture() const {
    // Before any picture has been shown the property is unset and this returns an empty string.
    return Image2.property("picture").toString().toStdString();
}

}  // namespace ui
