#pragma once
// How a card command starts from the main window or a page: the screen it
// acts on taken in the GUI thread, its exchange run on the card command
// worker (so the window keeps painting), its outcome brought back to the
// screen it started on, which the selection may have left meanwhile.

#include <QObject>
#include <QProgressBar>
#include <functional>
#include <memory>

#include "core/project_document.h"
#include "link/card_command_runner.h"
#include "link/card_frame_link.h"
#include "ui/card_links.h"

namespace ui {

// What every card command works with: the document, the one worker all card
// commands share, and where their links come from.
struct CardCommandTools {
    core::ProjectDocument& document;
    cardlink::CardCommandRunner& runner;
    CardLinks& links;
};

// The exchange of one command over the link opened for it.
using CardExchange = std::function<cardlink::CardCommandResult(
    cardlink::FrameLink&, cardlink::CommandFrame&, uint8_t& connected,
    const cardlink::CardCommandRunner::Post&)>;

// The screen a command acts on: the selection's screen, the first node
// selected (as a click would, the hub showing it) when none is; null for an
// empty tree.
core::DocumentNode* CommandScreen(core::ProjectDocument& document);

// The command's screen when it has a bound card; otherwise null, with "no
// card bound" said when there is a screen at all.
core::DocumentNode* BoundCommandScreen(core::ProjectDocument& document);

// The worker's part of a one-exchange command: the link of `kind` opened to
// the screen's card and `exchange` run over it, `connected` its flag.
cardlink::CardCommandRunner::Job ExchangeJob(const CardLinks& links, const core::Scrn& screen,
                                             cardlink::RawExchange kind, bool broadcast,
                                             CardExchange exchange,
                                             std::shared_ptr<uint8_t> connected);

// Whether the screen pages show this screen node now.
bool ShowsScreen(const core::ProjectDocument& document, const core::DocumentNode* screenNode);

// The screen's runtime flag of a connected card, as the exchange left it.
void StoreConnected(core::ProjectDocument& document, core::DocumentNode& node, uint8_t connected);

// Runs `job` on the worker with the starting control disabled and `bar`, when
// given, shown; `done` hears the outcome in the GUI thread. A link already in
// use refuses the command with a message.
void LaunchCardCommand(cardlink::CardCommandRunner& runner, QObject* control, QProgressBar* bar,
                       cardlink::CardCommandRunner::Job job,
                       std::function<void(const cardlink::CardCommandResult&)> done);

// A command of one exchange with the screen's bound card (or, `broadcast`,
// with every card behind its adapter): the binding checked, the link opened on
// the worker, the exchange run, the card's connected flag kept and the
// exchange's closing message shown.
void RunCardExchange(const CardCommandTools& tools, QObject* control, cardlink::RawExchange kind,
                     bool broadcast, CardExchange exchange);

}  // namespace ui
