#pragma once
// The border margin of the older card models. Their cards draw the program's
// border in a fixed style of their own, so a program with a border there
// keeps no border thickness (rim_h 0) and its windows keep no margin for it.
// The rule is a function of the records alone: it holds whether or not any
// window that shows them exists yet (a project read at start-up comes before
// the border editor), and the hub and the border style changes apply it.

#include "core/document_tree.h"
#include "core/project_document.h"
#include "core/screen_records.h"

namespace border {

// Whether the rule clears the program's border thickness on its screen: a
// border style other than "无" on "QM-A", "QM-A+", "QM-B" or "QM-C".
bool BorderTakesNoMargin(const core::Prgrm& program, const core::Scrn& screen);

// Applies the rule to a program node through the document, so its views hear
// the change; nothing for a node without a program or screen, or when rim_h
// is already 0.
void SettleBorderMargin(core::ProjectDocument& document, core::DocumentNode& programNode);

}  // namespace border
