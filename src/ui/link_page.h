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

#include "core/project_document.h"
#include "core/screen_page_rules.h"
#include "core/screen_records.h"
#include "link/network_probe.h"
#include "ui/node_binding.h"
#include "ui/relay_session.h"

namespace ui {

class LinkPage : public NodeBinding, private RelayOutcomeListener {
  public:
    LinkPage(QWidget& page, core::ProjectDocument& document, RelaySession& relay);
    ~LinkPage() override;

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

    void RadioButton1Click();   // IP
    void RadioButton2Click();   // MAC
    void RadioButton19Click();  // 跨内网
    void Edit14Change();
    void Edit15Change();
    void Edit21Change();
    void Edit9Change();
    void Edit23Change();
    void Edit24Change();
    void Edit25Change();
    void Edit26Change();
    void ComboBox13Change();
    void ComboBox14Change();
    void Edit23KeyPress(char16_t& key);  // digits and editing codes only
    void Button1Click();  // 登陆: the relay login of the current screen through UDP2
    // The relay's answer: TS_DL shown on success, a message otherwise.
    void UDP2DataReceived(const cardlink::RelayOutcome& outcome) override;
    void BitBtn1Click();  // 查找: the gateway's MAC and the DNS server into Edit23, Edit24

    // Where 查找 reads the routing and neighbour tables and the resolver.
    cardlink::NetworkProbeFiles networkProbeFiles;

  protected:
    void Refill(core::DocumentNode& node) override { Fill(*node.Screen()); }

  private:
    void SetMode(core::LinkMode mode);

    RelaySession& relay_;
    QButtonGroup modes_;
    QLabel serialLabel_;
    QLabel baudLabel_;
};

}  // namespace ui
