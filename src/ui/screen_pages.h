#pragma once
// The screen page `XSP`: the notebook `TabbedNotebook2` with its six pages.
// The controls of the pages come with the screen settings panels.

#include <QTabWidget>
#include <QWidget>

namespace ui {

class ScreenPages {
  public:
    explicit ScreenPages(QWidget& xsp);

    QTabWidget TabbedNotebook2;
    QWidget* Page(int index) const { return TabbedNotebook2.widget(index); }
};

}  // namespace ui
