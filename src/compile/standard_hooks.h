#pragma once
// The renderers, clock compilers and player the send command and `probe
// compile` build with. One place wires them, so the GUI and the probe build
// the same bytes.

#include <QDateTime>
#include <functional>

#include "compile/content_hooks.h"
#include "compile/whole_build.h"

namespace compile {

// `now` gives the local time the clock windows show.
ContentHooks StandardContentHooks(std::function<QDateTime()> now);

// Plays the screen once on a simulated clock starting at `start` (frame k
// at k x (tb_sd + 25) ms); empty when no player is wired.
PlayScreenOnce StandardPlayScreenOnce(QDateTime start);

}  // namespace compile
