#pragma once
// Table editor. Its creation loads the last project at start-up.

#include <QWidget>

namespace ui {

class TForm4 : public QWidget {
  public:
    explicit TForm4(QWidget* parent = nullptr) : QWidget(parent) { setObjectName("Form4"); }

    // The creation event: the start-up project load.
    void FormCreate();
};

}  // namespace ui
