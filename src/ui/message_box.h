#pragma once
// The message box a message is shown in. Whatever its text, the box fits the
// screen: a message can carry a long list or a quoted megabyte, and a box
// taller than the screen hides the button that closes it. The text shows
// every character (a NUL does not end it, a control character is a visible
// sign) and is plain text, never markup.

#include <QMessageBox>
#include <QString>
#include <memory>
#include <string>

#include "platform/dialogs.h"

namespace ui {

// What the box shows of a longer text: at most this many lines and
// characters, then "…"; the whole text is in the box's details.
inline constexpr qsizetype kShownMessageLines = 20;
inline constexpr qsizetype kShownMessageCharacters = 600;
// The most the details hold.
inline constexpr qsizetype kMessageDetailCharacters = 20000;

// The UTF-8 `text` as a message box shows it: control characters visible,
// line breaks kept.
QString VisibleMessageText(const std::string& text);

// The box for `message`, not yet shown: the warning icon for a refusal, a
// question's icon for a question, the information icon otherwise.
std::unique_ptr<QMessageBox> MakeMessageBox(const platform::Message& message, QWidget* parent);

}  // namespace ui
