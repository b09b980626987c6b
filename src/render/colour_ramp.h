#pragma once
// The colour-ramp test: a step counter from black to full yellow (red and
// green together light both LEDs of a dual-colour module), one step at a time.

#include <QColor>

namespace render {

// The step after `step`: one more, or 0 (black) after 255.
constexpr int NextRampStep(int step) {
    return step >= 255 ? 0 : step + 1;
}

// The colour of a step: red and green at the step's level, no blue.
inline QColor RampColour(int step) {
    return QColor(step, step, 0);
}

}  // namespace render
