#include "encode/card_settings_read.h"

#include <algorithm>

#include "core/screen_page_rules.h"
#include "core/screen_settings_rules.h"
#include "render/wiring_rules.h"

namespace encode {

namespace {

using core::Scrn;

// A slider shows a value inside its range.
int OnSlider(int32_t Scrn::*field, int32_t value) {
    const core::SliderRange range = core::RangeOf(field);
    return std::clamp(static_cast<int>(value), range.minimum, range.maximum);
}

// The size rule on the size as the box shows it; true when the rule changed
// the refresh rate.
bool StoreSize(Scrn& s, core::SizeAxis axis, int32_t value, std::vector<std::string>& messages) {
    const auto outcome = core::ScreenSizeRule(std::to_string(value), axis);
    if (!outcome.ok()) {
        messages.push_back(outcome.failure().message);
        return false;
    }
    const int32_t refresh = s.sx_sd;
    core::StoreScreenSize(s, axis, outcome.value().value);
    return s.sx_sd != refresh;
}

}  // namespace

std::vector<std::string> StoreReadSettings(const CardSettings& read, Scrn& s) {
    std::vector<std::string> messages;
    // What the sliders show: the read's rates, and the synchronous rate the
    // block does not hold as the screen has it.
    const int offline = OnSlider(&Scrn::tj_sd, read.tj_sd);
    const int synchronous = OnSlider(&Scrn::tb_sd, s.tb_sd);
    int refresh = OnSlider(&Scrn::sx_sd, read.sx_sd);
    const int brightness = OnSlider(&Scrn::LD_SD_Z, read.LD_SD_Z);

    s.Name = read.Name;
    if (read.Type) s.Type = *read.Type;
    // Scan and fold run their rules once as they are shown.
    if (read.SM) render::ScanRule(s, *read.SM, {});
    if (read.ZL) render::FoldRule(s, *read.ZL, {});
    s.IP = read.IP;
    core::SetBrightnessMode(s, core::BrightnessModeOf(read.LD_SD));

    // Then every rule in the order of the read. A width that resets the
    // refresh rate resets the slider too.
    for (const core::SizeAxis axis : {core::SizeAxis::Width, core::SizeAxis::Height})
        if (StoreSize(s, axis, axis == core::SizeAxis::Width ? read.w : read.h, messages))
            refresh = 0;
    s.MS = read.MS;
    // The scan shown is the screen's scan now: "16扫" sets the fold again.
    render::ScanRule(s, s.SM, {});
    s.RG = read.RG;
    s.SN = read.SN;
    s.DPL = read.DPL;
    s.SC = read.SC;
    s.SJ = read.SJ;
    core::StorePosition(s, &Scrn::tj_sd, offline);
    core::StorePosition(s, &Scrn::tb_sd, synchronous);
    core::StorePosition(s, &Scrn::sx_sd, refresh);
    core::StorePosition(s, &Scrn::LD_SD_Z, brightness);
    const auto& periods = core::BrightnessPeriodBoxes();
    for (size_t i = 0; i < periods.size(); ++i) s.*periods[i].field = read.brightnessPeriods[i];
    core::SetPowerSchedule(s, read.kg_en != 0);
    const auto& hours = core::PowerHourBoxes();
    for (size_t i = 0; i < hours.size(); ++i) s.*hours[i].field = read.powerHours[i];
    s.JX = read.JX;
    s.sd_size = read.sd_size;
    return messages;
}

}  // namespace encode
