/*
 * Checks the named widgets of a laid-out form for layout faults, and drives a form's layouts until
 * they settle. NamedWidgetPlaces records, for each named widget outside child windows, its
 * rectangle relative to the form or to its innermost scroll contents, its minimum size, its
 * visibility, and how much opaque later siblings cover it. LayoutFaults keeps the places NamedByUs
 * accepts, then runs the too-small, overlap, cut-off, covered and tool-bar overflow checks in
 * turn. Each check appends faults with a kind and a text naming the widgets. SettleLayout and
 * ResizeAsDragged bring geometry up to date by activating layouts and processing posted layout
 * requests.
 */
#include "ui/layout_check.h"

#include <QApplication>
#include <QLayout>
#include <QRegion>
#include <QScrollArea>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace ui {

namespace {

// Qt's own parts (viewports, scroll bars, the tool bar's extension) carry
// names beginning "qt_"; they are no controls of ours.
// A tab bar's scroll and close buttons are its own parts too.
bool NamedByUs(const QWidget& widget) {
    // An unnamed widget never counts, and neither does any child of a tab bar, whatever its name.
    const QString name = widget.objectName();
    return !name.isEmpty() && !name.startsWith("qt_") &&
           qobject_cast<const QTabBar*>(widget.parentWidget()) == nullptr;
}

// The contents widget of the innermost scroll area holding `widget`.
const QWidget* ScrolledContentsOf(const QWidget& widget, const QWidget& form) {
    // The walk goes up from the widget. Scroll contents sit under the area's viewport, so `at` is
    // the contents when its grandparent is a QScrollArea whose widget() is `at`. The walk stops at
    // the form, so a scroll area enclosing the form is never found.
    for (const QWidget* at = &widget; at != nullptr && at != &form; at = at->parentWidget()) {
        const QWidget* viewport = at->parentWidget();
        if (viewport == nullptr) return nullptr;
        const auto* area = qobject_cast<const QScrollArea*>(viewport->parentWidget());
        if (area != nullptr && area->widget() == at) return at;
    }
    return nullptr;
}

// An explicit minimum wins. Otherwise an Ignored policy needs nothing, and any other policy needs
// the hint, with a negative hint counted as 0. For example, set 0 and hint 30 give 30; set 0 and
// hint -1 give 0.
int MinimumAlong(int set, int hint, QSizePolicy::Policy policy) {
    if (set > 0) return set;
    if (policy == QSizePolicy::Ignored) return 0;
    return std::max(hint, 0);
}

// The least a layout gives the widget.
QSize MinimumOf(const QWidget& widget) {
    const QSize set = widget.minimumSize();
    const QSize hint = widget.minimumSizeHint();
    const QSizePolicy policy = widget.sizePolicy();
    return {MinimumAlong(set.width(), hint.width(), policy.horizontalPolicy()),
            MinimumAlong(set.height(), hint.height(), policy.verticalPolicy())};
}

bool VisibleIn(const QWidget& widget, const QWidget& form) {
    // The form itself is judged by isVisible; any other widget by whether it would show when the
    // form does.
    return &widget == &form ? form.isVisible() : widget.isVisibleTo(&form);
}

// What opaque panels raised over `widget` or over one of its ancestors hide
// of it, in the widget's own coordinates.
QRegion CoveredPart(const QWidget& widget, const QWidget& form) {
    // For the widget and each ancestor below the form, the children listed after it in its parent
    // are stacked above it. Each visible, auto-filled, non-window one adds its geometry, mapped
    // into the widget's coordinates, and the union is finally clipped to the widget's rect.
    QRegion covered;
    for (const QWidget* at = &widget; at != &form && at->parentWidget() != nullptr;
         at = at->parentWidget()) {
        const QWidget* parent = at->parentWidget();
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(at) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            if (above == nullptr || above->isWindow() || !above->isVisibleTo(&form) ||
                !above->autoFillBackground())
                continue;
            covered += QRect(widget.mapFrom(parent, above->geometry().topLeft()), above->size());
        }
    }
    return covered.intersected(widget.rect());
}

