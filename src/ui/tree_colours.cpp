/*
 * Both the active and inactive palette groups take the node colour, the selection colour and white
 * selected text, and the view's palette is set to the result.
 */
#include "ui/tree_colours.h"

#include <QAbstractItemView>
#include <QPalette>

namespace ui {

void PaintSelectionColours(QAbstractItemView& view) {
    QPalette palette = view.palette();
    // The Inactive group is set too, so the selection keeps its colours after the view loses
    // focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, kNodeColour);
        palette.setColor(group, QPalette::Highlight, kSelectedNodeColour);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    view.setPalette(palette);
}

}  // namespace ui
