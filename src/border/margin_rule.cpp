/*
 * Decides and applies the border-margin rule. BorderTakesNoMargin checks the program's border
 * style against its screen's model. SettleBorderMargin clears rim_h through document.Edit under
 * the border field only when the rule holds and the thickness is not already 0.
 */
#include "border/margin_rule.h"

#include "border/painter.h"
#include "core/document_listener.h"
#include "core/record_texts.h"

namespace border {

bool BorderTakesNoMargin(const core::Prgrm& program, const core::Scrn& screen) {
    return program.bk != core::texts::kBorderNone && IsFixedStyleModel(screen.Type);
}

void SettleBorderMargin(core::ProjectDocument& document, core::DocumentNode& programNode) {
    const core::Prgrm* program = programNode.Program();
    const core::DocumentNode* screen = programNode.Parent();
    if (program == nullptr || screen == nullptr || screen->Screen() == nullptr) return;
    if (program->rim_h == 0 || !BorderTakesNoMargin(*program, *screen->Screen())) return;
    document.Edit(programNode, core::fields::kBorder,
                  [](core::DocumentNode& node) { node.Program()->rim_h = 0; });
}

}  // namespace border
