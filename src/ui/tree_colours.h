#pragma once
// The colours of the project tree and the item list: the selected node on
// blue (red 49, green 106, blue 197) with white text, every other node on
// white; the selection stays marked while the view lacks the focus.

#include <QColor>

class QAbstractItemView;

namespace ui {

inline const QColor kSelectedNodeColour{49, 106, 197};
inline const QColor kNodeColour{Qt::white};

void PaintSelectionColours(QAbstractItemView& view);

}  // namespace ui
