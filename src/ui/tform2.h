#pragma once
// The preview window: the current screen at one pixel per LED on the desktop,
// borderless and black, with every window's picture at its rectangle, the
// eight grab handles around the selected window, the "全屏大小" menu and the
// program's flowing border painted around the edge.
//
// The preview shows the document it is given: it reads the selection and the
// current screen there, writes the places it gives windows and the screen
// through it, and follows the current screen's size and mode and the flowing
// border by listening to it. The main window hears the mouse on the window
// pictures through the signal pictureMouse, which it connects.

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/document_tree.h"
#include "core/project_document.h"
#include "core/screen_records.h"
#include "core/window_placement.h"
#include "ui/move_requests.h"

namespace ui {

// The preview's translucency for a mode text: the desktop-capturing modes see
// through it (alpha 100 of 255), every other mode is opaque (255).
int PreviewAlphaForMode(const std::string& modeText);

class TForm2 : public QWidget, private core::DocumentListener {
    Q_OBJECT
  public:
    // Follows the document's current screen from the start.
    explicit TForm2(core::ProjectDocument& document, QWidget* parent = nullptr);

    // Start-up: "1.jpg" beside the executable replaces the main window's
    // picture; one that cannot be read is reported and start-up goes on.
    void FormCreate(QLabel* image1);

    // Takes the screen's size and its place on the primary monitor.
    void PlaceOnScreen(const core::DocumentNode& screenNode);
    // Takes the screen's place on the primary monitor: asks the window
    // system for it when the preview shows another screen (a load, another
    // screen chosen) or the screen's x, y, w or h changed since it last
    // asked; otherwise the preview stays where it stands. A place reaching
    // off the desktop is asked for moved onto it by the least move (the
    // screen keeps its own).
    void MoveToScreenPlace(const core::DocumentNode& screenNode);
    // Places the preview's frame at a desktop position: every move the
    // program makes goes through here. What the window system makes of it is
    // never kept in the project; a place the window system reports that
    // answers no such request (the window manager moved the preview for the
    // user) is kept in the screen's x, y as the preview's own drag keeps it.
    void MoveFrame(QPoint topLeft);
    // Whether a move the program asked for still waits for the window
    // system's answer (or for its time to be given up).
    bool AwaitsAnswers() const { return programMoves_.Waiting(); }
    // Translucency for a screen mode.
    void SetScreenMode(const std::string& screenMode);
    // The size of the document's current screen, and with `withMode` its
    // translucency; nothing without one. Runs on the changes of that screen
    // (its mode counts when it changed) and when another screen becomes
    // current.
    void FollowCurrentScreen(bool withMode);

    // The picture of a window node, created on first use, placed at the
    // window's preview image and tagged with the node (property "node").
    QLabel* ShowWindowPicture(core::DocumentNode& window);
    // The same without changing whether the picture is shown: the picture
    // follows its record's preview image (place, size and pixels).
    QLabel* UpdateWindowPicture(core::DocumentNode& window);
    QLabel* PictureOf(core::NodeId window) const;
    // Moves and sizes a window's picture (the window panel's X/Y/W/H edits
    // do so); a new size gives a black picture with the window's outline.
    void PlaceWindowPicture(core::DocumentNode& window, const core::WindowRect& rect);
    // Stacks the pictures of `bottomToTop` in that order, the last on top, as
    // the card draws a program's windows; the handles stay above them all.
    void StackPictures(const std::vector<core::NodeId>& bottomToTop);
    // Stacks a window's picture right under the picture of `above`, or on
    // top of them all when none; the handles stay above.
    void StackPictureUnder(core::NodeId window, std::optional<core::NodeId> above);
    // Drops the picture of a window node that is going away.
    void RemoveWindowPicture(core::NodeId window);

    // The handles around a window rectangle.
    void PlaceHandlesX(const core::WindowRect& image);
    void PlaceHandlesY(const core::WindowRect& image);
    void ShowHandles();
    void HideHandles();

    // The selected window takes a picture's rectangle as its place, through
    // the document (no edit when that is where it stands); its handles
    // follow, and a new size is rendered again.
    void imageXYWH(const core::WindowRect& image);
    // The end of the user's move or resize of the selected window (only when
    // a window is selected): its picture's rectangle, kept inside its screen
    // and its program's border, becomes its place.
    void size();
    // The selected window's picture and handles where it is shown, the
    // record left as it is: choosing a window is no edit.
    void ShowPlaced();
    // "全屏大小": the selected window fills the screen inside the border.
    void N1Click();
    // Pops the menu up at a desktop position.
    void PopUpMenuAt(const QPoint& globalPosition);

