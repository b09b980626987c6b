#pragma once
// Flowing-border editor.

#include <QWidget>

namespace ui {

class TForm9 : public QWidget {
  public:
    explicit TForm9(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("Form9"); }
};

}  // namespace ui
