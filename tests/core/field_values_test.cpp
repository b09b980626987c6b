// The rule of each kind of field: what the boxes commit and what the checks
// before a play or a delivery take from a file, the same for both.
#include "core/field_values.h"

#include <gtest/gtest.h>

#include "core/screen_settings_rules.h"

namespace {

TEST(FieldValues, ListedValuesAreTheListsOwnEntriesExactly) {
    for (const std::string_view model : core::kCardModelItems)
        EXPECT_TRUE(core::IsCardModel(model)) << model;
    for (const std::string_view colour : core::kOutlineColourItems)
        EXPECT_TRUE(core::IsOutlineColour(colour)) << colour;
    // A value read from a file is taken as it stands: no trimming, no case.
    for (const char* other : {"160", "", "qm-d", "QM-D ", " QM-D", "QM-ZZ"})
        EXPECT_FALSE(core::IsCardModel(other)) << other;
    for (const char* other : {"xyz", "", "黑", "白", "蓝 ", "blue"})
        EXPECT_FALSE(core::IsOutlineColour(other)) << other;
}

TEST(FieldValues, ADateIsADayOfTheCalendarAndATimeOneOfTheDay) {
    const struct {
        int year, month, day;
        bool date;
    } dates[] = {
        {2009, 12, 20, true}, {2009, 13, 20, false}, {2009, 0, 20, false}, {2028, 2, 29, true},
        {2027, 2, 29, false}, {2100, 2, 29, false},  {2000, 2, 29, true},  {2027, 4, 31, false},
        {2027, 1, 31, true},  {2027, 1, 0, false},   {1, 1, 1, true},      {0, 1, 1, false},
        {9999, 12, 31, true}, {10000, 1, 1, false},  {-1, 1, 1, false},    {2027, -1, 1, false},
        {2027, 1, 32, false}, {2027, 1, -3, false},
    };
    for (const auto& d : dates)
        EXPECT_EQ(core::IsCalendarDate(d.year, d.month, d.day), d.date)
            << d.year << "-" << d.month << "-" << d.day;
    const struct {
        int hour, minute, second;
        bool time;
    } times[] = {
        {0, 0, 0, true},   {23, 59, 59, true}, {24, 0, 0, false}, {0, 60, 0, false},
        {0, 0, 60, false}, {-1, 0, 0, false},  {0, -1, 0, false}, {0, 0, -1, false},
    };
    for (const auto& t : times)
        EXPECT_EQ(core::IsTimeOfDay(t.hour, t.minute, t.second), t.time)
            << t.hour << ":" << t.minute << ":" << t.second;
}

TEST(FieldValues, RefusalsQuoteTheValueAsTheFieldWouldHaveIt) {
    EXPECT_EQ(core::NotADate(2009, 13, 20), "“2009-13-20”不是有效的日期");
    EXPECT_EQ(core::NotADate(0, 1, 1), "“0-01-01”不是有效的日期");
    EXPECT_EQ(core::NotATime(0, 0, -1), "“00:00:-1”不是有效的时间");
}

}  // namespace
