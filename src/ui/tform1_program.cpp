// The program page and the item list are pages of their own (program_page*,
// item_list_*); here the main window makes the list and wires what reaches
// beyond them: the hub's re-render of a list window, the new text window's
// first item, and the editors.

#include <QSignalBlocker>
#include <optional>

#include "ui/globals.h"
#include "ui/tform1.h"
#include "ui/tform3.h"
#include "ui/tform4.h"
#include "ui/tform9.h"

namespace ui {

namespace {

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

}  // namespace

void TForm1::WireProgramPanel() {
    itemList = std::make_unique<ItemListPanel>(document, kindPanels, ComboBox4, ComboBox29,
                                               ComboBox30, *this);
    kindPanels.nodeGoing = [this](core::DocumentNode& node) { CloseEditorsWithin(document, node); };
}

void TForm1::ConnectItemEditors() {
    if (Form9 != nullptr) {
        // The border editor takes the preset picker's click over from ours.
        QObject::disconnect(&programPage.ComboBoxEx1, &QComboBox::activated,
                            &programPage.ComboBoxEx1, nullptr);
        Form9->BindPresetPickers(programPage.ComboBoxEx1, programPage.ComboBoxEx2,
                                 programPage.ComboBoxEx3);
    }
}

}  // namespace ui
