#pragma once
// A project made whole: each screen's size fitted by the size rule, each
// window placed inside its screen and clear of its program's border (whose
// thickness follows from the model, the style and the pattern). A reader makes what it
// read whole before the records join the document, so the records hold what
// is shown, played, built and sent, and no consumer places again. An edit of
// what these rules read (a screen's model or size, a program's border, a
// window's place, the program a window or program stands in) is made whole
// by the document itself, within the same change.

#include <vector>

#include "core/project_content.h"
#include "core/window_placement.h"

namespace core {

class DocumentNode;

// The rules on one record each; true when they changed it. The border's
// thickness is worked out from the model, the style and the pattern
// (BorderThickness): the program's record is never changed by them.
bool FitScreenSize(Scrn& screen);
bool PlaceWindow(Neir& window, const Prgrm& program, const Scrn& screen);

// The window's rectangle as its record holds it.
WindowRect RecordRect(const Neir& window);

// `rect` placed as the window's program places it; `rect` itself for a node
// that is no window of a program of a screen.
WindowRect PlacedInside(const DocumentNode& windowNode, const WindowRect& rect);

// What a reader read, made whole before it joins a document.
void MakeWhole(ProjectContent& project);

// The rules on `node` (a screen, program or window) and everything under
// it, in place: the nodes whose records they changed, in tree order. A moved
// or resized window's picture follows it. The document runs this after each
// of its changes, within that change, and tells its listeners.
std::vector<DocumentNode*> ApplyWholeRules(DocumentNode& node);

}  // namespace core
