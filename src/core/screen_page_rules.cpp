/*
 * Maps the controls of the screen pages onto fields of a Scrn record and decides which controls
 * are enabled. Each table pairs a control name with a pointer to member, so a panel can walk a
 * table and apply StorePosition, StoreText or BoxNumber to each entry. The tables and item lists
 * are function-local statics, built once on first call and returned by reference for the rest of
 * the run. The mode setters write the record, and the enable-set functions turn a mode into on/off
 * flags for the controls it governs.
 */
#include "core/screen_page_rules.h"

#include <QString>

namespace core {

namespace {

// Makes N decimal strings counting up from first; Counting<25>(0) gives "0" through "24", so zero
// is included and the last is N - 1.
template <size_t N>
std::array<std::string, N> Counting(int first) {
    std::array<std::string, N> items;
    for (size_t i = 0; i < N; ++i) items[i] = std::to_string(first + static_cast<int>(i));
    return items;
}

}  // namespace

const std::array<ScreenNumberControl, 4>& ScreenSliders() {
    static const std::array<ScreenNumberControl, 4> sliders = {{{"TrackBar1", &Scrn::tj_sd},
                                                                {"TrackBar2", &Scrn::tb_sd},
                                                                {"TrackBar3", &Scrn::sx_sd},
                                                                {"TrackBar4", &Scrn::LD_SD_Z}}};
    return sliders;
}

const std::array<ScreenNumberControl, 12>& BrightnessPeriodBoxes() {
    // Three boxes per period, in the order from hour, to hour, level, so entry 3 * p + k belongs
    // to period p + 1 and column k.
    static const std::array<ScreenNumberControl, 12> boxes = {{{"ComboBox57", &Scrn::LD_1_K},
                                                               {"ComboBox58", &Scrn::LD_1_J},
                                                               {"ComboBox59", &Scrn::LD_1_Z},
                                                               {"ComboBox60", &Scrn::LD_2_K},
                                                               {"ComboBox61", &Scrn::LD_2_J},
                                                               {"ComboBox62", &Scrn::LD_2_Z},
                                                               {"ComboBox63", &Scrn::LD_3_K},
                                                               {"ComboBox64", &Scrn::LD_3_J},
                                                               {"ComboBox65", &Scrn::LD_3_Z},
                                                               {"ComboBox66", &Scrn::LD_4_K},
                                                               {"ComboBox67", &Scrn::LD_4_J},
                                                               {"ComboBox68", &Scrn::LD_4_Z}}};
    return boxes;
}

const std::array<ScreenNumberControl, 14>& PowerHourBoxes() {
    // Two boxes per weekday, on hour then off hour, so entries 2 * (d - 1) and 2 * d - 1 belong to
    // day d; Sunday (7) is entries 12 and 13.
    static const std::array<ScreenNumberControl, 14> boxes = {{{"ComboBox69", &Scrn::kg_1_k},
                                                               {"ComboBox70", &Scrn::kg_1_g},
                                                               {"ComboBox71", &Scrn::kg_2_k},
                                                               {"ComboBox72", &Scrn::kg_2_g},
                                                               {"ComboBox73", &Scrn::kg_3_k},
                                                               {"ComboBox74", &Scrn::kg_3_g},
                                                               {"ComboBox75", &Scrn::kg_4_k},
                                                               {"ComboBox76", &Scrn::kg_4_g},
                                                               {"ComboBox77", &Scrn::kg_5_k},
                                                               {"ComboBox78", &Scrn::kg_5_g},
                                                               {"ComboBox79", &Scrn::kg_6_k},
                                                               {"ComboBox80", &Scrn::kg_6_g},
                                                               {"ComboBox81", &Scrn::kg_7_k},
                                                               {"ComboBox82", &Scrn::kg_7_g}}};
    return boxes;
}

const ScreenNumberControl& BaudRateBox() {
    static const ScreenNumberControl box{"ComboBox14", &Scrn::BTL};
    return box;
}

const std::array<ScreenTextControl, 9>& LinkTextBoxes() {
    // The eight edits come first and the serial port last, because LinkEnableSet returns eight
    // flags that line up with the first eight entries; the port box has no flag.
    static const std::array<ScreenTextControl, 9> boxes = {{{"Edit14", &Scrn::IP},
                                                            {"Edit15", &Scrn::BD},
                                                            {"Edit21", &Scrn::BDMAC},
                                                            {"Edit9", &Scrn::TSMM},
                                                            {"Edit23", &Scrn::WGMAC},
                                                            {"Edit24", &Scrn::DNS},
                                                            {"Edit25", &Scrn::USER},
                                                            {"Edit26", &Scrn::USER_MM},
                                                            {"ComboBox13", &Scrn::COM}}};
    return boxes;
}

const std::array<std::string, 25>& BrightnessHourItems() {
    static const auto items = Counting<25>(0);
    return items;
}

const std::array<std::string, 20>& BrightnessLevelItems() {
    static const auto items = Counting<20>(0);
    return items;
}

const std::array<std::string, 24>& PowerHourItems() {
    static const auto items = Counting<24>(0);
    return items;
}

const std::array<std::string, 10>& SerialPortItems() {
    // Counts from 1, not 0: i = 0 yields "COM1" and i = 9 yields "COM10".
    static const auto items = [] {
        std::array<std::string, 10> ports;
        for (size_t i = 0; i < ports.size(); ++i) ports[i] = "COM" + std::to_string(i + 1);
        return ports;
    }();
    return items;
}

const std::array<std::string, 4>& BaudRateItems() {
    static const std::array<std::string, 4> items = {"4800", "9600", "12800", "115200"};
    return items;
}

// Compared by member pointer: refresh spans 0..100, manual brightness 0..16, and every other
// field, the two frame rates included, falls back to 0..50.
SliderRange RangeOf(int32_t Scrn::*field) {
    if (field == &Scrn::sx_sd) return {0, 100};
    if (field == &Scrn::LD_SD_Z) return {0, 16};
    return {0, 50};
}

// Stores the position as given; nothing here checks it against RangeOf.
void StorePosition(Scrn& screen, int32_t Scrn::*field, int position) {
    screen.*field = position;
}

void StoreText(Scrn& screen, std::string Scrn::*field, const std::string& text) {
    screen.*field = text;
}

// The std::string is read as UTF-8 into a QString, and ParseIntValue's outcome is returned as this
// Result.
Result<int32_t> BoxNumber(const std::string& text) {
    return ParseIntValue(QString::fromStdString(text));
}

// Only 0 reads as Manual, so a stored 2 shows Timed; SetBrightnessMode then writes back 1, since
// it stores the enum's value.
BrightnessMode BrightnessModeOf(int32_t LD_SD) {
    return LD_SD != 0 ? BrightnessMode::Timed : BrightnessMode::Manual;
}

void SetBrightnessMode(Scrn& screen, BrightnessMode mode) {
    screen.LD_SD = static_cast<int32_t>(mode);
}

// The two controls exclude each other: Manual gives {slider on, periods off}, Timed gives {slider
// off, periods on}.
BrightnessEnables BrightnessEnableSet(BrightnessMode mode) {
    const bool manual = mode == BrightnessMode::Manual;
    return {manual, !manual};
}

// Exact, case-sensitive match on the stored text; "ip" or an empty TS gives nullopt.
std::optional<LinkMode> LinkModeOf(const std::string& TS) {
    if (TS == "IP") return LinkMode::IP;
    if (TS == "MAC") return LinkMode::MAC;
    if (TS == "KNW") return LinkMode::Relay;
    return std::nullopt;
}

const char* LinkModeText(LinkMode mode) {
    switch (mode) {
        case LinkMode::IP:
            return "IP";
        case LinkMode::MAC:
            return "MAC";
        case LinkMode::Relay:
            return "KNW";
    }
    return "";
}

// Goes through LinkModeText, so LinkModeOf(screen.TS) afterwards returns the same mode.
void SetLinkMode(Scrn& screen, LinkMode mode) {
    screen.TS = LinkModeText(mode);
}

// IP enables the IP address and password edits, MAC the card MAC and local MAC edits, and Relay
// all eight; the flags follow the column names in the comment below.
std::array<bool, 8> LinkEnableSet(LinkMode mode) {
    //                      IP     card MAC local MAC password gateway DNS    user   relay pw
    switch (mode) {
        case LinkMode::IP:
            return {true, false, false, true, false, false, false, false};
        case LinkMode::MAC:
            return {false, true, true, false, false, false, false, false};
        case LinkMode::Relay:
            return {true, true, true, true, true, true, true, true};
    }
    return {};
}

// Stores 1 or 0 only, whatever kg_en held before.
void SetPowerSchedule(Scrn& screen, bool on) {
    screen.kg_en = on ? 1 : 0;
}

bool PowerHoursEnabled(bool on) {
    return on;
}

}  // namespace core
