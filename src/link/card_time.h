#pragma once
// The computer's local date and time as the card commands send it: the clock
// payload of the set-clock command and the date stamp of the MAC write.

#include <QDateTime>
#include <array>
#include <cstdint>

namespace cardlink {

struct LocalTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 1;  // 1 Sunday, 2 Monday .. 7 Saturday
};

LocalTime LocalTimeOf(const QDateTime& time);

// Bytes 50-56 of the set-clock frame: second, minute, hour, day, weekday,
// month, year mod 100, each as a plain number.
std::array<uint8_t, 7> ClockPayload(const LocalTime& time);

// Bytes 50-57 of the MAC-write frame: year mod 100, month, day, 0, hour,
// minute, second, 0.
std::array<uint8_t, 8> MacWritePayload(const LocalTime& time);

}  // namespace cardlink
