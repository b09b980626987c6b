#include "ui/screen_settings_pages.h"

#include <QBoxLayout>
#include <QHBoxLayout>

namespace ui {

ScreenSettingsPages::ScreenSettingsPages(QWidget& xsp, ScreenPages& pages)
    : frameRate(*pages.Page(2)),
      brightness(*pages.Page(3)),
      link(*pages.Page(4)),
      power(*pages.Page(5)),
      cardRow(&xsp),
      Button3(&cardRow),
      Button23(&cardRow),
      Button24(&cardRow),
      ProgressBar1(&cardRow),
      password(xsp, pages.TabbedNotebook2) {
    cardRow.setObjectName("CardButtons");
    auto* row = new QHBoxLayout(&cardRow);  // owned by the row
    row->setContentsMargins(0, 0, 0, 0);
    for (auto [button, name, caption] : {std::tuple{&Button3, "Button3", "寻找控制卡"},
                                         std::tuple{&Button23, "Button23", "读取设置"},
                                         std::tuple{&Button24, "Button24", "加载设置"}}) {
        button->setObjectName(name);
        button->setText(QString::fromUtf8(caption));
        row->addWidget(button);
    }
    Button24.setEnabled(false);
    ProgressBar1.setObjectName("ProgressBar1");
    ProgressBar1.setRange(0, 50);
    ProgressBar1.hide();
    row->addWidget(&ProgressBar1, 1);
    if (auto* column = qobject_cast<QBoxLayout*>(xsp.layout())) column->addWidget(&cardRow);
    password.CoverDownTo(pages.Edit22);
    password.Panel15.raise();
}

void ScreenSettingsPages::Fill(const core::Scrn& screen) {
    frameRate.Fill(screen);
    brightness.Fill(screen);
    link.Fill(screen);
    power.Fill(screen);
}

}  // namespace ui
