#pragma once
// Preview window of the current screen.

#include <QWidget>

namespace ui {

class TForm2 : public QWidget {
  public:
    explicit TForm2(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("Form2"); }
};

}  // namespace ui
