// The program page and the item list are pages of their own (program_page*,
// item_list_*); here the main window makes the list and wires what reaches
// beyond them: the hub's re-render of a list window, the new text window's
// first item, and the border editor's preset pickers. The text and table
// editors close themselves when their window goes.

#include "ui/globals.h"
#include "ui/tform1.h"
#include "ui/tform9.h"

namespace ui {

void TForm1::WireProgramPanel() {
    itemList = std::make_unique<ItemListPanel>(document, kindPanels, ComboBox4, ComboBox29,
                                               ComboBox30, *this);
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
