#pragma once
// Where a form's named widgets lie and whether a person can use them: none
// smaller than its minimum size, no two visible controls over each other, no
// tool-bar button pushed behind an overflow button. The layout tests and
// `probe ui` share it.

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <vector>

namespace ui {

struct WidgetPlace {
    const QWidget* widget = nullptr;
    QString name;
    QString className;
    // In the form's coordinates; inside a scroll area, in the scrolled
    // contents' coordinates (the whole widget, scrolled out or not).
    QRect rect;
    // The smallest size its layout would give it: its minimum size where one
    // is set, else its minimum size hint, per direction.
    QSize minimum;
    bool visible = false;
    // Wholly or partly under an opaque panel raised over it (an overlay).
    bool hidden = false;
    bool covered = false;
    // The scroll area's contents holding the widget; null outside any.
    const QWidget* scrolledIn = nullptr;

    // Visible and not wholly under an overlay: what a person sees of it.
    bool Shown() const { return visible && !hidden; }
};

// Every widget of `form` that has an objectName (Qt's own parts, named
// "qt_...", included), the form first, in the order of the object tree.
std::vector<WidgetPlace> NamedWidgetPlaces(const QWidget& form);

// One broken rule, in words a test can print.
struct LayoutFault {
    QString rule;  // "too small", "overlap", "cut off", "covered", "overflow"
    QString text;
};

// The rules on the visible widgets of `form` we named, as it lies now:
// - too small: narrower or lower than its minimum;
// - overlap: two visible named leaves (no visible named widget inside) whose
//   rectangles intersect, compared within the same scrolled contents;
// - cut off: a visible named widget lying partly outside its parent, so that
//   a part of it is never drawn (scroll areas' contents excepted);
// - covered: a leaf lying partly under an opaque panel raised over it (one
//   wholly under such a panel is not shown and not checked);
// - overflow: a visible tool bar showing its extension ("»") button.
std::vector<LayoutFault> LayoutFaults(const QWidget& form);

// Lays out `form` and everything in it now, as the event loop would before
// painting.
void SettleLayout(QWidget& form);

// Resizes a window as a drag of its corner would: the size is kept within
// the window's minimum and maximum, then the layouts follow.
void ResizeAsDragged(QWidget& form, QSize size);

}  // namespace ui
