#pragma once
// Process-wide state of the document, used from the GUI thread only.

#include <memory>
#include <string>

#include "core/clock_layout.h"
#include "core/document_tree.h"
#include "core/screen_records.h"

namespace core {

// The document of the main window's project tree.
DocumentTree& ProjectTree();

// The screen being edited, compiled or sent, and its node; null when none.
// They always name a living node: deleting it moves them.
extern Scrn* CurrentScreen;
extern DocumentNode* CurrentScreenNode;

// The program being played or compiled (null after the last program), and the
// window whose tick runs or whose item is being prepared.
extern DocumentNode* PlayProgramNode;
extern DocumentNode* PlayWindowNode;

// The one shared clock layout the date/time renderers fill; allocated at
// start-up and kept for the whole run.
extern std::unique_ptr<ClockLayout> CurrentClockLayout;

// Path of the current XML project file; empty until one is loaded or saved.
extern std::string ProjectFileName;

// Points CurrentScreen and CurrentScreenNode at the screen of `node` (itself,
// its parent or its grandparent), or clears both for null.
void SetCurrentScreenFromNode(DocumentNode* node);

// Makes the screen of the selected node current, selecting the first node of
// `tree` when none is selected; false (both cleared) when the tree is empty.
bool TakeCurrentScreenFromSelection(DocumentTree& tree);

}  // namespace core