WidgetPlace PlaceOf(const QWidget& widget, const QWidget& form) {
    WidgetPlace place;
    place.widget = &widget;
    place.name = widget.objectName();
    place.className = QString::fromLatin1(widget.metaObject()->className());
    place.scrolledIn = ScrolledContentsOf(widget, form);
    const QWidget* origin = place.scrolledIn != nullptr ? place.scrolledIn : &form;
    // When the widget is scrolled, its rect uses the scroll contents' origin. Widgets in different
    // scroll areas therefore cannot be compared by position.
    const QPoint at = &widget == origin ? QPoint(0, 0) : widget.mapTo(origin, QPoint(0, 0));
    place.rect = QRect(at, widget.size());
    place.minimum = MinimumOf(widget);
    place.visible = VisibleIn(widget, form);
    const QRegion covered = CoveredPart(widget, form);
    // hidden means some cover exists and nothing of the widget is left; covered means it is partly
    // under a panel. A widget with no cover is neither.
    place.hidden = !covered.isEmpty() && QRegion(widget.rect()).subtracted(covered).isEmpty();
    place.covered = !covered.isEmpty() && !place.hidden;
    return place;
}

// Strict: a widget is never its own ancestor, and the walk starts at its parent.
bool IsAncestor(const QWidget* ancestor, const QWidget* widget) {
    for (const QWidget* at = widget->parentWidget(); at != nullptr; at = at->parentWidget())
        if (at == ancestor) return true;
    return false;
}

QString Describe(const WidgetPlace& place) {
    return QString("%1 (%2) at %3,%4 %5x%6")
        .arg(place.name, place.className)
        .arg(place.rect.x())
        .arg(place.rect.y())
        .arg(place.rect.width())
        .arg(place.rect.height());
}

// Only shown places are checked, and falling short in either dimension is a fault.
void TooSmall(const std::vector<WidgetPlace>& places, std::vector<LayoutFault>& faults) {
    for (const WidgetPlace& place : places)
        if (place.Shown() && (place.rect.width() < place.minimum.width() ||
                              place.rect.height() < place.minimum.height()))
            faults.push_back({"too small", QString("%1 needs %2x%3")
                                               .arg(Describe(place))
                                               .arg(place.minimum.width())
                                               .arg(place.minimum.height())});
}

// A leaf holds no visible named widget in the same scrolled contents; one
// wholly under an overlay is no leaf of what is shown.
std::vector<const WidgetPlace*> Leaves(const std::vector<WidgetPlace>& places) {
    // Each shown place is compared with every place, so the cost grows with the square of the
    // count. A place stays a leaf unless some visible place in the same scroll contents lies under
    // it.
    std::vector<const WidgetPlace*> leaves;
    for (const WidgetPlace& place : places) {
        if (!place.Shown()) continue;
        bool holds = false;
        for (const WidgetPlace& inner : places)
            holds = holds || (inner.visible && inner.scrolledIn == place.scrolledIn &&
                              IsAncestor(place.widget, inner.widget));
        if (!holds) leaves.push_back(&place);
    }
    return leaves;
}

void Overlaps(const std::vector<WidgetPlace>& places, std::vector<LayoutFault>& faults) {
    const std::vector<const WidgetPlace*> leaves = Leaves(places);
    for (size_t i = 0; i < leaves.size(); ++i)
        for (size_t j = i + 1; j < leaves.size(); ++j) {
            const WidgetPlace& a = *leaves[i];
            const WidgetPlace& b = *leaves[j];
            // Pairs in different scroll contents are skipped because their rects use different
            // origins, and nested pairs are skipped because a child lies inside its ancestor.
            if (a.scrolledIn != b.scrolledIn || IsAncestor(a.widget, b.widget) ||
                IsAncestor(b.widget, a.widget))
                continue;
            if (a.rect.intersects(b.rect))
                faults.push_back({"overlap", Describe(a) + " and " + Describe(b)});
        }
}

