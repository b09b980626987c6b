// Card commands of the main window's menu and the tree's own handlers. Each
// card command runs as card_command_launch.h describes; the card buttons of
// the screen pages run theirs on the same worker.

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "link/card_discovery.h"
#include "link/card_time.h"
#include "link/maintenance_exchange.h"
#include "platform/dialogs.h"
#include "ui/card_command_launch.h"
#include "ui/tform1.h"
#include "ui/tree_colours.h"

namespace ui {

namespace {

template <class Widget>
void SetText(TForm1& form, const char* name, const std::string& text) {
    if (auto* widget = form.findChild<Widget*>(name)) {
        const QSignalBlocker blocker(widget);
        widget->setText(QString::fromStdString(text));
    }
}

// The tools every card command of the window works with.
CardCommandTools Tools(TForm1& form) {
    return {form.document, form.cardRunner, form.cardLinks};
}

void RunMaintenanceCommand(TForm1& form, QObject* control, cardlink::MaintenanceCommand command) {
    using cardlink::MaintenanceCommand;
    const bool timed =
        command == MaintenanceCommand::MacWrite || command == MaintenanceCommand::Uart;
    const auto now = form.cardLinks.now;
    RunCardExchange(
        Tools(form), control,
        timed ? cardlink::RawExchange::TimedMaintenance : cardlink::RawExchange::PolledMaintenance,
        false,
        [command, now](cardlink::FrameLink& link, cardlink::CommandFrame& frame, uint8_t& connected,
                       const cardlink::CardCommandRunner::Post& post) {
            // UART使能 tells its success before the disconnect goes out.
            const auto show = [post](const std::string& text) {
                post([text] { platform::ShowNotice(text); });
            };
            return cardlink::RunMaintenance(link, frame, connected, command,
                                            cardlink::LocalTimeOf(now()), show);
        });
}

// `Memo3`, the form's hidden memo that lists the replies of the last card
// search (one line a card), made here when the form has none yet.
QPlainTextEdit& ReplyList(TForm1& form) {
    if (auto* memo = form.findChild<QPlainTextEdit*>("Memo3", Qt::FindDirectChildrenOnly))
        return *memo;
    auto* memo = new QPlainTextEdit(&form);  // owned by the form; kept out of sight
    memo->setObjectName("Memo3");
    memo->hide();
    return *memo;
}

}  // namespace

// The send looks for the card of an unbound raw-Ethernet screen itself and
// needs the answer before it goes on, so it waits for the search.
void TForm1::FindCard(core::DocumentNode&) {
    settingsPages->Button3Click();
    cardRunner.Wait();
    QCoreApplication::sendPostedEvents();
}

void TForm1::WireCards() {
    ReplyList(*this);

    // 测试单元板 stays as the settings password leaves it.
    QObject::connect(menu.N37, &QAction::triggered, this, [this] { N37Click(); });
    MainMenu::Install(menu.ToolButton1, [this] { ToolButton1Click(); });
    MainMenu::Install(menu.N39, [this] { N39Click(); });
    MainMenu::Install(menu.N36, [this] { N36Click(); });
    MainMenu::Install(menu.MAC1, [this] { MAC1Click(); });
    MainMenu::Install(menu.UART1, [this] { UART1Click(); });
    MainMenu::Install(menu.N38, [this] { N38Click(); });
    MainMenu::Install(menu.N16Mb1, [this] { N16Mb1Click(); });
    MainMenu::Install(menu.N33, [this] { N33Click(); });

    // The tree's key releases run the hub, whatever the key.
    QObject::connect(&tree, &ProjectTreePanel::keyReleased, this, [this] { PanelUpdate(); });
    if (auto* list = findChild<QAbstractItemView*>("TreeView2")) PaintSelectionColours(*list);
}

// --- clock and maintenance ---

void TForm1::ToolButton1Click() {
    const auto now = cardLinks.now;
    RunCardExchange(Tools(*this), menu.ToolButton1, cardlink::RawExchange::Clock, false,
                    [now](cardlink::FrameLink& link, cardlink::CommandFrame& frame,
                          uint8_t& connected, const auto&) {
                        return cardlink::CalibrateClock(link, frame, connected,
                                                        cardlink::LocalTimeOf(now()));
                    });
}

void TForm1::N39Click() {
    ToolButton1Click();
}

void TForm1::N36Click() {
    const auto now = cardLinks.now;
    const auto sleep = cardLinks.sleep;
    RunCardExchange(Tools(*this), menu.N36, cardlink::RawExchange::Clock, true,
                    [now, sleep](cardlink::FrameLink& link, cardlink::CommandFrame& frame,
                                 uint8_t& connected, const auto&) {
                        return cardlink::CalibrateAllClocks(link, frame, connected,
                                                            cardlink::LocalTimeOf(now()), sleep);
                    });
}

void TForm1::MAC1Click() {
    RunMaintenanceCommand(*this, menu.MAC1, cardlink::MaintenanceCommand::MacWrite);
}

void TForm1::UART1Click() {
    RunMaintenanceCommand(*this, menu.UART1, cardlink::MaintenanceCommand::Uart);
}

void TForm1::N37Click() {
    RunMaintenanceCommand(*this, menu.N37, cardlink::MaintenanceCommand::TestOn);
}

void TForm1::N38Click() {
    RunMaintenanceCommand(*this, menu.N38, cardlink::MaintenanceCommand::TestOff);
}

void TForm1::N16Mb1Click() {
    RunMaintenanceCommand(*this, menu.N16Mb1, cardlink::MaintenanceCommand::MemoryTest);
}

void TForm1::N33Click() {
    RunMaintenanceCommand(*this, menu.N33, cardlink::MaintenanceCommand::Version);
}

}  // namespace ui
