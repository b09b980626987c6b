#pragma once
// What a message shows of a text the user typed, pasted or opened. A message
// names the value it refuses, but a value can be a whole pasted megabyte, can
// hold characters that show nothing (a NUL ends the text in many places, a
// direction control turns the rest of the message around), and the user needs
// only enough of it to recognise it.

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// How many characters of the user's text a message quotes.
inline constexpr qsizetype kQuotedCharacters = 40;

// `text` with every control and format character shown as a visible sign:
// U+0000..U+001F as the control pictures (␀ ␁ ...), DEL as ␡, every other
// one as <U+XXXX>. Line feeds and tabs are kept when `keepLineBreaks` is set.
QString VisibleControls(const QString& text, bool keepLineBreaks);

// The UTF-8 `text`, whole, its control characters shown visibly: for a value
// a message names without quoting it.
std::string VisibleText(std::string_view text);

// “text”: the first kQuotedCharacters characters of the UTF-8 `text`, then
// "…" when there are more, its control characters shown visibly.
std::string QuotedInput(std::string_view text);

}  // namespace platform
