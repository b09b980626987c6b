#include "ui/tform5.h"

#include <QGridLayout>

namespace ui {
namespace {

template <class Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

TForm5::TForm5(QWidget* parent)
    : QWidget(parent),
      Label1(Named(new QLabel("总数：", this), "Label1")),
      Label2(Named(new QLabel("0", this), "Label2")),
      Label3(Named(new QLabel("已发送：", this), "Label3")),
      Label4(Named(new QLabel("0", this), "Label4")),
      ProgressBar1(Named(new QProgressBar(this), "ProgressBar1")),
      Timer1(Named(new QTimer(this), "Timer1")) {
    setObjectName("Form5");
    setWindowTitle(kCaption);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Label2, 0, 1);
    layout->addWidget(Label3, 1, 0);
    layout->addWidget(Label4, 1, 1);
    layout->addWidget(ProgressBar1, 2, 0, 1, 2);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Timer1->setInterval(100);
    BuildExportControls();
}

}  // namespace ui
