#include "ui/screen_pages.h"

#include <QVBoxLayout>

namespace ui {

ScreenPages::ScreenPages(QWidget& xsp) : TabbedNotebook2(&xsp) {
    TabbedNotebook2.setObjectName("TabbedNotebook2");
    for (const char* title : {"基本", "高级", "帧速率", "亮度", "通讯", "开关机"}) {
        auto* page = new QWidget(&TabbedNotebook2);  // owned by the notebook
        page->setObjectName(QString::fromUtf8(title));
        TabbedNotebook2.addTab(page, QString::fromUtf8(title));
    }
    auto* layout = new QVBoxLayout(&xsp);  // owned by XSP
    layout->addWidget(&TabbedNotebook2);
}

}  // namespace ui
