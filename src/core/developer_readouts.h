#pragma once
// Two figures the developer's spare buttons of the main window show: how long
// 900 ticks of the high-resolution counter last, and how many whole days have
// passed since a moment given as text.

#include <QDateTime>
#include <cstdint>
#include <optional>
#include <string>

namespace core {

// 900 divided by the counter's ticks per second, as plain decimal text
// without an exponent ("0.0000009" for a 1 GHz counter); none when there is
// no counter (a frequency of 0 or less).
std::optional<std::string> CounterTicksText(int64_t ticksPerSecond);

// The ticks per second of the system's monotonic high-resolution clock; 0
// when it has none.
int64_t HighResolutionCounterFrequency();

// The moment Button28 counts from.
inline constexpr const char* kDayCountOrigin = "2009-3-18 10:03:28";

// Whole days from the moment `from` (year-month-day hours:minutes:seconds,
// month and day with or without a leading zero) to `now`, both read as local
// wall-clock times; the fraction is cut off towards zero. None when `from`
// is not such a moment.
std::optional<int64_t> WholeDaysSince(const std::string& from, const QDateTime& now);

}  // namespace core
