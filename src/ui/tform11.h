#pragma once
// Card-model picture popup.

#include <QWidget>

namespace ui {

class TForm11 : public QWidget {
  public:
    explicit TForm11(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("Form11"); }
};

}  // namespace ui
