#pragma once
// The screen page `XSP`: the notebook `TabbedNotebook2` with its six pages,
// the controls of the pages "基本" and "高级" with their handlers, and the
// warning under the notebook while the screen cannot be encoded. The page is
// bound to the screen node it shows, writes that screen only through the
// document and shows it again whenever it changes by another path (the
// settings pages, a card's settings read, a rename in the tree).

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/screen_records.h"
#include "core/screen_settings_rules.h"
#include "ui/node_binding.h"

namespace ui {

class ScreenPages : public NodeBinding {
  public:
    // `cardReplies` lists the replies of the last card search, one line a
    // card; the card list's choice takes its local address from there.
    ScreenPages(QWidget& xsp, core::ProjectDocument& document, const QPlainTextEdit& cardReplies);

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

    // The panel hub's part: binds the pages to the screen node, fits its
    // stored size (as typing it would, the refresh rate kept) and shows it.
    void Fill(core::DocumentNode& node);

    // Each handler acts on the bound screen (none: nothing happens) with its
    // control's current text, and may run at any time.
    void Edit8Change();       // name; also the tree node's caption
    void ComboBox53Change();  // mode
    void ComboBox56Change();  // model
    void Edit12Change();      // width rule
    void Edit13Change();      // height rule
    // Digits and the editing control codes pass; any other key is set to 0.
    void Edit12KeyPress(char16_t& key);
    void Edit13KeyPress(char16_t& key);
    void Edit22Change();                     // bound card
    void ComboBox52KeyPress(char16_t& key);  // sets key to 0: typed characters are dropped
    // The card chosen in the card list becomes the current screen's bound card.
    void ComboBox52Change();
    void ComboBox11Change();  // OE polarity
    void ComboBox12Change();  // latch polarity
    void ComboBox51Change();  // data polarity
    void ComboBox9Change();   // colour order
    void ComboBox10Change();  // pixel clock
    void ComboBox83Change();  // mirror
    void ComboBox7Change();   // scan rule
    void ComboBox8Change();   // fold rule
    // The wiring presets "16扫_低", "16扫_高", "P10_12", "P10_08", "P16", "P12_12".
    void Button4Click();
    void Button13Click();
    void Button5Click();
    void Button9Click();
    void Button6Click();
    void Button11Click();
    // Sets the preset's seven boxes and stores them through their rules;
    // `row` indexes render::kWiringPresets.
    void ApplyWiringPreset(size_t row);
    // The warning under the notebook for the bound screen.
    void UpdateFormatWarning();

    // Shows the wiring illustration of that name; its name is kept in
    // Image2's property "picture".
    void ShowWiringPicture(const std::string& name);
    std::string WiringPicture() const;

    // The preset last applied or recognised in the shown settings.
    std::optional<size_t> checkedPreset;

    // While one lives, the pages keep what they show when the screen changes
    // elsewhere: a card's settings read puts all its values on the pages first
    // and then stores them handler by handler, and the half-stored record must
    // not overwrite the values still waiting for their handler.
    class HeldRefills {
      public:
        explicit HeldRefills(ScreenPages& pages) : pages_(pages), was_(pages.held_) {
            pages.held_ = true;
        }
        ~HeldRefills() { pages_.held_ = was_; }
        HeldRefills(const HeldRefills&) = delete;
        HeldRefills& operator=(const HeldRefills&) = delete;

      private:
        ScreenPages& pages_;
        bool was_;
    };

  protected:
    void Refill(core::DocumentNode& node) override;

  private:
    void BuildBasicPage();
    void BuildAdvancedPage();
    void WireHandlers();
    // Shows the text, signals blocked; a control already showing it is left
    // alone, so its cursor stays.
    static void ShowText(QLineEdit& edit, const std::string& text);
    static void ShowText(QComboBox& box, const std::string& text);
    // Shows the screen's values on the pages "基本" and "高级", signals blocked.
    void ShowScreen(const core::Scrn& screen);
    // Writes the bound screen's record; false when no screen is bound. The
    // warning follows every write.
    bool WriteScreen(core::FieldMask changed, const std::function<void(core::Scrn&)>& change);
    void StoreText(std::string core::Scrn::*field, QComboBox& box);
    void SizeRule(QLineEdit& edit, core::SizeAxis axis);
    const core::Scrn* BoundScreen() const;

    const QPlainTextEdit& cardReplies_;
    bool held_ = false;
};

}  // namespace ui
