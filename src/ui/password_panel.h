#pragma once
// The settings password overlay Panel15: it lies over the tabs and the upper
// part of the settings notebook until a settings password is entered, and
// holds the code box MaskEdit4 and the button 进入 (BitBtn4). The typed code
// is masked. What a code unlocks is decided by the main window.

#include <QFrame>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace ui {

class PasswordPanel : public QObject {
  public:
    // Lays the panel over `notebook`, a child of `xsp`.
    PasswordPanel(QWidget& xsp, QWidget& notebook);

    QFrame Panel15;
    QLineEdit MaskEdit4;
    QPushButton BitBtn4;

    // The panel ends just above `first`, a control of the notebook's page
    // that stays usable below it (the bound-card display).
    void CoverDownTo(QWidget& first);

  protected:
    // Keeps the panel over the notebook when the notebook moves or resizes.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Cover();
    QWidget& notebook_;
    QPointer<QWidget> first_;
};

}  // namespace ui
