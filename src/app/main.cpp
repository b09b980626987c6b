#include <QApplication>

#include "ui/tform1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::TForm1 form1;
    form1.show();
    return QApplication::exec();
}
