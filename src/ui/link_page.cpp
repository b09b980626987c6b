/*
 * Builds the 通讯 page and binds it to the current screen record. The constructor lays out and names
 * the controls, then connects each one to a handler that stores its value through NodeBinding, and
 * registers the page as the relay session's listener. Fill and ShowMode go the other way, showing
 * a record's values with the checked radio deciding which edits are enabled. The destructor clears
 * the relay's listener, so the session never calls a page that is gone.
 */
#include "ui/link_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "border/editor_rules.h"
#include "core/globals.h"
#include "platform/dialogs.h"
#include "ui/box_kind.h"
#include "ui/mac_box.h"
#include "ui/screen_page_controls.h"
#include "ui/settings_page_store.h"

namespace ui {

LinkPage::LinkPage(QWidget& page, core::ProjectDocument& document, RelaySession& relay)
    : NodeBinding(document, core::fields::kSettings), relay_(relay) {
    // The grid holds the radios in row 0, one caption and edit per row in rows 1 to 8, the buttons
    // in column 2, the success panel in row 9 and a stretch in row 10.
    auto* grid = new QGridLayout(&page);  // owned by the page
    Name(RadioButton1, page, "RadioButton1", "IP");
    Name(RadioButton2, page, "RadioButton2", "MAC");
    Name(RadioButton19, page, "RadioButton19", "跨内网");
    auto* radios = new QHBoxLayout;  // owned by the grid
    radios->addWidget(new QLabel(QString::fromUtf8("通讯选择："), &page));
    // The button group is exclusive by Qt's default, so checking one radio unchecks the other two.
    for (QRadioButton* radio : {&RadioButton1, &RadioButton2, &RadioButton19}) {
        modes_.addButton(radio);
        radios->addWidget(radio);
    }
    radios->addStretch();
    grid->addLayout(radios, 0, 0, 1, 3);

    const char* captions[] = {"内网IP地址：",  "控制卡MAC：", "本     机MAC：", "通讯密码：",
                              "网     关MAC:", "DNS IP地址:", "用户名:",        "密码:"};
    const std::array<QLineEdit*, 8> edits = Edits();
    for (size_t i = 0; i < edits.size(); ++i) {
        // Index i pairs the caption, the control name from core::LinkTextBoxes(), the handler and
        // the record field, so Edits(), captions and handlers must keep the same order.
        Name(*edits[i], page, core::LinkTextBoxes()[i].control);
        const int row = 1 + static_cast<int>(i);
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), &page), row, 0);
        grid->addWidget(edits[i], row, 1);
    }
    // The card's, the adapter's and the gateway's MAC take only what can be one.
    for (QLineEdit* mac : {&Edit15, &Edit21, &Edit23}) TakeOnlyMacs(*mac);
    // The secrets are never shown.
    Edit9.setEchoMode(QLineEdit::Password);
    Edit26.setEchoMode(QLineEdit::Password);

    Name(BitBtn1, page, "BitBtn1", "查找");
    Name(Button1, page, "Button1", "登陆");
    // Rows are 1 + i, so row 5 is i = 4, the gateway MAC edit beside 查找, and row 8 is i = 7, the
    // relay password beside 登陆.
    grid->addWidget(&BitBtn1, 5, 2);
    grid->addWidget(&Button1, 8, 2);

    Name(TS_DL, page, "TS_DL");
    auto* done = new QHBoxLayout(&TS_DL);  // owned by the panel
    done->addWidget(new QLabel(QString::fromUtf8("登陆成功!"), &TS_DL));
    grid->addWidget(&TS_DL, 9, 1);
    // Stays hidden until a relay answer reports success in UDP2DataReceived.
    TS_DL.hide();

    // The serial port and baud rate are kept but not shown: only the fill and
    // the settings read change them.
    SetUpBox(ComboBox13, page, "ComboBox13", Items(core::SerialPortItems()));
    SetUpBox(ComboBox14, page, "ComboBox14", Items(core::BaudRateItems()));
    // A port's name and a rate are read by their own readers.
    ListHelpsTyping({&ComboBox13, &ComboBox14});
    serialLabel_.setParent(&page);
    serialLabel_.setText(QString::fromUtf8("串口："));
    baudLabel_.setParent(&page);
    baudLabel_.setText(QString::fromUtf8("波特率："));
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{&serialLabel_, &ComboBox13, &baudLabel_, &ComboBox14})
        hidden->hide();
    grid->setRowStretch(10, 1);

    OnChecked(RadioButton1, [this] { RadioButton1Click(); });
    OnChecked(RadioButton2, [this] { RadioButton2Click(); });
    OnChecked(RadioButton19, [this] { RadioButton19Click(); });
    const std::array<void (LinkPage::*)(), 8> handlers = {
        &LinkPage::Edit14Change, &LinkPage::Edit15Change, &LinkPage::Edit21Change,
        &LinkPage::Edit9Change,  &LinkPage::Edit23Change, &LinkPage::Edit24Change,
        &LinkPage::Edit25Change, &LinkPage::Edit26Change};
    // textEdited is emitted only for the user's edits and not for setText, so Fill showing a
    // record never stores it back.
    for (size_t i = 0; i < handlers.size(); ++i)
        QObject::connect(edits[i], &QLineEdit::textEdited, edits[i],
                         [this, handler = handlers[i]] { (this->*handler)(); });
    OnBoxChange(ComboBox13, [this] { ComboBox13Change(); });
    OnBoxChange(ComboBox14, [this] { ComboBox14Change(); });
    QObject::connect(&Button1, &QPushButton::clicked, &Button1, [this] { Button1Click(); });
    QObject::connect(&BitBtn1, &QPushButton::clicked, &BitBtn1, [this] { BitBtn1Click(); });
    relay_.Listen(this);
}

