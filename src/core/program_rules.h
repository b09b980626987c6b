#pragma once
// Rules of the program panel that need no widgets: which of its controls are
// enabled after its check boxes were clicked (or set by the panel fill).

#include "core/screen_records.h"

namespace core {

// The enabled states the program panel's check boxes govern.
struct ProgramPanelEnables {
    bool playTime = true;         // Edit7, off while 等待节目播完 is checked
    bool scheduleChecks = false;  // 按日期, 按星期, 按时间
    bool dateBoxes = false;       // year, month, day
    bool weekdayBox = false;
    bool timeBoxes = false;  // start hour and minute, end hour and minute
    bool operator==(const ProgramPanelEnables&) const = default;
};

enum class ProgramCheck {
    WaitUntilPlayed,  // CheckBox2 等待节目播完
    ClearBefore,      // CheckBox16 播放前清场 (governs nothing)
    Schedule,         // CheckBox17 定时播放: every schedule control at once
    ByDate,           // CheckBox18 按日期
    ByWeekday,        // CheckBox19 按星期
    ByTime,           // CheckBox20 按时间
};

// The states after the check box's click handler ran with `checked`.
// 定时播放 switches all eleven schedule controls, whatever the three narrower
// boxes show; each of those then narrows its own group only when it runs.
ProgramPanelEnables AfterProgramCheck(ProgramPanelEnables enables, ProgramCheck check,
                                      bool checked);

// What the check boxes show.
struct ProgramChecks {
    bool over = false, clear = false, schedule = false, byDate = false, byWeekday = false,
         byTime = false;
    bool operator==(const ProgramChecks&) const = default;
};
ProgramChecks ChecksOf(const Prgrm& program);

// The panel fill: each check box whose shown state changes from `shown` to
// the program's runs its handler, in the panel's order; the play time ends
// enabled exactly when 等待节目播完 is unchecked.
ProgramPanelEnables FillProgramEnables(ProgramPanelEnables before, const ProgramChecks& shown,
                                       const Prgrm& program);

}  // namespace core