    // Dragging the preview over the desktop; `position` is the pointer
    // against the preview's place (pos()). The release keeps where the drag
    // put the preview last.
    void FormMouseDown(const QPoint& position);
    void FormMouseMove(const QPoint& position);
    void FormMouseUp();

    // Dragging a handle; `handle` is the pressed panel, `position` is in its
    // coordinates.
    void Panel1MouseDown(QWidget* handle, const QPoint& position);
    void Panel1MouseMove(QWidget* handle, const QPoint& position);
    void Panel1MouseUp(QWidget* handle);

    QFrame Panel1{this};
    QFrame Panel2{this};
    QFrame Panel3{this};
    QFrame Panel4{this};
    QFrame Panel5{this};
    QFrame Panel6{this};
    QFrame Panel7{this};
    QFrame Panel8{this};
    QMenu PopupMenu1{this};
    QAction* N1 = nullptr;

    bool PreviewDragging = false;
    bool HandleDragging = false;
    int32_t GrabPointX = 0;
    int32_t GrabPointY = 0;

  signals:
    // The mouse on a window picture (press, move, release), with the event's
    // position in the picture; unheard while playback locks editing. A
    // picture never passes the mouse on to the preview beneath it.
    void pictureMouse(core::NodeId window, QMouseEvent& event);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The index in `bottomToTop` of the first picture not stacked where it
    // stands there; its size when all are.
    size_t FirstOutOfPlace(const std::vector<QLabel*>& bottomToTop) const;
    std::array<QFrame*, core::kHandleCount> Handles();
    int HandleIndex(const QWidget* handle);
    // The selected window's node and picture; null when no window is selected.
    core::DocumentNode* SelectedWindow() const;
    // Gives a window picture a new rectangle, keeping its record's preview
    // image in step.
    void SetPictureRect(core::DocumentNode& window, QLabel& picture, const core::WindowRect& rect);
    // A resized picture: black, its outline, shown again.
    void RepaintPicture(core::DocumentNode& window, QLabel& picture);
    // Hands the mouse on a window picture to the main window; true when
    // `watched` is a picture and the event a mouse event.
    bool PictureMouse(QObject* watched, QEvent* event);

    // A desktop position as a place on the primary monitor.
    static QPoint PlaceOnPrimary(QPoint topLeft);
    // Stores the frame position `topLeft` into the screen of the tree's
    // selection (its first node when none is selected); nothing on an empty
    // tree.
    void KeepPlace(QPoint topLeft);
    // The window system reports where the preview's frame now is: an answer
    // to the program's requests changes nothing (MoveRequests tells), a
    // place that changed when no request waits is the user's and kept.
    void WindowSystemMoved(const QMoveEvent& event);
    // The preview is on the desktop after a show of the program's: the
    // window manager has placed it as it likes, and the preview asks for its
    // screen's place.
    void PlacedByWindowManager();
    // The screen whose place the preview takes: the current one, else the
    // selection's.
    const core::DocumentNode* PlacedScreen() const;
    // Gives the requests the window system leaves unanswered up in time.
    void AwaitAnswers();
    void GiveUpUnanswered();
    // A mouse event's pointer against the preview's place (pos()).
    QPoint PointerOnPreview(const QMouseEvent& event) const;

    // The handles shown around the selected window stand at its record.
    void HandlesFollow();
    void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override;
    void NodeMoved(core::DocumentNode& node) override;
    void CurrentScreenChanged(core::DocumentNode* screenNode) override;
    void SelectionChanged(core::DocumentNode* selected) override;

    core::ProjectDocument& document_;
    core::ProjectDocument::Subscription hearing_;
    // The screen whose mode the translucency shows, and the mode the current
    // screen had when last seen: only a new mode changes the translucency.
    core::NodeId modeScreen_ = core::kNoNode;
    std::string seenMode_;
    std::map<core::NodeId, QPointer<QLabel>> pictures_;
    // What the preview was last placed for: a screen and its place and size.
    struct ShownScreen {
        core::NodeId screen = core::kNoNode;
        int32_t x = 0;
        int32_t y = 0;
        int32_t w = 0;
        int32_t h = 0;
        static ShownScreen Of(const core::DocumentNode& screenNode);
        bool operator==(const ShownScreen&) const = default;
    };
    std::optional<ShownScreen> shown_;
    // The places the program asked for that the window system has not
    // answered yet, and the time that gives them up.
    MoveRequests programMoves_;
    QTimer givingUp_;
    // From a show of the program's until the window system exposes the
    // preview: the places it reports are its own placement of a window it
    // maps, never the user's move.
    bool mapping_ = false;
    // Where the preview's own drag last put it; none before its first move.
    std::optional<QPoint> dragTarget_;
    // Whether the handle held since the press has moved: a press alone is no
    // resize.
    bool handleMoved_ = false;
};

}  // namespace ui
