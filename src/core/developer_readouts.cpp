/*
 * Derives the counter frequency from the monotonic clock's resolution, prints the time of 900
 * ticks as trimmed decimal text, and counts whole days between two local wall-clock moments.
 */
#include "core/developer_readouts.h"

#include <QString>
#include <ctime>

namespace core {

std::optional<std::string> CounterTicksText(int64_t ticksPerSecond) {
    if (ticksPerSecond <= 0) return std::nullopt;
    // Fifteen fixed decimals, then trailing zeros are dropped: 1e9 ticks gives 0.000000900000000,
    // trimmed to 0.0000009, and 900 ticks gives 1.
    QString text = QString::number(900.0 / static_cast<double>(ticksPerSecond), 'f', 15);
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text.toStdString();
}

int64_t HighResolutionCounterFrequency() {
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC, &resolution) != 0) return 0;
    const int64_t nanoseconds = resolution.tv_sec * 1'000'000'000LL + resolution.tv_nsec;
    // A 1 ns resolution gives 1e9 ticks a second; a coarser one gives fewer, truncated by integer
    // division.
    return nanoseconds > 0 ? 1'000'000'000LL / nanoseconds : 0;
}

std::optional<int64_t> WholeDaysSince(const std::string& from, const QDateTime& now) {
    const QDateTime origin =
        QDateTime::fromString(QString::fromStdString(from).trimmed(), "yyyy-M-d H:m:s");
    if (!origin.isValid()) return std::nullopt;
    // Wall-clock arithmetic: a summer-time shift in between moves nothing.
    constexpr int64_t kMsPerDay = 86'400'000;
    const auto wallMs = [](const QDateTime& t) {
        return t.date().toJulianDay() * kMsPerDay + t.time().msecsSinceStartOfDay();
    };
    // Thirty-six hours after the origin gives 1; thirty-six hours before it gives -1.
    return (wallMs(now) - wallMs(origin)) / kMsPerDay;  // C++ division cuts towards zero
}

}  // namespace core
