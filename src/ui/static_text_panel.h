#pragma once
// The property panel of a static text window (`Panel6`): the text in the memo
// (every memo line a line of the text), font, spacings, alignment and
// background. Every control writes one field of the bound window's `JZWenb`
// through the document; the panel shows the record again when it changes
// elsewhere.

#include <QComboBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QWidget>

#include "core/content_records.h"
#include "ui/kind_panel_support.h"
#include "ui/shapeable_input.h"

namespace ui {

class StaticTextPanel : public QWidget, public NodeBinding {
  public:
    StaticTextPanel(core::ProjectDocument& document, QWidget& panel6);

    SignTextMemo Memo2{this};
    QComboBox ComboBox26{this};
    QComboBox ComboBox27{this};
    QComboBox ComboBox28{this};
    QToolButton SpeedButton31{this};
    QToolButton SpeedButton32{this};
    QToolButton SpeedButton33{this};
    QComboBox ComboBox22{this};
    QComboBox ComboBox23{this};
    QComboBox ComboBox24{this};
    QComboBox ComboBox25{this};

    // The font names, the sizes "1" .. "500" and the spacings "0" .. "500".
    void FillLists(const QStringList& fonts);
    // Binds the panel to the window and shows its record, signals blocked.
    void Fill(core::DocumentNode& window);

    BoundRecord<core::JZWenb> record{*this};

    void Memo2Change();

  private:
    void Refill(core::DocumentNode& window) override;
    void Wire();
};

}  // namespace ui
