// Card commands of the main window and the tree's own handlers. Each card
// command takes its screen in the GUI thread, runs its exchange on the card
// command worker (so the window keeps painting) and brings the outcome back to
// the screen it started on, which the selection may have left meanwhile.

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStatusBar>

#include "compile/globals.h"
#include "link/card_discovery.h"
#include "link/card_time.h"
#include "link/maintenance_exchange.h"
#include "link/settings_exchange.h"
#include "platform/dialogs.h"
#include "render/effect_lists.h"
#include "ui/tform1.h"
#include "ui/tree_colours.h"

namespace ui {

namespace {

using cardlink::CardCommandResult;
using cardlink::CardCommandRunner;

// The exchange of one command over the link opened for it.
using Exchange =
    std::function<CardCommandResult(cardlink::FrameLink&, cardlink::CommandFrame&,
                                    uint8_t& connected, const CardCommandRunner::Post&)>;

bool IsEnabled(const QObject* control) {
    if (const auto* widget = qobject_cast<const QWidget*>(control)) return widget->isEnabled();
    if (const auto* action = qobject_cast<const QAction*>(control)) return action->isEnabled();
    return true;
}

void SetEnabled(QObject* control, bool enabled) {
    if (auto* widget = qobject_cast<QWidget*>(control)) widget->setEnabled(enabled);
    if (auto* action = qobject_cast<QAction*>(control)) action->setEnabled(enabled);
}

template <class Widget>
void SetText(TForm1& form, const char* name, const std::string& text) {
    if (auto* widget = form.findChild<Widget*>(name)) {
        const QSignalBlocker blocker(widget);
        widget->setText(QString::fromStdString(text));
    }
}

// The screen a command acts on: the selection's screen, the first node
// selected (as a click would) when none is; null for an empty tree.
core::DocumentNode* CommandScreen(TForm1& form) {
    core::ProjectDocument& document = form.document;
    if (document.Empty()) return nullptr;
    if (document.Selected() == nullptr) {
        document.Select(&document.Screen(0));
        form.PanelUpdate();
    }
    document.TakeCurrentScreenFromSelection();
    return document.CurrentScreenNode();
}

// Whether the screen pages show this screen node now.
bool Shown(TForm1& form, const core::DocumentNode* screenNode) {
    const core::DocumentNode* selected = form.document.Selected();
    return selected != nullptr && selected->Level() == core::NodeLevel::Screen &&
           selected == screenNode;
}

int ScreenIndex(const core::ProjectDocument& document, const core::DocumentNode& screenNode) {
    for (size_t i = 0; i < document.ScreenCount(); ++i)
        if (&document.Screen(i) == &screenNode) return static_cast<int>(i);
    return 0;
}

// The screen's runtime flag of a connected card, as the exchange left it.
void StoreConnected(core::ProjectDocument& document, core::DocumentNode& node, uint8_t connected) {
    document.Edit(node, 0,
                  [connected](core::DocumentNode& n) { n.Screen()->connected = connected; });
}

// The item effect lists take the list the screen's mode and model offer; the
// texts the boxes show stay.
void RefreshEffectLists(TForm1& form, const core::Scrn& screen) {
    const render::EffectList list = render::ChooseEffectList(screen.MS, screen.Type);
    for (QComboBox* box : {&form.ComboBox4, &form.ComboBox18}) {
        const QSignalBlocker blocker(box);
        const QString shown = box->currentText();
        box->clear();
        for (const std::string_view name : list)
            box->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        box->setEditText(shown);
    }
}

// Runs `job` on the worker with the starting control disabled and, when asked,
// the progress bar shown; `done` hears the outcome in the GUI thread. A link
// already in use refuses the command with a message.
void Launch(TForm1& form, QObject* control, bool progress, CardCommandRunner::Job job,
            std::function<void(const CardCommandResult&)> done) {
    QPointer<QProgressBar> bar = progress ? form.findChild<QProgressBar*>("ProgressBar1") : nullptr;
    QPointer<QObject> starter = control;
    const bool wasEnabled = IsEnabled(control);
    const bool started = form.cardRunner.Start(
        std::move(job), [bar, starter, wasEnabled, done = std::move(done)](const auto& result) {
            if (bar) bar->hide();
            if (starter) SetEnabled(starter, wasEnabled);
            done(result);
        });
    if (!started) {
        platform::ShowMessage(cardlink::kLinkBusy);
        return;
    }
    if (control != nullptr) SetEnabled(control, false);
    if (bar) {
        bar->setValue(0);
        bar->show();
    }
}

// A command of one exchange with the screen's bound card (or, `broadcast`,
// with every card behind its adapter): the binding checked, the link opened on
// the worker, the exchange run, the card's connected flag kept and the
// exchange's closing message shown.
void RunCardExchange(TForm1& form, QObject* control, cardlink::RawExchange kind, bool broadcast,
                     Exchange exchange) {
    core::DocumentNode* node = CommandScreen(form);
    if (node == nullptr) return;
    const core::Scrn screen = *node->Screen();
    if (screen.BD.empty()) {
        platform::ShowMessage(cardlink::kNoCardBound);
        return;
    }
    auto connected = std::make_shared<uint8_t>(screen.connected);
    const CardLinks links = form.cardLinks;
    auto job = [links, screen, kind, broadcast, exchange = std::move(exchange),
                connected](const CardCommandRunner::Post& post) -> CardCommandResult {
        compile::SenderHandoff = 0;
        cardlink::CardCommandLink opened = links.open(screen, kind, broadcast);
        if (!opened.link) return {false, opened.error, ""};
        cardlink::CommandFrame frame;
        frame.SetAddresses(opened.card, opened.local);
        return exchange(*opened.link, frame, *connected, post);
    };
    core::ProjectDocument& document = form.document;
    const core::NodeId id = node->Id();
    Launch(form, control, false, std::move(job),
           [&document, id, connected](const CardCommandResult& result) {
               if (core::DocumentNode* started = document.Find(id))
                   StoreConnected(document, *started, *connected);
               if (!result.message.empty()) platform::ShowMessage(result.message);
           });
}

void RunMaintenanceCommand(TForm1& form, QObject* control, cardlink::MaintenanceCommand command) {
    using cardlink::MaintenanceCommand;
    const bool timed =
        command == MaintenanceCommand::MacWrite || command == MaintenanceCommand::Uart;
    const auto now = form.cardLinks.now;
    RunCardExchange(
        form, control,
        timed ? cardlink::RawExchange::TimedMaintenance : cardlink::RawExchange::PolledMaintenance,
        false,
        [command, now](cardlink::FrameLink& link, cardlink::CommandFrame& frame, uint8_t& connected,
                       const CardCommandRunner::Post& post) {
            // UART使能 tells its success before the disconnect goes out.
            const auto show = [post](const std::string& text) {
                post([text] { platform::ShowMessage(text); });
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

void TForm1::WireCards() {
    ReplyList(*this);

    InstallCommand("Button3", [this] { Button3Click(); });
    // The send looks for the card of an unbound raw-Ethernet screen itself and
    // needs the answer before it goes on, so it waits for the search.
    delivery.findCard = [this](core::DocumentNode&) {
        Button3Click();
        cardRunner.Wait();
        QCoreApplication::sendPostedEvents();
    };
    InstallCommand("Button23", [this] { Button23Click(); });
    // 加载设置 and 测试单元板 stay as the settings password leaves them.
    InstallCommand("Button24", [this] { Button24Click(); });
    QObject::connect(menu.N37, &QAction::triggered, this, [this] { N37Click(); });
    if (auto* cards = findChild<QComboBox*>("ComboBox52"))
        QObject::connect(cards, &QComboBox::textActivated, this, [this] { ComboBox52Change(); });
    MainMenu::Install(menu.ToolButton1, [this] { ToolButton1Click(); });
    MainMenu::Install(menu.N39, [this] { N39Click(); });
    MainMenu::Install(menu.N36, [this] { N36Click(); });
    MainMenu::Install(menu.MAC1, [this] { MAC1Click(); });
    MainMenu::Install(menu.UART1, [this] { UART1Click(); });
    MainMenu::Install(menu.N38, [this] { N38Click(); });
    MainMenu::Install(menu.N16Mb1, [this] { N16Mb1Click(); });
    MainMenu::Install(menu.N33, [this] { N33Click(); });

    // The tree's key releases run the hub, whatever the key.
    tree.keyReleased = [this] { PanelUpdate(); };
    if (auto* list = findChild<QAbstractItemView*>("TreeView2")) PaintSelectionColours(*list);
}

// --- finding and binding a card ---

void TForm1::Button3Click() {
    core::DocumentNode* node = CommandScreen(*this);
    if (node == nullptr) return;
    ReplyList(*this).clear();
    auto lines = std::make_shared<std::vector<std::string>>();
    const CardLinks links = cardLinks;
    QPointer<QProgressBar> bar = findChild<QProgressBar*>("ProgressBar1");
    auto job = [links, lines, bar](const CardCommandRunner::Post& post) -> CardCommandResult {
        for (cardlink::CardCommandLink& opened : links.openForDiscovery()) {
            cardlink::CommandFrame frame;
            frame.SetAddresses(cardlink::kBroadcastMac, opened.local);
            const auto progress = [post, bar](int cycles) {
                post([bar, cycles] {
                    if (bar) bar->setValue(cycles);
                });
            };
            for (const auto& reply : cardlink::BroadcastFindCards(
                     *opened.link, frame, cardlink::kDiscoveryCycles, progress))
                lines->push_back(cardlink::ReplyLine(reply.bytes));
        }
        return {!lines->empty(), "", ""};
    };
    const core::NodeId id = node->Id();
    Launch(*this, findChild<QWidget*>("Button3"), true, std::move(job),
           [this, id, lines](const CardCommandResult&) {
               const std::vector<std::string> unique = cardlink::RemoveRepeatedCards(*lines);
               for (const std::string& line : unique)
                   ReplyList(*this).appendPlainText(QString::fromStdString(line));
               const cardlink::DiscoveryOutcome outcome = cardlink::OutcomeOf(unique);
               core::DocumentNode* started = document.Find(id);
               if (!outcome.boundLine.empty() && started != nullptr) {
                   const std::string card = cardlink::CardMacOfLine(outcome.boundLine);
                   const std::string local = cardlink::LocalMacOfLine(outcome.boundLine);
                   document.Edit(*started, core::fields::kSettings, [&](core::DocumentNode& n) {
                       n.Screen()->BD = card;
                       n.Screen()->MAC = card;
                       n.Screen()->BDMAC = local;
                   });
                   if (Shown(*this, started)) {
                       SetText<QLineEdit>(*this, "Edit22", card);
                       SetText<QLineEdit>(*this, "Edit21", local);
                       SetText<QLineEdit>(*this, "Edit15", card);
                   }
               }
               if (auto* cards = findChild<QComboBox*>("ComboBox52")) {
                   const QSignalBlocker blocker(cards);
                   cards->clear();
                   for (const std::string& item : outcome.items)
                       cards->addItem(QString::fromStdString(item));
                   // The list's text tells the outcome; no item is chosen by it.
                   cards->setCurrentIndex(-1);
                   if (cards->isEditable())
                       cards->setEditText(QString::fromStdString(outcome.text));
                   else
                       cards->setPlaceholderText(QString::fromStdString(outcome.text));
               }
               // Seen from every page: the outcome and the card bound.
               std::string said = outcome.text;
               if (!outcome.boundLine.empty())
                   said += " " + cardlink::CardMacOfLine(outcome.boundLine);
               statusBar()->showMessage(QString::fromStdString(said));
           });
}

void TForm1::ComboBox52Change() {
    auto* cards = findChild<QComboBox*>("ComboBox52");
    if (cards == nullptr || cards->currentIndex() < 0) return;
    core::DocumentNode* node = document.CurrentScreenNode();
    if (node == nullptr && document.Selected() != nullptr)
        node = &document.Selected()->ScreenNode();
    if (node == nullptr) return;
    const std::string card = cards->currentText().toStdString();
    std::string local;
    for (const QString& line : ReplyList(*this).toPlainText().split('\n'))
        if (cardlink::CardMacOfLine(line.toStdString()) == card)
            local = cardlink::LocalMacOfLine(line.toStdString());
    document.Edit(*node, core::fields::kSettings, [&](core::DocumentNode& n) {
        n.Screen()->BD = card;
        if (!local.empty()) n.Screen()->BDMAC = local;
    });
    SetText<QLineEdit>(*this, "Edit22", card);
    if (!local.empty()) SetText<QLineEdit>(*this, "Edit21", local);
}

// --- the settings block ---

void TForm1::Button23Click() {
    core::DocumentNode* node = CommandScreen(*this);
    if (node == nullptr) return;
    const core::Scrn screen = *node->Screen();
    if (screen.BD.empty()) {
        platform::ShowMessage(cardlink::kNoCardBound);
        return;
    }
    auto connected = std::make_shared<uint8_t>(screen.connected);
    auto block = std::make_shared<std::optional<cardlink::SettingsBlock>>();
    const CardLinks links = cardLinks;
    auto job = [links, screen, connected, block](const auto&) -> CardCommandResult {
        compile::SenderHandoff = 0;
        cardlink::CardCommandLink opened =
            links.open(screen, cardlink::RawExchange::Settings, false);
        if (!opened.link) return {false, opened.error, ""};
        cardlink::CommandFrame frame;
        frame.SetAddresses(opened.card, opened.local);
        cardlink::SettingsReadResult read =
            cardlink::ReadCardSettingsBlock(*opened.link, frame, *connected);
        *block = read.block;
        return read.command;
    };
    const core::NodeId id = node->Id();
    Launch(*this, findChild<QWidget*>("Button23"), true, std::move(job),
           [this, id, connected, block](const CardCommandResult& result) {
               core::DocumentNode* started = document.Find(id);
               if (started == nullptr) return;
               StoreConnected(document, *started, *connected);
               const bool shown = Shown(*this, started);
               if (block->has_value()) {
                   const encode::CardSettings settings = encode::DecodeCardSettings(**block);
                   if (shown && hooks.showReadSettings) {
                       hooks.showReadSettings(settings);
                       // The storage size has no page handler: it is kept here.
                       document.Edit(*started, core::fields::kSettings, [&](core::DocumentNode& n) {
                           n.Screen()->sd_size = settings.sd_size;
                       });
                   } else {
                       document.Edit(*started, core::fields::kAll, [&](core::DocumentNode& n) {
                           encode::ApplyCardSettings(settings, *n.Screen());
                       });
                       if (shown) PanelUpdate();
                   }
                   if (shown) SetText<QLabel>(*this, "Label73", settings.sd_size + "KB");
               }
               if (shown) RefreshEffectLists(*this, *started->Screen());
               if (!result.message.empty()) platform::ShowMessage(result.message);
           });
}

void TForm1::Button24Click() {
    core::DocumentNode* node = CommandScreen(*this);
    if (node == nullptr) return;
    const core::Scrn& screen = *node->Screen();
    if (screen.BD.empty()) {
        platform::ShowMessage(cardlink::kNoCardBound);
        return;
    }
    // The block is built first: an address that is no number stops the
    // command before anything goes to the card.
    const encode::CardSettingsResult built = encode::EncodeCardSettings(
        screen, encode::OfflineDataFileSize(ScreenIndex(document, *node)));
    if (!built.block) {
        platform::ShowMessage(built.error);
        return;
    }
    const cardlink::SettingsBlock block = *built.block;
    RunCardExchange(*this, findChild<QWidget*>("Button24"), cardlink::RawExchange::Settings, false,
                    [block](cardlink::FrameLink& link, cardlink::CommandFrame& frame,
                            uint8_t& connected, const auto&) {
                        return cardlink::WriteCardSettingsBlock(link, frame, connected, block);
                    });
}

// --- clock and maintenance ---

void TForm1::ToolButton1Click() {
    const auto now = cardLinks.now;
    RunCardExchange(*this, menu.ToolButton1, cardlink::RawExchange::Clock, false,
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
    RunCardExchange(*this, menu.N36, cardlink::RawExchange::Clock, true,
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
