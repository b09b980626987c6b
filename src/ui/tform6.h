#pragma once
// Group-control dialog.

#include <QWidget>

namespace ui {

class TForm6 : public QWidget {
  public:
    explicit TForm6(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("Form6"); }
};

}  // namespace ui
