#pragma once
// The rotations painted the plain way, the reference their mask is checked
// against: white pie sectors drawn on the image with the canvas, then the
// page combined in (AND).

#include "platform/bitmap.h"

namespace reference {

// One step of a rotation of `degrees` (360, 180 or 90, negative for
// clockwise) at progress p; returns whether the page is complete (the whole
// page is not copied in at that step).
bool RotationStep(const platform::Bitmap& page, platform::Bitmap& image, int p, int degrees);

}  // namespace reference