LinkPage::~LinkPage() {
    relay_.Listen(nullptr);
}

std::array<QLineEdit*, 8> LinkPage::Edits() {
    return {&Edit14, &Edit15, &Edit21, &Edit9, &Edit23, &Edit24, &Edit25, &Edit26};
}

// Relay, and any value outside the three listed, falls through to RadioButton19.
QRadioButton& LinkPage::RadioOf(core::LinkMode mode) {
    switch (mode) {
        case core::LinkMode::IP:
            return RadioButton1;
        case core::LinkMode::MAC:
            return RadioButton2;
        case core::LinkMode::Relay:
            break;
    }
    return RadioButton19;
}

void LinkPage::ShowMode(core::LinkMode mode) {
    ShowChecked(RadioOf(mode), true);
    // enabled[i] applies to Edits()[i], the same order core::LinkTextBoxes() gives.
    const std::array<bool, 8> enabled = core::LinkEnableSet(mode);
    const std::array<QLineEdit*, 8> edits = Edits();
    for (size_t i = 0; i < edits.size(); ++i) edits[i]->setEnabled(enabled[i]);
}

void LinkPage::Fill(const core::Scrn& screen) {
    const std::array<QLineEdit*, 8> edits = Edits();
    for (size_t i = 0; i < edits.size(); ++i)
        ShowText(*edits[i], screen.*core::LinkTextBoxes()[i].field);
    ShowText(ComboBox13, screen.COM);
    ShowNumber(ComboBox14, screen.BTL);
    if (const auto mode = core::LinkModeOf(screen.TS)) ShowMode(*mode);
}

// --- handlers: each stores its control's current value ---

void LinkPage::SetMode(core::LinkMode mode) {
    // The record is changed first, then the page is shown to match; since ShowMode checks the
    // radio with signals blocked, this does not trigger another click.
    EditScreen(*this, [&](core::Scrn& s) { core::SetLinkMode(s, mode); });
    ShowMode(mode);
}

void LinkPage::RadioButton1Click() {
    SetMode(core::LinkMode::IP);
}

void LinkPage::RadioButton2Click() {
    SetMode(core::LinkMode::MAC);
}

void LinkPage::RadioButton19Click() {
    SetMode(core::LinkMode::Relay);
}

void LinkPage::Edit14Change() {
    StoreText(*this, Edit14, &core::Scrn::IP);
}
void LinkPage::Edit15Change() {
    StoreText(*this, Edit15, &core::Scrn::BD);
}
void LinkPage::Edit21Change() {
    StoreText(*this, Edit21, &core::Scrn::BDMAC);
}
void LinkPage::Edit9Change() {
    StoreText(*this, Edit9, &core::Scrn::TSMM);
}
void LinkPage::Edit23Change() {
    StoreText(*this, Edit23, &core::Scrn::WGMAC);
}
void LinkPage::Edit24Change() {
    StoreText(*this, Edit24, &core::Scrn::DNS);
}
void LinkPage::Edit25Change() {
    StoreText(*this, Edit25, &core::Scrn::USER);
}
void LinkPage::Edit26Change() {
    StoreText(*this, Edit26, &core::Scrn::USER_MM);
}

void LinkPage::ComboBox13Change() {
    StoreText(*this, ComboBox13, &core::Scrn::COM);
}

void LinkPage::ComboBox14Change() {
    StoreNumber(*this, ComboBox14, core::BaudRateBox().field);
}

// Setting the key to 0 discards the keystroke.
void LinkPage::Edit23KeyPress(char16_t& key) {
    if (!border::SizeKeyPasses(key)) key = 0;
}

// --- the relay ---

void LinkPage::Button1Click() {
    // The login acts on the current screen, so the selection is made current before the relay
    // starts; a refusal is shown and no login runs.
    Document().TakeCurrentScreenFromSelection();
    if (const auto refusal = relay_.StartLogin()) platform::ShowMessage(refusal->message);
}

void LinkPage::UDP2DataReceived(const cardlink::RelayOutcome& outcome) {
    // The panel follows every answer, so a failed login hides an earlier success.
    TS_DL.setVisible(outcome.ok);
    if (outcome.ok) return;
    // The unattended mode has nobody to close a box; its frame link reports
    // the missing answer itself.
    if (!core::UnattendedMode) platform::ShowMessage(outcome.message);
}

void LinkPage::BitBtn1Click() {
    const cardlink::NetworkProbeResult found = cardlink::ProbeNetwork(networkProbeFiles);
    // Nothing found: the edit keeps its text. What is found is stored as the
    // edit's own handler stores a typed text.
    if (found.gatewayMac) {
        // The edit's signals are blocked while the found text is set; the handler is then called
        // directly so the value reaches the record exactly once.
        const QSignalBlocker quiet(&Edit23);
        Edit23.setText(QString::fromStdString(*found.gatewayMac));
        Edit23Change();
    }
    // Each result is applied on its own: a found DNS server is stored even when no gateway MAC was
    // found.
    if (found.dnsServer) {
        const QSignalBlocker quiet(&Edit24);
        Edit24.setText(QString::fromStdString(*found.dnsServer));
        Edit24Change();
    }
}

}  // namespace ui
