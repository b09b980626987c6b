/*
 * Reproduces the enable side effects of the program panel's check boxes without widgets, and
 * replays them as the panel fill would when a program is shown.
 */
#include "core/program_rules.h"

namespace core {

ProgramPanelEnables AfterProgramCheck(ProgramPanelEnables enables, ProgramCheck check,
                                      bool checked) {
    // ClearBefore touches nothing; Schedule sets all four schedule groups to its state, overriding
    // the narrower boxes.
    switch (check) {
        case ProgramCheck::WaitUntilPlayed:
            enables.playTime = !checked;
            break;
        case ProgramCheck::ClearBefore:
            break;
        case ProgramCheck::Schedule:
            enables.scheduleChecks = checked;
            enables.dateBoxes = checked;
            enables.weekdayBox = checked;
            enables.timeBoxes = checked;
            break;
        case ProgramCheck::ByDate:
            enables.dateBoxes = checked;
            break;
        case ProgramCheck::ByWeekday:
            enables.weekdayBox = checked;
            break;
        case ProgramCheck::ByTime:
            enables.timeBoxes = checked;
            break;
    }
    return enables;
}

ProgramChecks ChecksOf(const Prgrm& program) {
    return {program.Over != 0, program.bfqqc != 0, program.dsbf != 0,
            program.arq != 0,  program.axq != 0,   program.asj != 0};
}

ProgramPanelEnables FillProgramEnables(ProgramPanelEnables enables, const ProgramChecks& shown,
                                       const Prgrm& program) {
    const ProgramChecks next = ChecksOf(program);
    const std::pair<ProgramCheck, std::pair<bool, bool>> order[] = {
        {ProgramCheck::WaitUntilPlayed, {shown.over, next.over}},
        {ProgramCheck::ClearBefore, {shown.clear, next.clear}},
        {ProgramCheck::Schedule, {shown.schedule, next.schedule}},
        {ProgramCheck::ByDate, {shown.byDate, next.byDate}},
        {ProgramCheck::ByWeekday, {shown.byWeekday, next.byWeekday}},
        {ProgramCheck::ByTime, {shown.byTime, next.byTime}}};
    // Only boxes whose state changes run their handler. For example, with all boxes shown
    // unchecked and a program with dsbf set and arq clear, Schedule enables the date boxes, and
    // ByDate, being unchanged, never narrows them.
    for (const auto& [check, states] : order)
        if (states.first != states.second)
            enables = AfterProgramCheck(enables, check, states.second);
    // Set last so the play time follows the program's Over even when that box did not change.
    enables.playTime = !next.over;
    return enables;
}

}  // namespace core
