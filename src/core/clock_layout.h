#pragma once
// The meaning of every record and field named here: docs/glossary.md.
// The layout and counting record of a date/time window: where the renderers put
// each digital field and the analog face and hands, and what the clock compiler
// wrote per block. A plain value: the offline build copies it whole.

#include <array>
#include <cstdint>

namespace core {

// A rectangle relative to the window's top-left corner.
struct ClockRect {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t w = 0;
    uint16_t h = 0;

    friend bool operator==(const ClockRect&, const ClockRect&) = default;
};

// Index of a digital field in `ClockLayout::fieldRects`.
enum ClockField : int {
    kFieldYear = 0,
    kFieldMonth,
    kFieldDay,
    kFieldWeek,
    kFieldHour,
    kFieldMinute,
    kFieldSecond,
    kClockFieldCount
};

// Index of a rectangle in `ClockLayout::analogRects`.
enum AnalogPart : int { kFace = 0, kHourHand, kMinuteHand, kSecondHand, kAnalogPartCount };

// Index of a clock block in `ClockLayout::blockSectors`: 0 the digital header
// and background, 1..7 the digital fields (year .. second), 8 the analog face,
// 9..11 the hour, minute and second hands.
enum ClockBlock : int {
    kBlockDigitalBackground = 0,
    kBlockYear,
    kBlockMonth,
    kBlockDay,
    kBlockWeek,
    kBlockHour,
    kBlockMinute,
    kBlockSecond,
    kBlockAnalogFace,
    kBlockHourHand,
    kBlockMinuteHand,
    kBlockSecondHand,
    kClockBlockCount
};

// Index of a flag in `ClockLayout::partFlags`.
enum ClockPartFlag : int {
    kFlagDigital = 0,
    kFlagAnalog,
    kFlagYear,
    kFlagMonth,
    kFlagDay,
    kFlagWeek,
    kFlagHour,
    kFlagMinute,
    kFlagSecond,
    kClockPartFlagCount
};

// The layout and block counts of one date/time window.
struct ClockLayout {
    // Digital fields year, month, day, week, hour, minute, second; all zero for
    // a field that is not shown.
    std::array<ClockRect, kClockFieldCount> fieldRects{};
    // Face, hour hand, minute hand, second hand.
    std::array<ClockRect, kAnalogPartCount> analogRects{};
    // Sectors written by the last clock compilation that used this record.
    int32_t sectorsTotal = 0;
    // Sectors written per clock block, headers included.
    std::array<int32_t, kClockBlockCount> blockSectors{};
    // 1 when the part was written: digital, analog, year .. second.
    std::array<uint8_t, kClockPartFlagCount> partFlags{};

    friend bool operator==(const ClockLayout&, const ClockLayout&) = default;
};

}  // namespace core
