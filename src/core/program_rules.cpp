#include "core/program_rules.h"

#include "core/picture_store.h"
#include "core/window_placement.h"

namespace core {

ProgramPanelEnables AfterProgramCheck(ProgramPanelEnables enables, ProgramCheck check,
                                      bool checked) {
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
    for (const auto& [check, states] : order)
        if (states.first != states.second)
            enables = AfterProgramCheck(enables, check, states.second);
    enables.playTime = !next.over;
    return enables;
}

void ClampProgramWindows(ProjectDocument& document, DocumentNode& programNode) {
    const Prgrm* program = programNode.Program();
    const DocumentNode* screenNode = programNode.Parent();
    if (program == nullptr || screenNode == nullptr || screenNode->Screen() == nullptr) return;
    const Scrn& screen = *screenNode->Screen();
    for (const auto& child : programNode.Children()) {
        Neir* window = child->Window();
        if (window == nullptr) continue;
        const WindowRect before{window->x, window->y, window->w, window->h};
        const WindowRect after = ClampWindowToScreen(before, *program, screen);
        if (after == before) continue;
        document.Edit(*child, fields::kGeometry, [&](DocumentNode& node) {
            Neir& w = *node.Window();
            w.x = after.left;
            w.y = after.top;
            w.w = after.width;
            w.h = after.height;
            // The image moves with the window; a new size starts black.
            PictureStore& pictures = node.Tree().Pictures();
            if (after.width != before.width || after.height != before.height)
                PlacePreviewImage(pictures, w, node.Id());
            pictures.Window(w).left = w.x;
            pictures.Window(w).top = w.y;
        });
    }
}

}  // namespace core
