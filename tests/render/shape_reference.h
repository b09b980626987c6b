#pragma once
// The diamonds and ellipses the plain way, the reference their row runs are
// checked against: the growing diamond and the ellipses painted on the image
// with the canvas (white or black polygon and ellipse, then the page
// combined in), the closing diamond pixel by pixel from its four corners.

#include <string>

#include "platform/bitmap.h"

namespace reference {

// One step of "中间向四周(菱形)", "四周向中间(菱形)", "中间向四周(圆形)" or
// "四周向中间(圆形)"; returns whether the page is complete (the whole page
// is not copied in at that step).
bool ShapeStep(const std::string& effect, const platform::Bitmap& page, platform::Bitmap& image,
               int p, int g);

}  // namespace reference
