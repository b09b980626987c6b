#pragma once
// The property panel of a countdown window (`Panel11`): the fixed text, its
// font and style, the target date and time and the units shown. Every control
// writes one field of the bound window's `Jis` through the document; the
// panel shows the record again when it changes elsewhere.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include "core/content_records.h"
#include "ui/kind_panel_support.h"

namespace ui {

class CountdownPanel : public QWidget, public NodeBinding {
  public:
    CountdownPanel(core::ProjectDocument& document, QWidget& panel11);

    QLineEdit Edit20{this};
    QComboBox ComboBox42{this};
    QComboBox ComboBox43{this};
    QComboBox ComboBox44{this};
    // Bold, underline, italic: this panel's own order.
    QToolButton SpeedButton38{this};
    QToolButton SpeedButton39{this};
    QToolButton SpeedButton40{this};
    QComboBox ComboBox45{this};
    QComboBox ComboBox46{this};
    QComboBox ComboBox47{this};
    QComboBox ComboBox48{this};
    QComboBox ComboBox49{this};
    QComboBox ComboBox50{this};
    QCheckBox CheckBox10{QString::fromUtf8("天数"), this};
    QCheckBox CheckBox11{QString::fromUtf8("小时"), this};
    QCheckBox CheckBox12{QString::fromUtf8("分钟"), this};
    QCheckBox CheckBox13{QString::fromUtf8("秒"), this};
    QCheckBox CheckBox14{QString::fromUtf8("多行"), this};

    // The font names and the sizes "1" .. "500".
    void FillLists(const QStringList& fonts);
    // Binds the panel to the window and shows its record, signals blocked.
    void Fill(core::DocumentNode& window);

    BoundRecord<core::Jis> record{*this};

    void Edit20Change();

  private:
    void Refill(core::DocumentNode& window) override;
    void Wire();
    // Whether `text` in the box of `field` makes the target a date and time;
    // refused by name when not.
    bool TakesTarget(QComboBox& box, std::string core::Jis::*field, const QString& text);
};

}  // namespace ui
