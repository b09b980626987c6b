#pragma once
// Send-progress and U-disk/SD export dialog.

#include <QWidget>

namespace ui {

class TForm5 : public QWidget {
  public:
    explicit TForm5(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("Form5"); }
};

}  // namespace ui
