/*
 * Builds the card row under the notebook: three buttons (寻找控制卡, 读取设置, 加载设置) and a progress bar. It
 * also binds the frame-rate, brightness, link and power pages to notebook pages 2 to 5 and keeps
 * the pages locked behind the settings password. Each button picks a screen node, hands a job to
 * the runner with LaunchCardCommand or RunCardExchange, and finishes in a callback. The search
 * fills the reply log and the card list and may bind a card. The read decodes a settings block
 * into the screen through the document. The load encodes the screen into a block and writes it to
 * the card. Callbacks find the screen again by id, so a node removed during the command gets
 * nothing stored.
 */
#include "ui/screen_settings_pages.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSignalBlocker>
#include <QStatusBar>
#include <algorithm>

#include "compile/globals.h"
#include "encode/card_settings_read.h"
#include "link/card_discovery.h"
#include "link/settings_exchange.h"
#include "platform/dialogs.h"
#include "ui/screen_page_controls.h"

namespace ui {

namespace {

using cardlink::CardCommandResult;
using cardlink::CardCommandRunner;

// Finds the node among the document's screens by address, not by value; a node that is not found
// gives 0, the first screen's index.
int ScreenIndex(const core::ProjectDocument& document, const core::DocumentNode& screenNode) {
    for (size_t i = 0; i < document.ScreenCount(); ++i)
        if (&document.Screen(i) == &screenNode) return static_cast<int>(i);
    return 0;
}

// The card list after a search: its items, none chosen, and the outcome as
// the list's placeholder, which is shown and never taken as a card.
void ShowSearchOutcome(QComboBox& cards, const cardlink::DiscoveryOutcome& outcome) {
    // Signals are blocked so clearing the list and resetting the index do not run ComboBox52Change
    // and bind a card.
    const QSignalBlocker blocker(&cards);
    cards.clear();
    for (const std::string& item : outcome.items) cards.addItem(QString::fromStdString(item));
    // Index -1 leaves no item chosen, so the placeholder shows the outcome text; ComboBox52Change
    // returns early on an index below 0, so this text is never bound.
    cards.setCurrentIndex(-1);
    cards.setPlaceholderText(QString::fromStdString(outcome.text));
}

}  // namespace

// Notebook pages 2 to 5 host the frame-rate, brightness, link and power pages; the row's buttons
// and bar are children of cardRow, which is a child of xsp.
ScreenSettingsPages::ScreenSettingsPages(QWidget& xsp, ScreenPages& pages,
                                         const CardCommandTools& tools, RelaySession& relay,
                                         QPlainTextEdit& replies)
    : frameRate(*pages.Page(2), tools.document),
      brightness(*pages.Page(3), tools.document),
      link(*pages.Page(4), tools.document, relay),
      power(*pages.Page(5), tools.document),
      cardRow(&xsp),
      Button3(&cardRow),
      Button23(&cardRow),
      Button24(&cardRow),
      ProgressBar1(&cardRow),
      password(xsp, pages.TabbedNotebook2, Button3, Button23),
      basic_(pages),
      tools_(tools),
      replies_(replies) {
    cardRow.setObjectName("CardButtons");
    auto* row = new QHBoxLayout(&cardRow);  // owned by the row
    row->setContentsMargins(0, 0, 0, 0);
    // Each tuple gives a button its object name and caption; the loop also adds the buttons to the
    // row in this order, left to right.
    for (auto [button, name, caption] : {std::tuple{&Button3, "Button3", "寻找控制卡"},
                                         std::tuple{&Button23, "Button23", "读取设置"},
                                         std::tuple{&Button24, "Button24", "加载设置"}}) {
        button->setObjectName(name);
        button->setText(QString::fromUtf8(caption));
        row->addWidget(button);
    }
    // Starts disabled; the password gate set up below decides from then on whether it is enabled.
    Button24.setEnabled(false);
    ProgressBar1.setObjectName("ProgressBar1");
    // The search's progress callback puts its cycle count into the bar, so the range is 0 to 50.
    ProgressBar1.setRange(0, 50);
    ProgressBar1.hide();
    row->addWidget(&ProgressBar1, 1);
    // The row is placed only when xsp's layout is a box layout; otherwise cardRow stays a child of
    // xsp without a layout slot.
    if (auto* column = qobject_cast<QBoxLayout*>(xsp.layout())) column->addWidget(&cardRow);
    // The password panel covers the first page down to Edit22 and is raised above the page's own
    // controls so it stays on top.
    password.CoverDownTo(pages.Edit22);
    password.Panel15.raise();
    LockWhatTheCodeOpens(pages);

    QObject::connect(&Button3, &QPushButton::clicked, &Button3, [this] { Button3Click(); });
    QObject::connect(&Button23, &QPushButton::clicked, &Button23, [this] { Button23Click(); });
    QObject::connect(&Button24, &QPushButton::clicked, &Button24, [this] { Button24Click(); });
    // 加载设置 stays as the settings password leaves it.
    password.gate.Guard(&Button24,
                        [this] { return core::LockStateOf(password.access).settingsWrite; });
}

void ScreenSettingsPages::LockWhatTheCodeOpens(ScreenPages& pages) {
    // The pages the panel covers whole: the keyboard reaches them too (the
    // tab keys, a page switched by keys), so covering them is not enough.
    for (int i = 1; i < pages.TabbedNotebook2.count(); ++i) password.KeepLocked(*pages.Page(i));
    // On the first page every control but the bound card and the card list,
    // the wiring presets below the panel included.
    const QWidget* usable[] = {&pages.Edit22, &pages.ComboBox52};
    // Only direct children of page 0 are looked at; Edit22, ComboBox52 and any QLabel are left
    // unlocked, and every other control is locked.
    for (QWidget* control : pages.Page(0)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (std::ranges::find(usable, control) != std::end(usable)) continue;
        if (qobject_cast<QLabel*>(control) != nullptr) continue;  // shown, never used
        password.KeepLocked(*control);
    }
}

// Each page is bound before it is filled, so that its later writes go to this screen; Fill then
// shows the record's current values.
void ScreenSettingsPages::Bind(core::DocumentNode& screenNode) {
    const core::Scrn& screen = *screenNode.Screen();
    for (NodeBinding* page :
         std::initializer_list<NodeBinding*>{&frameRate, &brightness, &link, &power})
        page->Bind(screenNode);
    frameRate.Fill(screen);
    brightness.Fill(screen);
    link.Fill(screen);
    power.Fill(screen);
}

// --- finding and binding a card ---

void ScreenSettingsPages::Button3Click() {
    // Without a screen from CommandScreen no search runs; otherwise the reply log is emptied
    // before any new reply arrives.
    core::DocumentNode* node = CommandScreen(tools_.document);
    if (node == nullptr) return;
    replies_.clear();
    // Shared by the job and the callback: the job appends one line per reply, and the callback
    // reads the lines after the job ends.
    auto lines = std::make_shared<std::vector<std::string>>();
    const CardLinks links = tools_.links;
    // The QPointer turns null if the bar is deleted, so a progress post that arrives late sets
    // nothing.
    QPointer<QProgressBar> bar = &ProgressBar1;
    auto job = [links, lines, bar](const CardCommandRunner::Post& post) -> CardCommandResult {
        for (cardlink::CardCommandLink& opened : links.openForDiscovery()) {
            cardlink::CommandFrame frame;
            // Each opened link broadcasts to every card with its own local address as the sender,
            // so the replies come back to that link.
            frame.SetAddresses(cardlink::kBroadcastMac, opened.local);
            // Progress reaches the bar through post, not directly from the job; the cycle count is
            // captured by value.
            const auto progress = [post, bar](int cycles) {
                post([bar, cycles] {
                    if (bar) bar->setValue(cycles);
                });
            };
            for (const auto& reply : cardlink::BroadcastFindCards(
                     *opened.link, frame, cardlink::kDiscoveryCycles, progress))
                lines->push_back(cardlink::ReplyLine(reply.bytes));
        }
        // Success means at least one reply line arrived; both message texts are empty, so nothing
        // is shown for the outcome.
        return {!lines->empty(), "", ""};
    };
    // The callback finds the node again by this id. If it is gone, no card is bound, but the log,
    // the list and the status bar still update.
    const core::NodeId id = node->Id();
    LaunchCardCommand(
        tools_.runner, &Button3, &ProgressBar1, std::move(job),
        [this, id, lines](const CardCommandResult&) {
            // Repeated cards are removed before logging, so the reply log, which ComboBox52Change
            // scans for local addresses, has one line per card.
            const std::vector<std::string> unique = cardlink::RemoveRepeatedCards(*lines);
            for (const std::string& line : unique)
                replies_.appendPlainText(QString::fromStdString(line));
            const cardlink::DiscoveryOutcome outcome = cardlink::OutcomeOf(unique);
            core::ProjectDocument& document = tools_.document;
            core::DocumentNode* started = document.Find(id);
            // A card is bound only when OutcomeOf picked a line. BD and MAC both get the card's
            // address, and BDMAC gets the local address of the line.
            if (!outcome.boundLine.empty() && started != nullptr) {
                const std::string card = cardlink::CardMacOfLine(outcome.boundLine);
                const std::string local = cardlink::LocalMacOfLine(outcome.boundLine);
                document.Edit(*started, core::fields::kSettings, [&](core::DocumentNode& n) {
                    n.Screen()->BD = card;
                    n.Screen()->MAC = card;
                    n.Screen()->BDMAC = local;
                });
            }
            ShowSearchOutcome(basic_.ComboBox52, outcome);
            // Seen from every page: the outcome and the card bound.
            std::string said = outcome.text;
            // The status bar shows the outcome text, followed by the bound card's address when one
            // was bound.
            if (!outcome.boundLine.empty())
                said += " " + cardlink::CardMacOfLine(outcome.boundLine);
            if (auto* window = qobject_cast<QMainWindow*>(Button3.window()))
                window->statusBar()->showMessage(QString::fromStdString(said));
        });
}

// --- the settings block ---

void ScreenSettingsPages::Button23Click() {
    // BoundCommandScreen gives the screen whose card is read; without one the click does nothing.
    core::DocumentNode* node = BoundCommandScreen(tools_.document);
    if (node == nullptr) return;
    // The screen's connected flag is copied into shared storage; the exchange works on it, and the
    // callback stores it back through StoreConnected.
    auto connected = std::make_shared<uint8_t>(node->Screen()->connected);
    auto block = std::make_shared<std::optional<cardlink::SettingsBlock>>();
    // Keeps the decoded block for the callback; answer.command goes back to the exchange as the
    // command's own result.
    const auto read = [block](cardlink::FrameLink& link, cardlink::CommandFrame& frame,
                              uint8_t& flag, const auto&) {
        cardlink::SettingsReadResult answer = cardlink::ReadCardSettingsBlock(link, frame, flag);
        *block = answer.block;
        return answer.command;
    };
    auto job = ExchangeJob(tools_.links, *node->Screen(), cardlink::RawExchange::Settings, false,
                           read, connected);
    const core::NodeId id = node->Id();
    LaunchCardCommand(
        tools_.runner, &Button23, &ProgressBar1, std::move(job),
        [this, id, connected, block](const CardCommandResult& result) {
            core::ProjectDocument& document = tools_.document;
            core::DocumentNode* started = document.Find(id);
            // The screen was removed while the read ran, so neither the flag nor the settings are
            // stored.
            if (started == nullptr) return;
            StoreConnected(document, *started, *connected);
            if (block->has_value()) {
                const encode::CardSettings settings = encode::DecodeCardSettings(**block);
                // When the pages show this screen, the read goes through ShowReadSettings so that
                // refused values are reported; otherwise ApplyCardSettings writes the record
                // through the document.
                if (ShowsScreen(document, started))
                    ShowReadSettings(*started, settings);
                else
                    document.Edit(*started, core::fields::kAll, [&](core::DocumentNode& n) {
                        encode::ApplyCardSettings(settings, *n.Screen());
                    });
            }
            // Shows the command's outcome only when it carries a message.
            if (!result.message.empty()) platform::ShowOutcome(result.ok, result.message);
        });
}

void ScreenSettingsPages::ShowReadSettings(core::DocumentNode& screenNode,
                                           const encode::CardSettings& settings) {
    core::ProjectDocument& document = tools_.document;
    std::vector<std::string> refused;
    // All fields are flagged, so every listener sees the read; StoreReadSettings returns one
    // message for each value it did not store.
    document.Edit(screenNode, core::fields::kAll, [&](core::DocumentNode& n) {
        refused = encode::StoreReadSettings(settings, *n.Screen());
    });
    // The pages, the preview, the effect lists and the format warning hear
    // the read from the document.
    for (const std::string& message : refused) platform::ShowMessage(message);
}

void ScreenSettingsPages::Button24Click() {
    core::ProjectDocument& document = tools_.document;
    core::DocumentNode* node = BoundCommandScreen(document);
    if (node == nullptr) return;
    const core::Scrn& screen = *node->Screen();
    // The block is built first: an address that is no number stops the
    // command before anything goes to the card.
    const auto built = encode::EncodeCardSettings(
        screen, encode::OfflineDataFileSize(ScreenIndex(document, *node)));
    if (!built.ok()) {
        platform::ShowMessage(built.failure().message);
        return;
    }
    const cardlink::SettingsBlock block = built.value();
    // The prebuilt block is captured by value, so the job writes exactly what was encoded here,
    // whatever the record becomes meanwhile.
    RunCardExchange(tools_, &Button24, cardlink::RawExchange::Settings, false,
                    [block](cardlink::FrameLink& link, cardlink::CommandFrame& frame,
                            uint8_t& connected, const auto&) {
                        return cardlink::WriteCardSettingsBlock(link, frame, connected, block);
                    });
}

}  // namespace ui
