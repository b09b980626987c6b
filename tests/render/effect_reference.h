#pragma once
// A literal per-pixel reading of the straight and corner effects, the
// reference the fast branches are checked against: for every pixel it asks
// which page pixel (if any) this step puts there, straight from the
// effect's formulas.

#include <string>

#include "platform/bitmap.h"

namespace reference {

// One step of `effect` on `image`; returns whether the page is complete. At
// the completing step the whole page shows, except for the moves, which end
// shifted by `inset`.
bool Step(const std::string& effect, const platform::Bitmap& page, platform::Bitmap& image, int p,
          int g, int inset);

// Whether the reference knows the effect.
bool Knows(const std::string& effect);

}  // namespace reference
