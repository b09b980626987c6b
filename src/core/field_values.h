#pragma once
// Whether a value is one its field takes. One rule per kind of field, asked
// by the boxes before they commit a value and by the checks every play and
// delivery makes of what a project file holds.

#include <array>
#include <string>
#include <string_view>

#include "core/record_texts.h"

namespace core {

// The colours a window's outline is drawn in (`Neir::BiankColor`), as its
// list offers them.
inline constexpr std::array<std::string_view, 4> kOutlineColourItems = {
    texts::kColourBlue, texts::kColourRed, texts::kColourGreen, texts::kColourYellow};

// A model of the 型号 list (kCardModelItems).
bool IsCardModel(std::string_view model);

// A colour of the outline's list (kOutlineColourItems).
bool IsOutlineColour(std::string_view colour);

// A day of the calendar a countdown counts to: a year from 1 to 9999, a
// month of the year and a day of that month.
bool IsCalendarDate(int year, int month, int day);

// A time of day: hour 0 to 23, minute and second 0 to 59.
bool IsTimeOfDay(int hour, int minute, int second);

// “2009-13-20”不是有效的日期, “24:00:00”不是有效的时间: the numbers as
// the date or time they were meant to form.
std::string NotADate(int year, int month, int day);
std::string NotATime(int hour, int minute, int second);

}  // namespace core
