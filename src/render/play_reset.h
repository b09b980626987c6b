#pragma once
// The reset of a screen's play state: every program unplayed, every window
// black and not done, every item back at its first page.

#include "core/document_tree.h"

namespace render {

// Resets the programs and windows under `screenNode`. With `drawOutlines` (the
// reset of 停止) each window's outline is drawn on its black image.
void ResetScreenPlayState(core::DocumentNode& screenNode, bool drawOutlines);

}  // namespace render
