// The rules of the frame-rate, brightness, link and power pages.
#include "core/screen_page_rules.h"

#include <gtest/gtest.h>

#include "core/screen_records.h"

namespace {

using core::Scrn;

// Each row is checked three ways: LinkEnableSet gives the row's eight flags, SetLinkMode writes
// the row's text into TS, and LinkModeOf maps that text back to the same mode, so the table fixes
// the mapping in both directions.
TEST(ScreenPageRules, LinkEnableSetsFollowTheMode) {
    // Edit14 IP, Edit15 card MAC, Edit21 local MAC, Edit9 password, Edit23
    // gateway, Edit24 DNS, Edit25 user, Edit26 relay password.
    const struct {
        core::LinkMode mode;
        // The exact text that SetLinkMode stores in Scrn::TS and that LinkModeOf accepts back.
        const char* TS;
        // One flag per edit, in the order the comment above lists them: IP mode enables only the
        // IP and password edits, MAC mode only the two MAC edits, Relay all eight.
        std::array<bool, 8> enabled;
    } cases[] = {
        {core::LinkMode::IP, "IP", {true, false, false, true, false, false, false, false}},
        {core::LinkMode::MAC, "MAC", {false, true, true, false, false, false, false, false}},
        {core::LinkMode::Relay, "KNW", {true, true, true, true, true, true, true, true}},
    };
    for (const auto& c : cases) {
        // Streaming c.TS makes a failing row name its mode.
        EXPECT_EQ(core::LinkEnableSet(c.mode), c.enabled) << c.TS;
        Scrn screen;
        // An address set before the mode change lets the check below show that SetLinkMode leaves
        // it untouched.
        screen.IP = "192.168.1.9";
        core::SetLinkMode(screen, c.mode);
        EXPECT_EQ(screen.TS, c.TS);
        EXPECT_EQ(screen.IP, "192.168.1.9") << "a mode change keeps the addresses";
        EXPECT_EQ(core::LinkModeOf(c.TS), c.mode);
    }
    // LinkModeOf matches the stored text exactly, so lower case, a trailing space, an empty text
    // and an unknown name all give an empty optional rather than a default mode.
    for (const char* other : {"", "ip", "KNW ", "COM"})
        EXPECT_FALSE(core::LinkModeOf(other).has_value()) << other;
    // The edits of the table are the link page's, in its order.
    const char* names[] = {"Edit14", "Edit15", "Edit21", "Edit9",     "Edit23",
                           "Edit24", "Edit25", "Edit26", "ComboBox13"};
    // Each control name is compared as a C string against the page's order, so swapping two rows
    // of the table fails here.
    for (size_t i = 0; i < core::LinkTextBoxes().size(); ++i)
        EXPECT_STREQ(core::LinkTextBoxes()[i].control, names[i]);
}

// Switching the brightness mode sets LD_SD to 1 for Timed and 0 for Manual and swaps the enabled
// controls: the slider in Manual, the period boxes in Timed.
TEST(ScreenPageRules, BrightnessModeSwitchesSliderAgainstPeriods) {
    Scrn screen;
    // Periods set before the switches are read back after them, showing that neither mode clears
    // them.
    screen.LD_1_K = 6;
    screen.LD_4_Z = 15;
    core::SetBrightnessMode(screen, core::BrightnessMode::Timed);
    EXPECT_EQ(screen.LD_SD, 1);
    EXPECT_FALSE(core::BrightnessEnableSet(core::BrightnessMode::Timed).slider);
    EXPECT_TRUE(core::BrightnessEnableSet(core::BrightnessMode::Timed).periods);
    core::SetBrightnessMode(screen, core::BrightnessMode::Manual);
    EXPECT_EQ(screen.LD_SD, 0);
    EXPECT_TRUE(core::BrightnessEnableSet(core::BrightnessMode::Manual).slider);
    EXPECT_FALSE(core::BrightnessEnableSet(core::BrightnessMode::Manual).periods);
    EXPECT_EQ(screen.LD_1_K, 6) << "the periods stay as stored";
    EXPECT_EQ(screen.LD_4_Z, 15);
    // Any stored value but 0 shows 定时.
    EXPECT_EQ(core::BrightnessModeOf(0), core::BrightnessMode::Manual);
    EXPECT_EQ(core::BrightnessModeOf(1), core::BrightnessMode::Timed);
    EXPECT_EQ(core::BrightnessModeOf(7), core::BrightnessMode::Timed);
}

// SetPowerSchedule writes only kg_en as 1 or 0; PowerHoursEnabled takes the flag rather than the
// screen, and hours such as kg_3_g keep their values when the schedule is turned off.
TEST(ScreenPageRules, PowerScheduleKeepsTheHours) {
    Scrn screen;
    screen.kg_3_g = 22;
    core::SetPowerSchedule(screen, true);
    EXPECT_EQ(screen.kg_en, 1);
    EXPECT_TRUE(core::PowerHoursEnabled(true));
    core::SetPowerSchedule(screen, false);
    EXPECT_EQ(screen.kg_en, 0);
    EXPECT_FALSE(core::PowerHoursEnabled(false));
    EXPECT_EQ(screen.kg_3_g, 22);
}

// BoxNumber parses the whole text as a signed 32-bit decimal: an empty text, trailing letters, a
// decimal point or a value past int32_t's range such as 99999999999 fails.
TEST(ScreenPageRules, IntegerBoxesTakeDecimalTextsOnly) {
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {{"0", 0},
                 {"23", 23},
                 {"99", 99},
                 {"115200", 115200},
                 {"-3", -3},
                 {"", std::nullopt},
                 {"1a", std::nullopt},
                 {"x", std::nullopt},
                 {"9600.0", std::nullopt},
                 {"99999999999", std::nullopt}};
    for (const auto& c : cases) {
        const auto number = core::BoxNumber(c.text);
        if (c.value) {
            // ASSERT stops at the first broken row, so value() is never read from a failed result.
            ASSERT_TRUE(number.ok()) << c.text;
            EXPECT_EQ(number.value(), *c.value);
        } else {
            ASSERT_TRUE(!number.ok()) << c.text;
            // The message quotes the text exactly as typed; for an empty text only the two
            // quotation marks precede the fixed suffix.
            EXPECT_EQ(number.failure().message,
                      std::string("“") + c.text + "”不是有效的整数值");
        }
    }
}

// Pins the ends and some middle entries of the two box tables to their control names and Scrn
// fields, then checks that no two boxes share a field.
TEST(ScreenPageRules, TablesNameEveryFieldOnceInPageOrder) {
    const core::ScreenNumberControl& first = core::BrightnessPeriodBoxes().front();
    EXPECT_STREQ(first.control, "ComboBox57");
    EXPECT_EQ(first.field, &Scrn::LD_1_K);
    EXPECT_EQ(core::BrightnessPeriodBoxes()[5].field, &Scrn::LD_2_Z);
    EXPECT_STREQ(core::BrightnessPeriodBoxes().back().control, "ComboBox68");
    EXPECT_EQ(core::BrightnessPeriodBoxes().back().field, &Scrn::LD_4_Z);
    EXPECT_STREQ(core::PowerHourBoxes().front().control, "ComboBox69");
    EXPECT_EQ(core::PowerHourBoxes()[1].field, &Scrn::kg_1_g);
    EXPECT_EQ(core::PowerHourBoxes()[12].field, &Scrn::kg_7_k);
    EXPECT_STREQ(core::PowerHourBoxes().back().control, "ComboBox82");
    // Each box writes its own field: storing a distinct value through each
    // leaves every other field as it was.
    Scrn screen;
    // Values start at 100 and rise by one per box across both tables, so two boxes writing one
    // field would leave the earlier box's value overwritten and fail the read-back.
    int32_t value = 100;
    for (const auto& box : core::BrightnessPeriodBoxes()) screen.*box.field = value++;
    for (const auto& box : core::PowerHourBoxes()) screen.*box.field = value++;
    // Restarting at 100 makes the read-back walk the same sequence in the same table order.
    value = 100;
    for (const auto& box : core::BrightnessPeriodBoxes()) EXPECT_EQ(screen.*box.field, value++);
    for (const auto& box : core::PowerHourBoxes()) EXPECT_EQ(screen.*box.field, value++);

    EXPECT_EQ(core::BrightnessHourItems().back(), "24");
    EXPECT_EQ(core::BrightnessLevelItems().back(), "19");
    EXPECT_EQ(core::PowerHourItems().back(), "23");
    EXPECT_EQ(core::SerialPortItems().front(), "COM1");
    EXPECT_EQ(core::SerialPortItems().back(), "COM10");
    EXPECT_EQ(core::BaudRateItems(),
              (std::array<std::string, 4>{"4800", "9600", "12800", "115200"}));
    // RangeOf takes a Scrn member pointer; only the maximum of each range is checked here.
    EXPECT_EQ(core::RangeOf(&Scrn::tj_sd).maximum, 50);
    EXPECT_EQ(core::RangeOf(&Scrn::tb_sd).maximum, 50);
    EXPECT_EQ(core::RangeOf(&Scrn::sx_sd).maximum, 100);
    EXPECT_EQ(core::RangeOf(&Scrn::LD_SD_Z).maximum, 16);
}

}  // namespace
