#pragma once
// The screen page `XSP`: the notebook `TabbedNotebook2` with its six pages,
// the controls of the pages "基本" and "高级", and the warning under the
// notebook while the screen cannot be encoded. The page is bound to one
// screen node while it shows that screen.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "core/node_id.h"
#include "core/screen_records.h"

namespace ui {

class ScreenPages {
  public:
    explicit ScreenPages(QWidget& xsp);

    QTabWidget TabbedNotebook2;
    QWidget* Page(int index) const { return TabbedNotebook2.widget(index); }

    // The page "基本".
    QLineEdit Edit8;       // 名称
    QComboBox ComboBox53;  // 模式
    QComboBox ComboBox56;  // 型号
    QLineEdit Edit12;      // 宽度
    QLineEdit Edit13;      // 高度
    QLineEdit Edit22;      // 已绑定控制卡 (display only)
    QComboBox ComboBox52;  // 可选控制卡 (picked from, never typed into)
    QLabel Label73;        // 存储卡: sd_size "KB"
    // The wiring presets, in the order of their rows.
    QPushButton Button4;   // 16扫_低
    QPushButton Button13;  // 16扫_高
    QPushButton Button5;   // P10_12
    QPushButton Button9;   // P10_08
    QPushButton Button6;   // P16
    QPushButton Button11;  // P12_12

    // The page "高级".
    QComboBox ComboBox11;  // 使能 (OE polarity)
    QComboBox ComboBox12;  // 锁存 (latch polarity)
    QComboBox ComboBox51;  // 数据 (data polarity)
    QComboBox ComboBox9;   // 红绿 (colour order)
    QComboBox ComboBox10;  // 点频 (pixel clock)
    QComboBox ComboBox83;  // 镜像
    QComboBox ComboBox7;   // 扫描
    QComboBox ComboBox8;   // fold, beside the scan
    QLabel Image2;         // the wiring illustration, stretched to 297 x 129

    // Under the notebook: why the screen cannot be encoded, empty otherwise.
    QLabel FormatWarning;

    // The preset buttons in the order of the presets' rows.
    std::array<QPushButton*, 6> PresetButtons() {
        return {&Button4, &Button13, &Button5, &Button9, &Button6, &Button11};
    }

    // Shows the screen's values on the pages "基本" and "高级", signals blocked.
    void Fill(const core::Scrn& screen);

    // Shows the wiring illustration of that name; its name is kept in
    // Image2's property "picture".
    void ShowWiringPicture(const std::string& name);
    std::string WiringPicture() const;

    // The screen node the pages write; kNoNode until a screen is shown.
    core::NodeId boundScreen = core::kNoNode;
    // The preset last applied or recognised in the shown settings.
    std::optional<size_t> checkedPreset;

  private:
    void BuildBasicPage();
    void BuildAdvancedPage();
};

}  // namespace ui
