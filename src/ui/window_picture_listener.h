#pragma once
// The windows' preview pictures follow their records: a window is drawn again
// when the document says its style or content changed, and shortly after its
// size, a single-line window's text or a long static text changed (the
// typing or dragging settles first). A list window shows
// its item again when that item's content or style changes. Views write their records and never
// redraw a window by hand.
//
// A picture or animation window shows an item as soon as it has one: once
// its list changed (an item added, removed or moved) or it came with its
// items (a load, a paste), it shows the item selected in the item list when
// that lists it, else its first item (an animation: its first frame). The
// windows of the current screen are drawn once the change is done, those of
// another screen when it becomes current. (A new text or table item is shown
// by its editor.)
//
// While the screen plays, the player owns what the pictures show: changes
// heard then are drawn once the play ends.
//
// A drawing is a change of the window's picture, never of its record: the
// panels showing the record are not filled again by it, so the editor the
// user types in keeps its caret. A drawing that fails is said by a message
// when the user asked for it (a window shown in its panel, a renderer's
// button); one that follows an edit is said on a line that leaves the
// keyboard where it is, once for each new reason of that window, and taken
// back once the window draws again.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "core/project_document.h"
#include "core/result.h"
#include "ui/strip_drawing.h"

namespace ui {

// What the list kinds need from the item list, which knows the item a list
// window shows.
class ListWindowPainter {
  public:
    virtual ~ListWindowPainter() = default;
    // Shows the item the window's list shows again, with the window's
    // outline, when `row` is none or the row of that item; false when
    // nothing was shown.
    virtual bool ShowItemAgain(core::DocumentNode& window, std::optional<size_t> row) = 0;
    // The list window after a size change: its items lose their pages and
    // the shown one is drawn again.
    virtual void RerenderListWindow(core::DocumentNode& window) = 0;
    // The row the item list shows of `window` when it lists that window;
    // none for any other window.
    virtual std::optional<size_t> ListedRow(const core::DocumentNode& window) const = 0;
    // Shows the item selected in the item list when it lists `window`, else
    // the window's first item, with the window's outline; black inside it
    // when the list is empty. Nothing is said: the reason is returned.
    virtual core::Result<void> ShowListItem(core::DocumentNode& window) = 0;
};

class WindowPictureListener : public QObject, private core::DocumentListener {
    Q_OBJECT

  public:
    // How a single-line window's strip is drawn from a copy of its record,
    // for a window of width x height; on a thread of its own, apart from the
    // record, when the record's change drew it.
    using StripDrawer =
        std::function<StripDrawing::Drawn(const core::DHWenb& record, int width, int height)>;
    // The strips are drawn with the canvas's font measures.
    explicit WindowPictureListener(core::ProjectDocument& document);
    WindowPictureListener(core::ProjectDocument& document, StripDrawer drawStrip);
    ~WindowPictureListener() override;
    WindowPictureListener(const WindowPictureListener&) = delete;
    WindowPictureListener& operator=(const WindowPictureListener&) = delete;

    void SetListPainter(std::unique_ptr<ListWindowPainter> painter) {
        listPainter_ = std::move(painter);
    }
    bool HasListPainter() const { return listPainter_ != nullptr; }

    // Whether a line hears the failures of drawings that follow an edit
    // (FailureSaid); without one, such a failure is a message, still once
    // per reason.
    bool HasFailureLine() const;

    // The renderers' entries, each drawing the window given: static text,
    // single-line text, analog clock, digital clock, countdown. A setting
    // that does not convert is shown and leaves the picture as it was.
    void Button12Click(core::DocumentNode& window);
    void Button8Click(core::DocumentNode& window);
    void Button15Click(core::DocumentNode& window);
    void Button16Click(core::DocumentNode& window);
    void Button27Click(core::DocumentNode& window);
    // Draws a window of one of the one-record kinds by its kind (a date/time
    // window by its style), as the user asked; false for the list kinds,
    // which it leaves.
    bool Render(core::DocumentNode& window);

    // Plays suspend the drawing, after drawing what waits for Timer2;
    // Resume draws what changed meanwhile.
    void Suspend();
    void Resume();

