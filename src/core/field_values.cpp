/*
 * Checks field values: list membership for card models and outline colours, calendar and clock
 * ranges, and messages that show a rejected date or time as its numbers.
 */
#include "core/field_values.h"

#include <algorithm>
#include <chrono>

#include "core/screen_settings_rules.h"
#include "platform/quoted_input.h"

namespace core {
namespace {

template <size_t N>
bool Listed(const std::array<std::string_view, N>& items, std::string_view value) {
    return std::find(items.begin(), items.end(), value) != items.end();
}

std::string TwoDigits(int n) {
    // Pads 0 to 9 to two digits: 7 gives 07, and 13 stays 13.
    return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

bool IsCardModel(std::string_view model) {
    return Listed(kCardModelItems, model);
}

bool IsOutlineColour(std::string_view colour) {
    return Listed(kOutlineColourItems, colour);
}

bool IsCalendarDate(int year, int month, int day) {
    // The plain range checks come first so that the unsigned casts and chrono's types get sane
    // values. year_month_day::ok then checks the day against its month, so 2008-02-29 passes and
    // 2009-02-29 fails.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    using namespace std::chrono;
    return year_month_day{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                          std::chrono::day{unsigned(day)}}
        .ok();
}

bool IsTimeOfDay(int hour, int minute, int second) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

std::string NotADate(int year, int month, int day) {
    return "“" + std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(day) +
           "”不是有效的日期";
}

std::string NotATime(int hour, int minute, int second) {
    return "“" + TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second) +
           "”不是有效的时间";
}

}  // namespace core
