/*
 * Starts card commands from the GUI thread and brings their outcome back there. CommandScreen and
 * BoundCommandScreen pick the screen a command acts on. ExchangeJob packs the opening of a link
 * and one exchange into a job for the runner's worker. LaunchCardCommand starts that job with the
 * starting control disabled. RunCardExchange joins these steps, sharing the screen's connected
 * flag between the job and the completion through a shared_ptr.
 */
#include "ui/card_command_launch.h"

#include <QAction>
#include <QPointer>
#include <QWidget>

#include "compile/globals.h"
#include "core/mac_text.h"
#include "platform/dialogs.h"

namespace ui {

namespace {

using cardlink::CardCommandResult;
using cardlink::CardCommandRunner;

// Anything that is neither a widget nor an action counts as enabled, and SetEnabled leaves it
// alone.
bool IsEnabled(const QObject* control) {
    if (const auto* widget = qobject_cast<const QWidget*>(control)) return widget->isEnabled();
    if (const auto* action = qobject_cast<const QAction*>(control)) return action->isEnabled();
    return true;
}

void SetEnabled(QObject* control, bool enabled) {
    if (auto* widget = qobject_cast<QWidget*>(control)) widget->setEnabled(enabled);
    if (auto* action = qobject_cast<QAction*>(control)) action->setEnabled(enabled);
}

}  // namespace

// An empty tree returns null before Screen(0) is asked for. With nothing selected, the first
// screen is selected before the current screen is read from the selection.
core::DocumentNode* CommandScreen(core::ProjectDocument& document) {
    if (document.Empty()) return nullptr;
    if (document.Selected() == nullptr) document.SelectAndUpdate(document.Screen(0));
    document.TakeCurrentScreenFromSelection();
    return document.CurrentScreenNode();
}

bool ShowsScreen(const core::ProjectDocument& document, const core::DocumentNode* screenNode) {
    const core::DocumentNode* selected = document.Selected();
    return selected != nullptr && selected->Level() == core::NodeLevel::Screen &&
           selected == screenNode;
}

void StoreConnected(core::ProjectDocument& document, core::DocumentNode& node, uint8_t connected) {
    document.Edit(node, 0,
                  [connected](core::DocumentNode& n) { n.Screen()->connected = connected; });
}

void LaunchCardCommand(CardCommandRunner& runner, QObject* control, QProgressBar* progress,
                       CardCommandRunner::Job job,
                       std::function<void(const CardCommandResult&)> done) {
    // QPointer goes null if the bar or control is deleted while the job runs, so the completion
    // skips it.
    QPointer<QProgressBar> bar = progress;
    QPointer<QObject> starter = control;
    // The completion restores this state, so a control that was disabled before launch stays
    // disabled afterwards.
    const bool wasEnabled = IsEnabled(control);
    const bool started = runner.Start(
        std::move(job), [bar, starter, wasEnabled, done = std::move(done)](const auto& result) {
            if (bar) bar->hide();
            if (starter) SetEnabled(starter, wasEnabled);
            done(result);
        });
    if (!started) {
        platform::ShowMessage(cardlink::kLinkBusy);
        return;
    }
    // Disabling the control and showing the bar happen only after Start has accepted the job.
    if (control != nullptr) SetEnabled(control, false);
    if (bar) {
        bar->setValue(0);
        bar->show();
    }
}

core::DocumentNode* BoundCommandScreen(core::ProjectDocument& document) {
    core::DocumentNode* node = CommandScreen(document);
    if (node == nullptr) return nullptr;
    // A BD text that does not parse as a MAC means no card is bound. An empty tree returned null
    // above without any message.
    if (!core::ParseMac(node->Screen()->BD)) {
        platform::ShowMessage(cardlink::kNoCardBound);
        return nullptr;
    }
    return node;
}

CardCommandRunner::Job ExchangeJob(const CardLinks& links, const core::Scrn& screen,
                                   cardlink::RawExchange kind, bool broadcast,
                                   CardExchange exchange, std::shared_ptr<uint8_t> connected) {
    return [links, screen, kind, broadcast, exchange = std::move(exchange),
            connected =
                std::move(connected)](const CardCommandRunner::Post& post) -> CardCommandResult {
        compile::SenderHandoff = 0;
        cardlink::CardCommandLink opened = links.open(screen, kind, broadcast);
        // A link that does not open ends the job with ok false and the opener's error, before any
        // frame is built.
        if (!opened.link) return {false, opened.error, ""};
        cardlink::CommandFrame frame;
        frame.SetAddresses(opened.card, opened.local);
        return exchange(*opened.link, frame, *connected, post);
    };
}

void RunCardExchange(const CardCommandTools& tools, QObject* control, cardlink::RawExchange kind,
                     bool broadcast, CardExchange exchange) {
    core::DocumentNode* node = BoundCommandScreen(tools.document);
    if (node == nullptr) return;
    const core::Scrn& screen = *node->Screen();
    auto connected = std::make_shared<uint8_t>(screen.connected);
    auto job = ExchangeJob(tools.links, screen, kind, broadcast, std::move(exchange), connected);
    core::ProjectDocument& document = tools.document;
    // The node is kept as an id, not a pointer, because the screen may be removed while the job
    // runs; in that case the flag is dropped.
    const core::NodeId id = node->Id();
    LaunchCardCommand(tools.runner, control, nullptr, std::move(job),
                      [&document, id, connected](const CardCommandResult& result) {
                          if (core::DocumentNode* started = document.Find(id))
                              StoreConnected(document, *started, *connected);
                          // An empty message shows nothing.
                          if (!result.message.empty())
                              platform::ShowOutcome(result.ok, result.message);
                      });
}

}  // namespace ui
