#pragma once
// What the controls of the screen pages "帧速率", "亮度", "通讯" and "开关机"
// do to a screen record: each control stores one field, and the link radios,
// the brightness radios and the power check box choose which controls are
// enabled. The tables name the controls in the order the pages and the
// settings read use them. Used without widgets: the panels and the settings
// read call these, the tests check them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "core/project_xml_values.h"
#include "core/screen_records.h"

namespace core {

// A control that stores its text unchanged in a text field.
struct ScreenTextControl {
    const char* control;
    std::string Scrn::*field;
};

// A control that stores its value (a slider's position, a box's text as a
// decimal integer) in an integer field.
struct ScreenNumberControl {
    const char* control;
    int32_t Scrn::*field;
};

// The sliders TrackBar1 .. TrackBar4: offline and synchronous frame rate,
// refresh, manual brightness.
const std::array<ScreenNumberControl, 4>& ScreenSliders();
// The brightness periods ComboBox57 .. ComboBox68: from hour, to hour, level,
// four rows.
const std::array<ScreenNumberControl, 12>& BrightnessPeriodBoxes();
// The weekly power hours ComboBox69 .. ComboBox82: on hour, off hour, Monday
// to Sunday.
const std::array<ScreenNumberControl, 14>& PowerHourBoxes();
// The baud-rate box ComboBox14.
const ScreenNumberControl& BaudRateBox();
// The text boxes of the link page: Edit14, Edit15, Edit21, Edit9, Edit23,
// Edit24, Edit25, Edit26, then the serial port ComboBox13.
const std::array<ScreenTextControl, 9>& LinkTextBoxes();

// The item lists the boxes offer.
const std::array<std::string, 25>& BrightnessHourItems();   // "0".."24"
const std::array<std::string, 20>& BrightnessLevelItems();  // "0".."19"
const std::array<std::string, 24>& PowerHourItems();        // "0".."23"
const std::array<std::string, 10>& SerialPortItems();       // "COM1".."COM10"
const std::array<std::string, 4>& BaudRateItems();          // "4800" .. "115200"

// Slider ranges, from the left end to the right end.
struct SliderRange {
    int minimum;
    int maximum;
};
SliderRange RangeOf(int32_t Scrn::*field);

// Stores a slider position.
void StorePosition(Scrn& screen, int32_t Scrn::*field, int position);
// Stores a text unchanged (addresses, MACs, names, passwords, the port).
void StoreText(Scrn& screen, std::string Scrn::*field, const std::string& text);

// A box's text as the number it stores, or the conversion message when it is
// empty or not a decimal integer. Nothing beyond that is refused: a typed
// hour of 99 is 99.
Result<int32_t> BoxNumber(const std::string& text);

// --- brightness ---
enum class BrightnessMode : int32_t { Manual = 0, Timed = 1 };
// The radio a stored `LD_SD` shows: 定时 for any value but 0.
BrightnessMode BrightnessModeOf(int32_t LD_SD);
void SetBrightnessMode(Scrn& screen, BrightnessMode mode);
struct BrightnessEnables {
    bool slider;   // TrackBar4
    bool periods;  // ComboBox57 .. ComboBox68
};
BrightnessEnables BrightnessEnableSet(BrightnessMode mode);

// --- link ---
enum class LinkMode { IP, MAC, Relay };
// The mode a stored `TS` names ("IP", "MAC", "KNW"); none for any other text,
// which leaves the page as it is.
std::optional<LinkMode> LinkModeOf(const std::string& TS);
// The `TS` text of a mode.
const char* LinkModeText(LinkMode mode);
void SetLinkMode(Scrn& screen, LinkMode mode);
// Which of the eight link edits are enabled, in the order of LinkTextBoxes()
// (Edit14, Edit15, Edit21, Edit9, Edit23, Edit24, Edit25, Edit26).
std::array<bool, 8> LinkEnableSet(LinkMode mode);

// --- power ---
// `kg_en` from the check box.
void SetPowerSchedule(Scrn& screen, bool on);
// The fourteen hour boxes are enabled exactly while the schedule is used.
bool PowerHoursEnabled(bool on);

}  // namespace core
