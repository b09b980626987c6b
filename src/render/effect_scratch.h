#pragma once
// Working memory of the transition-effect steps that need some: the
// rotations' sector mask and the shapes' row runs. Whoever plays keeps one
// between steps, so a playing window allocates nothing; each step leaves it
// ready for the next.

#include <QImage>
#include <vector>

#include "platform/canvas.h"

namespace render {

struct EffectScratch {
    QImage mask;
    std::vector<platform::RowRun> runs;
};

}  // namespace render
