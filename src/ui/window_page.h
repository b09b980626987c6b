#pragma once
// The common part of the window page `Panel2`: the window's name, rectangle
// and outline. The hub fills it with signals blocked; the main window's
// placement handlers react to what the user types. Only digits and the editing
// control keys can be typed into X, Y, width and height.

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "core/window_records.h"
#include "ui/digit_key_filter.h"

namespace ui {

class WindowPage {
  public:
    explicit WindowPage(QWidget& panel2);

    QWidget Header;       // holds the controls below, above the kind panels
    QLineEdit Edit1;      // name
    QLineEdit Edit2;      // x
    QLineEdit Edit3;      // y
    QLineEdit Edit4;      // w
    QLineEdit Edit5;      // h
    QComboBox ComboBox1;  // outline style
    QComboBox ComboBox2;  // outline colour

    void Fill(const core::Neir& window);

  private:
    DigitKeyFilter digits_;
};

}  // namespace ui
