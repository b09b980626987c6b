/*
 * Turns a QDateTime into the card's fields, then lays those fields out as the byte payloads of the
 * set-clock and MAC-write commands.
 */
#include "link/card_time.h"

namespace cardlink {

// For example, Qt's Sunday 7 gives 7 % 7 + 1 = 1, and Monday 1 gives 2.
LocalTime LocalTimeOf(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    // Qt counts Monday 1 .. Sunday 7; the card counts Sunday 1 .. Saturday 7.
    return {date.year(),   date.month(),    date.day(), clock.hour(), clock.minute(),
            clock.second(), date.dayOfWeek() % 7 + 1};
}

// Each field is cut to one byte as a plain number, so the year 2024 is sent as 24.
std::array<uint8_t, 7> ClockPayload(const LocalTime& t) {
    const auto byte = [](int v) { return static_cast<uint8_t>(v); };
    return {byte(t.second), byte(t.minute),  byte(t.hour),        byte(t.day),
            byte(t.weekday), byte(t.month), byte(t.year % 100)};
}

std::array<uint8_t, 8> MacWritePayload(const LocalTime& t) {
    const auto byte = [](int v) { return static_cast<uint8_t>(v); };
    return {byte(t.year % 100), byte(t.month),  byte(t.day),    0,
            byte(t.hour),       byte(t.minute), byte(t.second), 0};
}

}  // namespace cardlink
