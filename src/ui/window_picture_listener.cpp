/*
 * Keeps each window's preview picture in step with document events and chooses per kind how to
 * draw it. A window is drawn at once, after changes settle on the single-shot Timer2, apart
 * through strips_ for single-line text, or by the list painter for list kinds. rendering_ marks
 * drawing done by the listener itself, so the change events it raises are skipped, and cause_
 * tells Report whether a failure should open a message box or be emitted. Between Suspend and
 * Resume nothing is drawn: windows that need it are collected in heldByPlay_ and redrawn on
 * Resume. showLists_ gathers list changes and shows one item per list window on the current
 * screen.
 */
#include "ui/window_picture_listener.h"

#include <QMetaMethod>

#include <utility>
#include <vector>

#include "platform/dialogs.h"
#include "render/current_pictures.h"
#include "render/drawn_source.h"
#include "render/stored_preview.h"
#include "render/text_panel_rules.h"
#include "render/window_outline.h"
#include "render/window_renderers.h"

namespace ui {

namespace {

// The re-render after a size change waits for the typing to settle.
constexpr int kRerenderDelayMs = 200;

// A static text this long is drawn once the typing settles: each drawing
// lays out the lines that reach the window, and a long line is measured whole.
constexpr size_t kLongStaticText = 16 * 1024;

// A single-line window's text, whose strip is drawn whole, and a long static
// text are drawn once their changes settle.
bool DrawnWhenSettled(const core::Neir& record) {
    // For example, a stream of 16385 units is deferred, while one of 16384 units is drawn at each
    // change.
    if (record.Kind() == core::WindowKind::SingleLineText) return true;
    const auto* text = record.Content<core::JZWenb>();
    return text != nullptr && text->stream.size() > kLongStaticText;
}

// These four kinds are drawn from their items by the list painter, not by the renderers here.
bool IsListKind(core::WindowKind kind) {
    switch (kind) {
        case core::WindowKind::PictureText:
        case core::WindowKind::Text:
        case core::WindowKind::Animation:
        case core::WindowKind::Table:
            return true;
        default:
            return false;
    }
}

// Visits the node itself and then every descendant depth first, parents before children, calling
// visit only on nodes that hold a window record.
template <class Visit>
void ForEachWindowIn(core::DocumentNode& node, const Visit& visit) {
    if (node.Window() != nullptr) visit(node);
    for (const auto& child : node.Children()) ForEachWindowIn(*child, visit);
}

}  // namespace

// The default strip drawer measures with render::CanvasFontMeasures; the second constructor
// accepts any other drawer.
WindowPictureListener::WindowPictureListener(core::ProjectDocument& document)
    : WindowPictureListener(document, [](const core::DHWenb& record, int width, int height) {
          return render::DrawSingleLine(record, width, height, render::CanvasFontMeasures());
      }) {}

WindowPictureListener::WindowPictureListener(core::ProjectDocument& document, StripDrawer drawStrip)
    : document_(document), drawStrip_(std::move(drawStrip)) {
    Timer2.setObjectName("Timer2");
    Timer2.setSingleShot(true);
    Timer2.setInterval(kRerenderDelayMs);
    // Every start restarts the single-shot timer, so a run of changes less than 200 ms apart ends
    // in a single Timer2Timer call.
    QObject::connect(&Timer2, &QTimer::timeout, [this] { Timer2Timer(); });
    showLists_.setSingleShot(true);
    // An interval of 0 runs ShowChangedLists once control returns to the event loop, which gathers
    // every list change made in between into one pass.
    showLists_.setInterval(0);
    QObject::connect(&showLists_, &QTimer::timeout, [this] { ShowChangedLists(); });
    // Windows already in the document get their sizes recorded, and a list showing queued if they
    // have items, before any event is heard.
    for (core::DocumentNode* window : document.NodesOfLevel(core::NodeLevel::Window))
        NodeAdded(*window);
    hearing_ = document.Subscribe(*this);
}

WindowPictureListener::~WindowPictureListener() = default;

// The renderer runs inside document_.Draw with rendering_ set, so the change events it raises are
// skipped. Only the outermost call clears rendering_, because renders can nest.
void WindowPictureListener::RenderWith(core::DocumentNode& window, const Renderer& render) {
    core::Neir* record = window.Window();
    if (record == nullptr) return;
    core::Result<void> rendered;
    const bool outer = !rendering_;
    rendering_ = true;
    document_.Draw(window, [&](core::DocumentNode& node) { rendered = render(*node.Window()); });
    if (outer) rendering_ = false;
    ++renders_;
    // The size drawn at is recorded so that Resized reports only later changes from it.
    sizes_[window.Id()] = {record->w, record->h};
    Report(window.Id(), rendered);
}

bool WindowPictureListener::HasFailureLine() const {
    // True only when some slot is connected to FailureSaid.
    return isSignalConnected(QMetaMethod::fromSignal(&WindowPictureListener::FailureSaid));
}

// A success withdraws any failure said earlier for the window. A failure is kept per window; a
// call whose cause is Asked always shows a message box. Any other call speaks only for a fresh
// reason: through FailureSaid when it is connected, otherwise through one message box.
void WindowPictureListener::Report(core::NodeId window, const core::Result<void>& rendered) {
    const auto said = failures_.find(window);
    if (rendered.ok()) {
        if (said == failures_.end()) return;
        emit FailureWithdrawn(QString::fromStdString(said->second));
        failures_.erase(said);
        return;
    }
    const std::string& reason = rendered.failure().message;
    // For example, the same reason twice in a row is fresh only the first time; a different reason
    // is fresh again.
    const bool fresh = said == failures_.end() || said->second != reason;
    failures_[window] = reason;
    // Typing goes on while a window cannot be drawn: each key would say the
    // same again, and a message would take the key that follows.
    if (cause_ == Cause::Asked || (fresh && !HasFailureLine()))
        platform::ShowMessage(reason);
    else if (fresh)
        emit FailureSaid(QString::fromStdString(reason));
}

void WindowPictureListener::Button12Click(core::DocumentNode& window) {
    RenderWith(window, [](core::Neir& w) { return render::RenderStaticTextWindow(w); });
}

void WindowPictureListener::Button8Click(core::DocumentNode& window) {
    RenderWith(window, [this](core::Neir& w) -> core::Result<void> {
        const core::DHWenb* text = w.Content<core::DHWenb>();
        // A window without single-line content draws nothing and counts as a success.
        if (text == nullptr) return core::Done();
        return ShowStrip(w, drawStrip_(*text, w.w, w.h), render::SingleLineSource(w));
    });
}

core::Result<void> WindowPictureListener::ShowStrip(core::Neir& window, StripDrawing::Drawn drawn,
                                                    const std::string& source) {
    // A failed drawing becomes a message naming the window; a good one goes into the document's
    // pictures together with its source.
    if (!drawn.ok())
        return core::Failure{render::CannotDrawMessage(window, drawn.failure().message)};
    render::ShowSingleLineStrip(window, document_.Pictures(), std::move(drawn).value(), source);
    return core::Done();
}

void WindowPictureListener::Button15Click(core::DocumentNode& window) {
    RenderWith(window, [](core::Neir& w) { return render::RenderAnalogClockWindow(w); });
}

void WindowPictureListener::Button16Click(core::DocumentNode& window) {
    RenderWith(window, [](core::Neir& w) { return render::RenderDigitalClockWindow(w); });
}

void WindowPictureListener::Button27Click(core::DocumentNode& window) {
    RenderWith(window, [](core::Neir& w) { return render::RenderCountdownWindow(w); });
}

// List kinds, and a node without a record, return false so that callers can fall back to the list
// painter. A pending strip is dropped, because this drawing replaces it.
bool WindowPictureListener::Render(core::DocumentNode& window) {
    const core::Neir* record = window.Window();
    if (record == nullptr || IsListKind(record->Kind())) return false;
    deferred_.erase(window.Id());  // drawn now as it is
    strips_.Drop(window.Id());
    switch (record->Kind()) {
        case core::WindowKind::SingleLineText:
            Button8Click(window);
            return true;
        case core::WindowKind::StaticText:
            Button12Click(window);
            return true;
        case core::WindowKind::DateTime: {
            const auto* clock = record->Content<core::Shiz>();
            // Only an analog style draws the analog clock; a missing clock content draws the
            // digital one.
            if (clock != nullptr && render::IsAnalogStyle(clock->fengg))
                Button15Click(window);
            else
                Button16Click(window);
            return true;
        }
        case core::WindowKind::Countdown:
            Button27Click(window);
            return true;
        default:
            return false;
    }
}

bool WindowPictureListener::RenderEdited(core::DocumentNode& window) {
    // Outside DrawDeferredNow, a single-line window is drawn apart and counts as drawn. Otherwise
    // Render runs with cause Edited, and the caller's cause is restored afterwards.
    if (!drawHere_ && window.Window()->Kind() == core::WindowKind::SingleLineText) {
        DrawStripApart(window);
        return true;
    }
    const Cause outer = std::exchange(cause_, Cause::Edited);
    const bool drawn = Render(window);
    cause_ = outer;
    return drawn;
}

// The strip is drawn from a copy of the record as it is now; what it draws
// is shown when the record asked for no later drawing meanwhile.
void WindowPictureListener::DrawStripApart(core::DocumentNode& window) {
    const core::Neir& record = *window.Window();
    const core::DHWenb* text = record.Content<core::DHWenb>();
    if (text == nullptr) return;
    const core::NodeId id = window.Id();
    // The draw lambda holds copies of the drawer, the content and the size, so it reads neither
    // the record nor this listener; the result comes back by id.
    strips_.Start(
        id,
        [draw = drawStrip_, copy = *text, w = record.w, h = record.h] { return draw(copy, w, h); },
        [this, id, source = render::SingleLineSource(record)](StripDrawing::Drawn drawn) {
            ShowStripDrawnApart(id, source, std::move(drawn));
        });
}

// The window is looked up again by id, since it may have been removed while the strip was being
// drawn. During a play the result is dropped and the window is held for Resume.
void WindowPictureListener::ShowStripDrawnApart(core::NodeId id, const std::string& source,
                                                StripDrawing::Drawn drawn) {
    core::DocumentNode* window = document_.Find(id);
    if (window == nullptr || window->Window() == nullptr) return;
    if (suspended_) {
        heldByPlay_.insert(id);
        return;
    }
    const Cause outer = std::exchange(cause_, Cause::Edited);
    RenderWith(*window, [&](core::Neir& w) { return ShowStrip(w, std::move(drawn), source); });
    cause_ = outer;
}

// During a play the window is only held. A kind that RenderEdited draws ends here. Otherwise a
// painter, when there is one, shows the window's item again and its border is drawn over it.
void WindowPictureListener::Redraw(core::DocumentNode& window) {
    if (suspended_) {
        heldByPlay_.insert(window.Id());
        return;
    }
    if (RenderEdited(window) || listPainter_ == nullptr) return;
    // A list window shows its item again; an empty one is black inside its
    // outline.
    const bool outer = !rendering_;
    rendering_ = true;
    listPainter_->ShowItemAgain(window, std::nullopt);
    if (outer) rendering_ = false;
    RenderWith(window, [](core::Neir& w) -> core::Result<void> {
        render::DrawWindowBorder(w);
        return core::Done();
    });
}

// The first size seen for a window is only recorded. For example, 320x64 followed by 320x64 gives
// false; 400x64 after that gives true, and 400x64 is kept.
bool WindowPictureListener::Resized(const core::DocumentNode& window) {
    const core::Neir& record = *window.Window();
    const std::pair<int32_t, int32_t> size{record.w, record.h};
    auto [seen, first] = sizes_.try_emplace(window.Id(), size);
    if (first || seen->second == size) return false;
    seen->second = size;
    return true;
}

void WindowPictureListener::NodeChanged(core::DocumentNode& node, core::FieldMask changed) {
    const core::Neir* record = node.Window();
    // Events raised by this listener's own drawing are skipped.
    if (record == nullptr || rendering_) return;
    // A list window drawn: someone has shown one of its items.
    if ((changed & core::fields::kPicture) != 0 && IsListKind(record->Kind()))
        changedLists_.erase(node.Id());
    // Only a real resize defers a redraw to Timer2 and drops any strip in progress; a move alone
    // draws nothing here.
    if ((changed & core::fields::kGeometry) != 0 && Resized(node)) {
        strips_.Drop(node.Id());
        deferred_.insert(node.Id());
        Timer2.start();
    }
    // A single-line window's text and a long static text are drawn once
    // their changes settle: typing into a long text would otherwise draw it
    // whole at every key.
    const bool content = (changed & core::fields::kContent) != 0;
    // When kStyle is set as well, the deferral is skipped and the window is redrawn at once below.
    if (content && (changed & core::fields::kStyle) == 0 && DrawnWhenSettled(*record)) {
        strips_.Drop(node.Id());  // a strip being drawn shows an older text
        deferred_.insert(node.Id());
        Timer2.start();
        return;
    }
    // A list window's content is its items: showing one is no change to draw.
    const bool drawn =
        (changed & core::fields::kStyle) != 0 || (content && !IsListKind(record->Kind()));
    // For example, kContent on a StaticText window draws now, while kContent on a Text window
    // draws nothing.
    if (drawn) Redraw(node);
}

void WindowPictureListener::ItemChanged(core::DocumentNode& window, size_t row,
                                        core::FieldMask changed) {
    // Only kContent or kStyle changes to an item are shown again, and renders_ counts only rows
    // that the painter actually drew.
    if (rendering_ || listPainter_ == nullptr || window.Window() == nullptr) return;
    if ((changed & (core::fields::kContent | core::fields::kStyle)) == 0) return;
    if (suspended_) {
        heldByPlay_.insert(window.Id());
        return;
    }
    rendering_ = true;
    const bool shown = listPainter_->ShowItemAgain(window, row);
    rendering_ = false;
    if (shown) ++renders_;
}

void WindowPictureListener::ItemAdded(core::DocumentNode& window, size_t /*row*/) {
    ListChanged(window);
}

void WindowPictureListener::ItemRemoved(core::DocumentNode& window, size_t /*row*/) {
    ListChanged(window);
}

void WindowPictureListener::ItemMoved(core::DocumentNode& window, size_t /*from*/, size_t /*to*/) {
    ListChanged(window);
}

// A screen switch retries lists that were queued while their screen was not current.
void WindowPictureListener::CurrentScreenChanged(core::DocumentNode* /*screenNode*/) {
    if (!changedLists_.empty()) showLists_.start();
}

// Only PictureText and Animation windows queue a list showing.
void WindowPictureListener::ListChanged(core::DocumentNode& window) {
    const core::WindowKind kind =
        window.Window() != nullptr ? window.Window()->Kind() : core::WindowKind::None;
    if (kind != core::WindowKind::PictureText && kind != core::WindowKind::Animation) return;
    changedLists_.insert(window.Id());
    showLists_.start();
}

// Lists of other screens stay queued until their screen becomes current.
void WindowPictureListener::ShowChangedLists() {
    const core::DocumentNode* screen = document_.CurrentScreenNode();
    if (suspended_ || screen == nullptr) return;
    // The due windows are gathered first so that changedLists_ is not erased from while it is
    // being iterated.
    std::vector<core::DocumentNode*> due;
    for (core::NodeId id : changedLists_)
        if (core::DocumentNode* window = document_.Find(id);
            window != nullptr && &window->ScreenNode() == screen)
            due.push_back(window);
    for (core::DocumentNode* window : due) {
        changedLists_.erase(window->Id());
        ShowListItem(*window);
    }
}

// The result is reported as an edit, whatever cause was set, and the caller's cause is restored
// afterwards.
void WindowPictureListener::ShowListItem(core::DocumentNode& window) {
    if (listPainter_ == nullptr) return;
    const bool outer = !rendering_;
    rendering_ = true;
    const core::Result<void> shown = listPainter_->ShowListItem(window);
    if (outer) rendering_ = false;
    const Cause cause = std::exchange(cause_, Cause::Edited);
    Report(window.Id(), shown);
    cause_ = cause;
}

// Covers the node and every window under it, so for example an added screen registers all its
// windows.
void WindowPictureListener::NodeAdded(core::DocumentNode& node) {
    ForEachWindowIn(node, [this](core::DocumentNode& window) {
        sizes_[window.Id()] = {window.Window()->w, window.Window()->h};
        // A window that comes with its items shows one.
        if (core::ProjectDocument::ItemCount(window) > 0) ListChanged(window);
    });
}

// Forgets every piece of state kept for each window and withdraws any failure said for it, so no
// message outlives its window.
void WindowPictureListener::NodeAboutToBeRemoved(core::DocumentNode& node) {
    ForEachWindowIn(node, [this](core::DocumentNode& window) {
        sizes_.erase(window.Id());
        deferred_.erase(window.Id());
        strips_.Drop(window.Id());
        changedLists_.erase(window.Id());
        heldByPlay_.erase(window.Id());
        if (const auto said = failures_.find(window.Id()); said != failures_.end()) {
            emit FailureWithdrawn(QString::fromStdString(said->second));
            failures_.erase(said);
        }
    });
}

// deferred_ is swapped out first, so windows deferred again during this run wait for the next one.
// A window that RenderEdited does not draw is handed to the painter when one is set.
void WindowPictureListener::Timer2Timer() {
    std::set<core::NodeId> due;
    due.swap(deferred_);
    for (core::NodeId id : due) {
        core::DocumentNode* window = document_.Find(id);
        if (window == nullptr || window->Window() == nullptr) continue;
        if (suspended_) {
            heldByPlay_.insert(id);
        } else if (!RenderEdited(*window) && listPainter_ != nullptr) {
            rendering_ = true;
            listPainter_->RerenderListWindow(*window);
            rendering_ = false;
            ++renders_;
        }
    }
}

// Each strip still pending becomes a deferred drawing; with drawHere_ set, RenderEdited draws
// single-line strips in place, so everything is drawn before this returns.
void WindowPictureListener::DrawDeferredNow() {
    Timer2.stop();
    for (core::NodeId id : strips_.Pending()) {
        strips_.Drop(id);
        deferred_.insert(id);
    }
    drawHere_ = true;
    Timer2Timer();
    drawHere_ = false;
}

void WindowPictureListener::Suspend() {
    // What waits for the typing to settle is drawn before a play takes the
    // pictures, so a play or a build never takes a picture older than its text.
    DrawDeferredNow();
    suspended_ = true;
}

// Animation windows with items show their item through the painter. Every other window shows its
// stored picture at the painter's listed row, or at row 0 when there is no painter or no listed
// row.
void WindowPictureListener::ShowStoredPictures(core::DocumentNode& screenNode) {
    ForEachWindowIn(screenNode, [this](core::DocumentNode& window) {
        // A play leaves an animation's last frame in the store at the GIF's
        // own size: its window shows its first frame filling it again.
        if (window.Window()->Kind() == core::WindowKind::Animation && listPainter_ != nullptr &&
            core::ProjectDocument::ItemCount(window) > 0) {
            ShowListItem(window);
            return;
        }
        const size_t row = listPainter_ ? listPainter_->ListedRow(window).value_or(0) : 0;
        const bool outer = !rendering_;
        rendering_ = true;
        document_.Draw(window, [row](core::DocumentNode& node) {
            render::ShowStoredPicture(node.Tree().Pictures(), *node.Window(), row);
        });
        if (outer) rendering_ = false;
    });
}

// suspended_ is cleared before redrawing, because Redraw would otherwise only hold the windows
// again.
void WindowPictureListener::Resume() {
    suspended_ = false;
    if (!changedLists_.empty()) showLists_.start();
    std::set<core::NodeId> held;
    // Swapping held out means that windows held again during these redraws are left for a later
    // Resume.
    held.swap(heldByPlay_);
    for (core::NodeId id : held)
        if (core::DocumentNode* window = document_.Find(id); window && window->Window())
            Redraw(*window);
}

}  // namespace ui
