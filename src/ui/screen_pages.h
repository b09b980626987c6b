#pragma once
// The screen page `XSP`: the notebook `TabbedNotebook2` with its six pages.
// The remaining controls of the pages come with the screen settings panels.

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>

#include "core/screen_records.h"

namespace ui {

class ScreenPages {
  public:
    explicit ScreenPages(QWidget& xsp);

    QTabWidget TabbedNotebook2;
    QWidget* Page(int index) const { return TabbedNotebook2.widget(index); }

    // The page "基本".
    QLineEdit Edit8;       // name
    QComboBox ComboBox56;  // model
    QLineEdit Edit12;      // width
    QLineEdit Edit13;      // height
    QComboBox ComboBox9;   // colour order
    QComboBox ComboBox83;  // mirror
    QComboBox ComboBox10;  // pixel clock
    QComboBox ComboBox11;  // OE polarity
    QComboBox ComboBox12;  // latch polarity
    QComboBox ComboBox51;  // data polarity
    QComboBox ComboBox53;  // mode

    // Shows the screen's values on the page "基本", signals blocked.
    void Fill(const core::Scrn& screen);
};

}  // namespace ui
