#pragma once
// Rich-text editor.

#include <QWidget>

namespace ui {

class TForm3 : public QWidget {
  public:
    explicit TForm3(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("Form3"); }
};

}  // namespace ui
