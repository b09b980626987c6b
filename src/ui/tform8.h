#pragma once
// Unattended-mode form.

#include <QWidget>

namespace ui {

class TForm8 : public QWidget {
  public:
    explicit TForm8(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("Form8"); }
};

}  // namespace ui
