// The figures of the developer's spare buttons: the counter's tick and the
// whole days since a moment, cut towards zero on wall-clock time.
#include "core/developer_readouts.h"

#include <gtest/gtest.h>

namespace {

TEST(DeveloperReadouts, NineHundredTicksAsPlainDecimalText) {
    const std::pair<int64_t, std::optional<std::string>> cases[] = {
        {1'000'000'000, "0.0000009"},      // nanosecond clock
        {3'579'545, "0.000251428603356"},  // the old ACPI timer
        {900, "1"},
        {300, "3"},
        {0, std::nullopt},
        {-5, std::nullopt},
    };
    for (const auto& [frequency, text] : cases)
        EXPECT_EQ(core::CounterTicksText(frequency), text) << frequency;
    EXPECT_GT(core::HighResolutionCounterFrequency(), 0) << "Linux has a monotonic clock";
}

TEST(DeveloperReadouts, WholeDaysSinceAMomentCutTowardsZero) {
    const auto at = [](int y, int m, int d, int h, int min, int s) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s));
    };
    struct Case {
        const char* from;
        QDateTime now;
        std::optional<int64_t> days;
    };
    const Case cases[] = {
        {core::kDayCountOrigin, at(2009, 3, 18, 10, 3, 28), 0},
        {core::kDayCountOrigin, at(2009, 3, 19, 10, 3, 27), 0},  // a second short of a day
        {core::kDayCountOrigin, at(2009, 3, 19, 10, 3, 28), 1},
        {core::kDayCountOrigin, at(2026, 12, 13, 0, 39, 0), 6478},
        {core::kDayCountOrigin, at(2009, 3, 17, 10, 3, 29), 0},  // before it: towards zero
        {core::kDayCountOrigin, at(2009, 3, 17, 10, 3, 28), -1},
        {"2009-03-08 01:02:03", at(2009, 3, 10, 1, 2, 3), 2},   // leading zeros read too
        {"2009-3-18", at(2009, 3, 19, 0, 0, 0), std::nullopt},  // no time
        {"abc", at(2009, 3, 19, 0, 0, 0), std::nullopt},
        {"2009-2-30 10:00:00", at(2009, 3, 19, 0, 0, 0), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::WholeDaysSince(c.from, c.now), c.days)
            << c.from << " to " << c.now.toString().toStdString();
}

}  // namespace
