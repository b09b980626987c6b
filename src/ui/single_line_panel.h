#pragma once
// The property panel of a single-line text window (`Panel5`): where the text
// comes from (an imported file or the memo), its font, effect, speed, stay,
// background and vertical offset. Every control writes one field of the
// bound window's `DHWenb` through the document; the panel shows the record
// again when it changes elsewhere.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

#include "core/content_records.h"
#include "ui/kind_panel_support.h"
#include "ui/shapeable_input.h"

namespace ui {

class SingleLinePanel : public QWidget, public NodeBinding {
  public:
    // `effects` is the main window's effect box `ComboBox18`, placed here.
    SingleLinePanel(core::ProjectDocument& document, QComboBox& effects, QWidget& panel5);

    QRadioButton RadioButton3{QString::fromUtf8("外部文件"), this};
    QLineEdit Edit10{this};
    QPushButton Button7{QString::fromUtf8("打开"), this};
    QRadioButton RadioButton4{QString::fromUtf8("文字"), this};
    QComboBox ComboBox84{this};
    SignTextMemo Memo1{this};
    QComboBox ComboBox15{this};
    QComboBox ComboBox16{this};
    QComboBox ComboBox17{this};
    QToolButton SpeedButton28{this};
    QToolButton SpeedButton29{this};
    QToolButton SpeedButton30{this};
    QComboBox& ComboBox18;
    QComboBox ComboBox19{this};
    QComboBox ComboBox20{this};
    QComboBox ComboBox21{this};

    // The font names and the sizes "1" .. "500".
    void FillLists(const QStringList& fonts);
    // Binds the panel to the window and shows its record, signals blocked;
    // the effect box offers the list of the window's own screen.
    void Fill(core::DocumentNode& window);

    BoundRecord<core::DHWenb> record{*this};

    // The handlers.
    void RadioButton3Click();
    void RadioButton4Click();
    void Button7Click();
    void Memo1Change();
    void ComboBox18Change();
    void ComboBox19Change();
    void ComboBox84Change();

  private:
    void Refill(core::DocumentNode& window) override;
    void ShowTextSource(uint8_t wbFile);
    void Wire();
};

}  // namespace ui
