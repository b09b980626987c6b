#include "ui/tform1.h"

namespace ui {

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Form1");
    setWindowTitle(QString::fromUtf8("RUZidaz"));
    resize(1024, 700);
}

}  // namespace ui
