#pragma once
// The screen page "通讯": how the program reaches the card (IP, MAC or
// through the relay server), the card's addresses, the communication
// password, the relay login and the hidden serial-port settings.

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>

#include "core/screen_page_rules.h"
#include "core/screen_records.h"

namespace ui {

class LinkPage {
  public:
    explicit LinkPage(QWidget& page);

    QRadioButton RadioButton1;   // IP
    QRadioButton RadioButton2;   // MAC
    QRadioButton RadioButton19;  // 跨内网
    QLineEdit Edit14;            // card IP
    QLineEdit Edit15;            // card MAC
    QLineEdit Edit21;            // local adapter MAC
    QLineEdit Edit9;             // communication password (masked)
    QLineEdit Edit23;            // gateway MAC
    QLineEdit Edit24;            // DNS
    QLineEdit Edit25;            // relay user
    QLineEdit Edit26;            // relay password (masked)
    QComboBox ComboBox13;        // serial port, hidden
    QComboBox ComboBox14;        // baud rate, hidden
    QPushButton BitBtn1;         // 查找
    QPushButton Button1;         // 登陆
    QWidget TS_DL;               // "登陆成功!", hidden until a relay login succeeds

    // The eight edits in the order of core::LinkTextBoxes().
    std::array<QLineEdit*, 8> Edits();
    QRadioButton& RadioOf(core::LinkMode mode);

    // Shows the screen's link settings, signals blocked; the link radio and
    // its enable set follow `TS` (any other text leaves them as they are).
    void Fill(const core::Scrn& screen);
    // Checks the mode's radio (blocked) and enables its edits.
    void ShowMode(core::LinkMode mode);

  private:
    QButtonGroup modes_;
    QLabel serialLabel_;
    QLabel baudLabel_;
};

}  // namespace ui
