#pragma once
// A project made whole: each screen's size fitted by the size rule, each
// program's border margin settled for its screen's model, each window placed
// inside its screen and clear of its program's border. A reader makes what it
// read whole before the records join the document, so the records hold what
// is shown, played, built and sent, and no consumer places again. An edit of
// what these rules read (a screen's model or size, a program's border, a
// window's place) keeps the project whole through KeepWhole.

#include <string_view>

#include "core/project_content.h"
#include "core/window_placement.h"

namespace core {

class DocumentNode;
class ProjectDocument;

// The card models whose programs take fixed border styles and no pattern.
bool IsFixedStyleModel(std::string_view model);

// Whether `style` is one of the border styles a program on `model` offers.
bool ModelHasBorderStyle(std::string_view model, std::string_view style);

// Whether the program keeps no border margin on its screen: a border on a
// fixed-style model (the card draws its own), or a style the model does not
// have (no border at all).
bool BorderTakesNoMargin(const Prgrm& program, const Scrn& screen);

// The rules on one record each; true when they changed it. A border's
// pattern is at most 24 x 8 cells, and its thickness 0 where it takes no
// margin.
bool FitScreenSize(Scrn& screen);
bool SettleBorderMargin(Prgrm& program, const Scrn& screen);
bool PlaceWindow(Neir& window, const Prgrm& program, const Scrn& screen);

// The window's rectangle as its record holds it.
WindowRect RecordRect(const Neir& window);

// `rect` placed as the window's program places it; `rect` itself for a node
// that is no window of a program of a screen.
WindowRect PlacedInside(const DocumentNode& windowNode, const WindowRect& rect);

// What a reader read, made whole before it joins a document.
void MakeWhole(ProjectContent& project);

// After an edit of `node` (a screen, program or window), the rules on it and
// on everything under it, through the document: a record is edited only when
// a rule changes it, and a moved or resized window's picture follows it.
void KeepWhole(ProjectDocument& document, DocumentNode& node);

}  // namespace core
