#include "ui/password_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace ui {

namespace {

// The part of the notebook the panel covers: its tabs and the upper part of
// its pages (214 of 278 rows), so the bound-card display and the card list at
// the foot of the first page stay usable.
constexpr int kCoveredRows = 214;
constexpr int kNotebookRows = 278;

}  // namespace

PasswordPanel::PasswordPanel(QWidget& xsp, QWidget& notebook, QWidget& findCard,
                             QWidget& readSettings)
    : Panel15(&xsp),
      MaskEdit4(&Panel15),
      BitBtn4(&Panel15),
      notebook_(notebook),
      findCard_(findCard),
      readSettings_(readSettings) {
    Panel15.setObjectName("Panel15");
    Panel15.setAutoFillBackground(true);
    Panel15.setFrameStyle(QFrame::Panel | QFrame::Raised);
    MaskEdit4.setObjectName("MaskEdit4");
    MaskEdit4.setEchoMode(QLineEdit::Password);
    MaskEdit4.setPlaceholderText(QString::fromUtf8("输入密码"));
    BitBtn4.setObjectName("BitBtn4");
    BitBtn4.setText(QString::fromUtf8("进入"));
    auto* column = new QVBoxLayout(&Panel15);  // owned by the panel
    auto* row = new QHBoxLayout;               // owned by the column
    row->addStretch();
    row->addWidget(&MaskEdit4);
    row->addWidget(&BitBtn4);
    row->addStretch();
    column->addStretch();
    column->addLayout(row);
    column->addStretch();
    notebook.installEventFilter(this);
    Cover();
    Panel15.raise();
    QObject::connect(&BitBtn4, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    MaskEdit4.installEventFilter(this);
}

void PasswordPanel::CoverDownTo(QWidget& first) {
    first_ = &first;
    first.installEventFilter(this);
    Cover();
}

bool PasswordPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &MaskEdit4 && event->type() == QEvent::KeyPress)
        MaskEdit4KeyDown(static_cast<QKeyEvent*>(event)->key());
    const bool placed = event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                        event->type() == QEvent::Show || event->type() == QEvent::Hide;
    if ((watched == &notebook_ || watched == first_) && placed) Cover();
    return QObject::eventFilter(watched, event);
}

void PasswordPanel::Cover() {
    const QRect area = notebook_.geometry();
    int height = area.height() * kCoveredRows / kNotebookRows;
    // The panel ends between two rows of the page: above the bound-card
    // display, or below the whole page where that is not shown.
    if (first_ != nullptr)
        height = first_->isVisibleTo(&notebook_)
                     ? first_->mapTo(&notebook_, QPoint(0, 0)).y() - 3
                     : area.height();
    Panel15.setGeometry(area.x(), area.y(), area.width(), height);
    Panel15.raise();
}

void PasswordPanel::KeepLocked(QWidget& control) {
    gate.Guard(&control, [this] { return !core::LockStateOf(access).overlayShown; });
}

bool PasswordPanel::SettingsUnlocked() const {
    return core::LockStateOf(access).commands;
}

void PasswordPanel::BitBtn3Click() {
    const core::SettingsAccess granted = core::CheckSettingsPassword(
        core::ReadSettingsPasswordCodes(), MaskEdit4.text().toStdString());
    // A wrong code, or a lower level than already open, changes nothing.
    const core::SettingsAccess now = core::AfterCheck(access, granted);
    if (now == access) return;
    access = now;
    const core::SettingsLockState state = core::LockStateOf(now);
    Panel15.setVisible(state.overlayShown);
    findCard_.setEnabled(state.cardButtons);
    readSettings_.setEnabled(state.cardButtons);
    gate.EnableAllowed();
}

void PasswordPanel::MaskEdit4KeyDown(int key) {
    // The check reads the box as it stands; a code is applied by Enter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) BitBtn3Click();
}

}  // namespace ui