    // Every window of the screen shows again what the store holds for it
    // (render::ShowStoredPicture): a list window its listed item, or its
    // first; an animation window that item's first frame filling it. For
    // the end of a send or an export, whose 停止 leaves the windows black as
    // a play's end does, though it changed no record.
    void ShowStoredPictures(core::DocumentNode& screenNode);

    // The deferred re-render once a burst of changes settles: every window
    // whose size, or a single-line window whose text, changed since it last
    // ran. Each change starts Timer2 again.
    QTimer Timer2;
    void Timer2Timer();
    // Draws what waits for Timer2 now, and the strips being drawn apart,
    // here and now.
    void DrawDeferredNow();
    // Whether a single-line window's strip is being drawn apart, or waits
    // to be.
    bool DrawingApart() const { return strips_.Busy(); }

    // How many times a window was drawn, for a view that checks it is drawn
    // once per change.
    int Renders() const { return renders_; }

  signals:
    // A drawing that followed an edit failed for `reason`, said once for
    // each new reason of a window.
    void FailureSaid(const QString& reason);
    // The reason said for a window no longer holds: it drew again, or went.
    void FailureWithdrawn(const QString& reason);

  private:
    void NodeAdded(core::DocumentNode& node) override;
    void NodeAboutToBeRemoved(core::DocumentNode& node) override;
    void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override;
    void ItemChanged(core::DocumentNode& window, size_t row, core::FieldMask changed) override;
    void ItemAdded(core::DocumentNode& window, size_t row) override;
    void ItemRemoved(core::DocumentNode& window, size_t row) override;
    void ItemMoved(core::DocumentNode& window, size_t from, size_t to) override;
    void CurrentScreenChanged(core::DocumentNode* screenNode) override;
    // The windows left black by the send are drawn from their records.
    void SendEnded(core::DocumentNode& screenNode) override { ShowStoredPictures(screenNode); }

    // A picture or animation window whose list changed shows an item
    // again, soon.
    void ListChanged(core::DocumentNode& window);
    // Shows the item of every waiting window of the current screen.
    void ShowChangedLists();
    // The window shows the item the item list shows of it, or its first.
    void ShowListItem(core::DocumentNode& window);

    // Why a window is drawn: the user asked for it, or its record changed.
    enum class Cause { Asked, Edited };

    using Renderer = std::function<core::Result<void>(core::Neir&)>;
    void RenderWith(core::DocumentNode& window, const Renderer& render);
    // Render() for a window whose record changed; a single-line window's
    // strip is drawn apart from this thread but in DrawDeferredNow.
    bool RenderEdited(core::DocumentNode& window);
    void DrawStripApart(core::DocumentNode& window);
    void ShowStripDrawnApart(core::NodeId id, const std::string& source, StripDrawing::Drawn drawn);
    // Shows a strip drawn from the window's record as `source` says it was;
    // a strip that could not be drawn gives its reason naming the window.
    core::Result<void> ShowStrip(core::Neir& window, StripDrawing::Drawn drawn,
                                 const std::string& source);
    // Draws the window now, or once the play ends.
    void Redraw(core::DocumentNode& window);
    // Says a failed drawing as its cause asks, remembering the reason per
    // window; a drawing that succeeds takes back a reason said.
    void Report(core::NodeId window, const core::Result<void>& rendered);
    // True when the window's size differs from the one last seen.
    bool Resized(const core::DocumentNode& window);

    core::ProjectDocument& document_;
    std::unique_ptr<ListWindowPainter> listPainter_;
    bool rendering_ = false;
    bool suspended_ = false;
    Cause cause_ = Cause::Asked;
    // The reason each window's last drawing failed, until one succeeds.
    std::map<core::NodeId, std::string> failures_;
    int renders_ = 0;
    std::set<core::NodeId> deferred_;
    std::set<core::NodeId> heldByPlay_;
    // The list windows whose item waits to be shown, and the turn of the
    // event loop that shows them once the change that put them there is done.
    std::set<core::NodeId> changedLists_;
    QTimer showLists_;
    std::map<core::NodeId, std::pair<int32_t, int32_t>> sizes_;
    StripDrawer drawStrip_;
    bool drawHere_ = false;  // in DrawDeferredNow
    core::ProjectDocument::Subscription hearing_;
    // Last, so that a drawing still running ends before the rest goes.
    StripDrawing strips_;
};

}  // namespace ui
