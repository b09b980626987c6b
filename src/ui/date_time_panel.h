#pragma once
// The property panel of a date/time window (`Panel8`): the display style, the
// fixed text and its font, above two parts in one place, of which the style
// shows one: `Panel9` with the analog clock's marks and hands, `Panel10` with
// the digital clock's formats, fields and font. Every control writes one
// field of the bound window's `Shiz` through the document; the panel shows
// the record again when it changes elsewhere.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

#include "core/content_records.h"
#include "platform/dialogs.h"
#include "ui/kind_panel_support.h"

namespace ui {

// The analog clock's controls, in `Panel9`.
class AnalogClockPart : public QWidget {
  public:
    explicit AnalogClockPart(QWidget& panel9);
    QGroupBox hourMarks{QString::fromUtf8("时标"), this};
    QComboBox ComboBox33{&hourMarks};
    QLineEdit Edit11{&hourMarks};
    QLineEdit Edit16{&hourMarks};
    QComboBox ComboBox34{&hourMarks};
    QGroupBox minuteMarks{QString::fromUtf8("分标"), this};
    QComboBox ComboBox32{&minuteMarks};
    QLineEdit Edit18{&minuteMarks};
    QLineEdit Edit19{&minuteMarks};
    QComboBox ComboBox35{&minuteMarks};
    QGroupBox hands{QString::fromUtf8("指针"), this};
    QComboBox ComboBox36{&hands};
    QComboBox ComboBox37{&hands};
    QComboBox ComboBox38{&hands};
};

// The digital clock's controls, in `Panel10`.
class DigitalClockPart : public QWidget {
  public:
    explicit DigitalClockPart(QWidget& panel10);
    QGroupBox hourStyle{QString::fromUtf8("小时风格"), this};
    QRadioButton RadioButton5{QString::fromUtf8("24小时制"), &hourStyle};
    QRadioButton RadioButton6{QString::fromUtf8("12小时制"), &hourStyle};
    QGroupBox yearStyle{QString::fromUtf8("年份风格"), this};
    QRadioButton RadioButton7{QString::fromUtf8("2位"), &yearStyle};
    QRadioButton RadioButton8{QString::fromUtf8("4位"), &yearStyle};
    QGroupBox lines{QString::fromUtf8("分行"), this};
    QRadioButton RadioButton9{QString::fromUtf8("单行"), &lines};
    QRadioButton RadioButton10{QString::fromUtf8("多行"), &lines};
    QGroupBox parts{QString::fromUtf8("构成"), this};
    QCheckBox CheckBox3{QString::fromUtf8("年"), &parts};
    QCheckBox CheckBox4{QString::fromUtf8("月"), &parts};
    QCheckBox CheckBox5{QString::fromUtf8("日"), &parts};
    QCheckBox CheckBox6{QString::fromUtf8("星期"), &parts};
    QCheckBox CheckBox7{QString::fromUtf8("时"), &parts};
    QCheckBox CheckBox8{QString::fromUtf8("分"), &parts};
    QCheckBox CheckBox9{QString::fromUtf8("秒"), &parts};
    QGroupBox font{QString::fromUtf8("字体"), this};
    QComboBox ComboBox39{&font};
    QComboBox ComboBox40{&font};
    QComboBox ComboBox41{&font};
    QToolButton SpeedButton35{&font};
    QToolButton SpeedButton36{&font};
    QToolButton SpeedButton37{&font};
};

class DateTimePanel : public QWidget, public NodeBinding {
  public:
    // Lays out `Panel8` with this panel's controls above `Panel9` and `Panel10`.
    DateTimePanel(core::ProjectDocument& document, QWidget& panel8, QWidget& panel9,
                  QWidget& panel10);

    QComboBox ComboBox31{this};
    QLineEdit Edit17{this};
    QPushButton Button10{QString::fromUtf8("字体"), this};
    // Owned by `Panel9` and `Panel10`.
    AnalogClockPart& analog;
    DigitalClockPart& digital;

    // The font names and the sizes "1" .. "500".
    void FillLists(const QStringList& fonts);
    // Binds the panel to the window, shows its record (signals blocked) and
    // the part of its style.
    void Fill(core::DocumentNode& window);

    BoundRecord<core::Shiz> record{*this};

    void ComboBox31Change();
    void Edit17Change();
    void Button10Click();

  private:
    void Refill(core::DocumentNode& window) override;
    void ShowPartOf(bool analogStyle);
    void WireAnalog();
    void WireDigital();

    QWidget& panel9_;
    QWidget& panel10_;
    // The font dialog opens with the font chosen in it last time.
    platform::FontChoice lastFont_{"MS Sans Serif", 8, 0, false, false, false};
};

}  // namespace ui