void CutOff(const std::vector<WidgetPlace>& places, const QWidget& form,
            std::vector<LayoutFault>& faults) {
    for (const WidgetPlace& place : places) {
        // The form and scroll contents are exempt, since contents may be larger than the viewport
        // that holds them.
        if (!place.Shown() || place.widget == &form || place.widget == place.scrolledIn) continue;
        const QWidget* parent = place.widget->parentWidget();
        if (parent == nullptr || place.widget->isWindow()) continue;
        // The geometry must lie wholly inside the parent's rect; a widget that is only partly
        // outside still counts.
        if (!parent->rect().contains(place.widget->geometry()))
            faults.push_back({"cut off", Describe(place) + " outside " + parent->objectName()});
    }
}

void Covered(const std::vector<WidgetPlace>& places, std::vector<LayoutFault>& faults) {
    for (const WidgetPlace* leaf : Leaves(places))
        if (leaf->covered)
            faults.push_back({"covered", Describe(*leaf) + " lies partly under a panel"});
}

void Overflows(const QWidget& form, std::vector<LayoutFault>& faults) {
    // A visible qt_toolbar_ext_button means the bar lacks room and has moved some buttons into its
    // extension menu.
    for (const QToolBar* bar : form.findChildren<QToolBar*>()) {
        // The tool bars of a window the form owns are that window's.
        if (bar->window() != &form || !bar->isVisibleTo(&form)) continue;
        for (const QToolButton* button :
             bar->findChildren<QToolButton*>("qt_toolbar_ext_button", Qt::FindDirectChildrenOnly))
            if (button->isVisibleTo(&form))
                faults.push_back({"overflow", bar->objectName() + " hides buttons behind »"});
    }
}

void Activate(QWidget& widget) {
    if (QLayout* layout = widget.layout()) layout->activate();
}

}  // namespace

std::vector<WidgetPlace> NamedWidgetPlaces(const QWidget& form) {
    std::vector<WidgetPlace> places;
    // The form itself becomes a place only when it has a name.
    if (!form.objectName().isEmpty()) places.push_back(PlaceOf(form, form));
    for (const QWidget* widget : form.findChildren<QWidget*>()) {
        // Menus, dialogs and other windows parented to the form are forms of
        // their own.
        bool inWindow = false;
        // Any window on the path from the widget up to the form, the widget itself included,
        // excludes it.
        for (const QWidget* at = widget; at != nullptr && at != &form; at = at->parentWidget())
            inWindow = inWindow || at->isWindow();
        if (!inWindow && !widget->objectName().isEmpty()) places.push_back(PlaceOf(*widget, form));
    }
    return places;
}

std::vector<LayoutFault> LayoutFaults(const QWidget& form) {
    std::vector<WidgetPlace> places;
    for (WidgetPlace& place : NamedWidgetPlaces(form))
        if (NamedByUs(*place.widget)) places.push_back(std::move(place));
    std::vector<LayoutFault> faults;
    TooSmall(places, faults);
    Overlaps(places, faults);
    CutOff(places, form, faults);
    Covered(places, faults);
    Overflows(form, faults);
    return faults;
}

void SettleLayout(QWidget& form) {
    // Layouts post their requests; a few rounds let nested ones follow.
    for (int round = 0; round < 4; ++round) {
        Activate(form);
        for (QWidget* widget : form.findChildren<QWidget*>()) Activate(*widget);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

void ResizeAsDragged(QWidget& form, QSize size) {
    // The size is clamped: no smaller than the form's minimum (or its layout's minimum under the
    // default constraint) and no larger than its maximum. For example, a minimum of 400x300 and a
    // request of 200x500 give 400x500.
    QSize least = form.minimumSize();
    if (const QLayout* layout = form.layout();
        layout != nullptr && layout->sizeConstraint() == QLayout::SetDefaultConstraint)
        least = least.expandedTo(layout->minimumSize());
    form.resize(size.expandedTo(least).boundedTo(form.maximumSize()));
    SettleLayout(form);
}

}  // namespace ui
