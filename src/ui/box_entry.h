#pragma once
// What an editable box shows from code: a text and, as its current entry,
// the list entry that reads the same (none when no entry does). The entry
// the open list highlights and the text then agree, so leaving the box or
// picking the shown entry again picks nothing new.

#include <QComboBox>
#include <QString>

namespace ui {

// Shows `text` in the box, its signals and its line's blocked. A box that
// shows it already with the matching entry is left alone, so one being typed
// in keeps its caret and selection.
void ShowEntry(QComboBox& box, const QString& text);

}  // namespace ui
