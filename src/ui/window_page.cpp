/*
 * Builds the header form on Panel2, with the name, X, Y, width, height, outline style and outline
 * colour, and binds it to one window node through NodeBinding. Typed values are written to the
 * record through Write under the field mask they touch. Refill overrides the binding's hook and
 * copies the record back into the boxes. A side is stored only once its entry is finished; it is
 * placed against the screen, and the handles on a preview attached with AttachPreview follow.
 * Without a preview, sides are not stored and no handles move.
 */
#include "ui/window_page.h"

#include <QFormLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/project_whole.h"
#include "render/play_numbers.h"
#include "render/window_outline.h"
#include "render/window_place.h"
#include "ui/box_entry.h"
#include "ui/box_kind.h"
#include "ui/finished_entry.h"
#include "ui/limit_refusals.h"
#include "ui/refused_value.h"
#include "ui/tform2.h"

namespace ui {

namespace {

// What the page shows: the name, the rectangle and the outline.
constexpr core::FieldMask kShown =
    core::fields::kName | core::fields::kGeometry | core::fields::kStyle;

}  // namespace

// The node must hold a window record, because it is dereferenced without a check.
core::WindowRect ImageRect(const core::DocumentNode& window) {
    // The picture stands where the record puts the window (the preview sizes
    // it so), and the record is what no path leaves stale.
    return core::RecordRect(*window.Window());
}

WindowPage::WindowPage(core::ProjectDocument& document, QWidget& panel2)
    : NodeBinding(document, kShown), Header(&panel2) {
    Header.setObjectName("WindowHeader");
    auto* form = new QFormLayout(&Header);  // owned by the header
    // Each row names a control, its object name and its form label; the loop below reparents each
    // control into Header and adds its row.
    const std::tuple<QWidget*, const char*, const char*> rows[] = {
        {&Edit1, "Edit1", "名称"},
        {&Edit2, "Edit2", "X"},
        {&Edit3, "Edit3", "Y"},
        {&Edit4, "Edit4", "宽"},
        {&Edit5, "Edit5", "高"},
        {&ComboBox1, "ComboBox1", "边框"},
        {&ComboBox2, "ComboBox2", "边框颜色"}};
    for (const auto& [widget, name, label] : rows) {
        widget->setParent(&Header);
        widget->setObjectName(name);
        form->addRow(QString::fromUtf8(label), widget);
    }
    for (const char* style : {"无", "单线", "双线", "三线"})
        ComboBox1.addItem(QString::fromUtf8(style));
    for (const char* colour : {"蓝", "红", "绿", "黄"})
        ComboBox2.addItem(QString::fromUtf8(colour));
    // Only the four number boxes get the digit filter; the name box takes any text.
    for (QLineEdit* edit : {&Edit2, &Edit3, &Edit4, &Edit5}) edit->installEventFilter(&digits_);
    // Both combo boxes are editable, so a style or colour typed outside the four listed items is
    // stored as text too.
    ComboBox1.setEditable(true);
    ComboBox2.setEditable(true);
    // Panel2's layout is shared with WindowKindPanels, and inserting at index 0 keeps the header
    // above the kind panels whichever object is built first.
    auto* layout = qobject_cast<QVBoxLayout*>(panel2.layout());
    if (layout == nullptr) layout = new QVBoxLayout(&panel2);  // owned by Panel2
    layout->insertWidget(0, &Header);
    // Every box of a window's pages gives a field of this window.
    NameFieldsOfBoundNode(panel2, *this);
    // Signals are connected only after the combo items are added, so adding them cannot reach the
    // handlers.
    Wire();
}

void WindowPage::Wire() {
    // textEdited fires only for user edits and not for setText, so a refill never writes the name
    // back.
    QObject::connect(&Edit1, &QLineEdit::textEdited, &Header, [this] { Edit1Change(); });
    using Handler = void (WindowPage::*)();
    const std::pair<QLineEdit*, Handler> edits[] = {{&Edit2, &WindowPage::Edit2Change},
                                                    {&Edit3, &WindowPage::Edit3Change},
                                                    {&Edit4, &WindowPage::Edit4Change},
                                                    {&Edit5, &WindowPage::Edit5Change}};
    // A side is placed once it is typed whole, not at each key on the way.
    for (const auto& [edit, change] : edits) {
        // A finished entry stores its side and then refills the boxes from the record. change is
        // taken by an init-capture because a structured binding cannot be captured by name in
        // C++17.
        FinishedEntry::Attach(*edit, [this, change = change] {
            (this->*change)();
            Edit2Exit();
        });
        // Leaving a box also refills all boxes from the record, so text that was never stored is
        // replaced by the kept value.
        QObject::connect(edit, &QLineEdit::editingFinished, &Header, [this] { Edit2Exit(); });
    }
    FinishedEntry::Attach(ComboBox1, [this] { ComboBox1Change(); });
    FinishedEntry::Attach(ComboBox2, [this] { ComboBox2Change(); });
}

// Bind runs first so that Node() names this window before Refill reads it. A node without a window
// record is bound, but the boxes are left as they were.
void WindowPage::Fill(core::DocumentNode& window) {
    Bind(window);
    if (window.Window() != nullptr) Refill(window);
}

// Needs a window record, which Fill checks before calling.
void WindowPage::Refill(core::DocumentNode& node) {
    const core::Neir& window = *node.Window();
    const std::pair<QLineEdit*, QString> edits[] = {{&Edit1, QString::fromStdString(window.Name)},
                                                    {&Edit2, QString::number(window.x)},
                                                    {&Edit3, QString::number(window.y)},
                                                    {&Edit4, QString::number(window.w)},
                                                    {&Edit5, QString::number(window.h)}};
    for (const auto& [edit, text] : edits) {
        if (edit->text() == text) continue;  // the cursor stays where it is
        // Blocked so that refilling the box is not taken as an edit and written back.
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    }
    for (const auto& [box, text] :
         {std::pair{&ComboBox1, window.Biank}, std::pair{&ComboBox2, window.BiankColor}})
        ShowEntry(*box, QString::fromStdString(text));
}

// x moves the horizontal handle pair and y the vertical pair. The rectangle is read back from the
// record, so the handles show whatever PlaceWindow finally stored.
void WindowPage::PlaceHandles(bool x, bool y) {
    const core::DocumentNode* node = Node();
    if (preview_ == nullptr || node == nullptr || node->Window() == nullptr) return;
    const core::WindowRect rect = ImageRect(*node);
    if (x) preview_->PlaceHandlesX(rect);
    if (y) preview_->PlaceHandlesY(rect);
}

// Unlike StoreSide, this writes the whole rectangle and then moves both handle pairs.
void WindowPage::PlaceWindow(const core::WindowRect& rect) {
    core::DocumentNode* node = Node();
    if (node == nullptr || node->Window() == nullptr) return;
    // Written past the page's own binding, so the page shows it as any view.
    Document().Edit(*node, core::fields::kGeometry, [&rect](core::DocumentNode& n) {
        render::PlaceWindow(n.Tree().Pictures(), *n.Window(), rect);
    });
    PlaceHandles(true, true);
}

// The bound window takes the value of one side typed into its edit. An empty
// text changes nothing; a text that is no integer is reported.
void WindowPage::StoreSide(QLineEdit& edit, Side side) {
    core::DocumentNode* node = Node();
    if (node == nullptr || node->Window() == nullptr || preview_ == nullptr) return;
    const std::string text = edit.text().toStdString();
    if (text.empty()) return;
    const core::Neir& kept = *node->Window();
    int32_t value = 0;
    // When StrToInt throws, the edit is reset to the stored value of its side and shown with the
    // error. For example, a bad entry in the width box of a 320-wide window brings 320 back.
    try {
        value = render::StrToInt(text);
    } catch (const std::runtime_error& error) {
        const int32_t shown = side == Side::Left    ? kept.x
                              : side == Side::Top   ? kept.y
                              : side == Side::Width ? kept.w
                                                    : kept.h;
        RefuseValue(edit, error.what(), QString::number(shown));
        return;
    }
    // Left and top are taken from the record's x and y, and only the typed side replaces its part
    // of the rectangle.
    const core::Scrn* screen = node->ScreenNode().Screen();
    core::WindowRect rect = ImageRect(*node);
    rect.left = kept.x;
    rect.top = kept.y;
    switch (side) {
        case Side::Left:
            rect.left = value;
            break;
        case Side::Top:
            rect.top = value;
            break;
        case Side::Width:
            // A typed width or height goes through WindowSizeFromBox together with the screen's
            // matching size.
            rect.width = core::WindowSizeFromBox(value, screen->w);
            break;
        case Side::Height:
            rect.height = core::WindowSizeFromBox(value, screen->h);
            break;
    }
    Write(core::fields::kGeometry, [&](core::DocumentNode& n) {
        core::Neir& window = *n.Window();
        render::PlaceWindow(n.Tree().Pictures(), window, rect);
        // The other sides' fields keep what they held.
        if (side != Side::Width) window.w = kept.w;
        if (side != Side::Height) window.h = kept.h;
    });
    // Left or Width moves only the x handles, and Top or Height only the y handles.
    PlaceHandles(side == Side::Left || side == Side::Width,
                 side == Side::Top || side == Side::Height);
}

// colour picks BiankColor over Biank. The combo's current text, typed or chosen, is stored
// unchanged under kStyle.
void WindowPage::StoreOutline(const QComboBox& box, bool colour) {
    const std::string text = box.currentText().toStdString();
    Write(core::fields::kStyle, [&](core::DocumentNode& n) {
        (colour ? n.Window()->BiankColor : n.Window()->Biank) = text;
    });
}

// TakesText compares the box with the stored name; when it refuses the text, nothing is written.
void WindowPage::Edit1Change() {
    const core::DocumentNode* node = Node();
    if (node == nullptr || node->Window() == nullptr ||
        !TakesText(Edit1, QString::fromStdString(node->Window()->Name)))
        return;
    const std::string name = Edit1.text().toStdString();
    Write(core::fields::kName, [&name](core::DocumentNode& n) { n.Window()->Name = name; });
}

// Edit2 to Edit5 store Left, Top, Width and Height in that order.
void WindowPage::Edit2Change() {
    StoreSide(Edit2, Side::Left);
}

void WindowPage::Edit3Change() {
    StoreSide(Edit3, Side::Top);
}

void WindowPage::Edit4Change() {
    StoreSide(Edit4, Side::Width);
}

void WindowPage::Edit5Change() {
    StoreSide(Edit5, Side::Height);
}

void WindowPage::Edit2Exit() {
    // Without a preview or a bound node, leaving a box keeps whatever it holds.
    if (preview_ == nullptr || Node() == nullptr) return;
    preview_->size();
    // The boxes show the place kept, also when leaving them moved nothing
    // (a size typed as 0 stands as 1 already).
    if (Node() != nullptr) Refill(*Node());
}

// ComboBox1 stores the style into Biank, and ComboBox2 stores the colour into BiankColor.
void WindowPage::ComboBox1Change() {
    StoreOutline(ComboBox1, false);
}

void WindowPage::ComboBox2Change() {
    StoreOutline(ComboBox2, true);
}

}  // namespace ui
