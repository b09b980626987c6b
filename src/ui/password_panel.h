#pragma once
// The settings password overlay Panel15: it lies over the tabs and the upper
// part of the settings notebook until a settings password is entered, and
// holds the code box MaskEdit4 and the button 进入 (BitBtn4). The typed code
// is masked. A code is checked by 进入 or Enter; what it opens enables the
// card buttons and, through the gate, the commands it guards.

#include <QFrame>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "core/settings_password.h"
#include "ui/enable_gate.h"

namespace ui {

class PasswordPanel : public QObject {
  public:
    // Lays the panel over `notebook`, a child of `xsp`; `findCard` and
    // `readSettings` are the card buttons the first level enables.
    PasswordPanel(QWidget& xsp, QWidget& notebook, QWidget& findCard, QWidget& readSettings);

    QFrame Panel15;
    QLineEdit MaskEdit4;
    QPushButton BitBtn4;

    // 进入 (BitBtn4), and a key in MaskEdit4 (Enter checks the box's current
    // text).
    void BitBtn3Click();
    void MaskEdit4KeyDown(int key);
    // True once a settings password has been entered; only then can the send
    // and test commands be enabled.
    bool SettingsUnlocked() const;

    // What the settings password has opened so far.
    core::SettingsAccess access = core::SettingsAccess::Locked;
    // The commands kept disabled until their level is open.
    EnableGate gate;

    // The panel ends just above `first`, a control of the notebook's page
    // that stays usable below it (the bound-card display).
    void CoverDownTo(QWidget& first);
    // Keeps `control` (and whatever lies in it) unusable until a code hides
    // the panel: what the panel covers, and what lies beside it that only
    // those who know the code may use. Nothing enables it before.
    void KeepLocked(QWidget& control);

  protected:
    // Keeps the panel over the notebook when the notebook moves or resizes.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Cover();
    QWidget& notebook_;
    QWidget& findCard_;
    QWidget& readSettings_;
    QPointer<QWidget> first_;
};

}  // namespace ui
