#pragma once
// The renderers, clock compilers and player the send command and `probe
// compile` build with. One place wires them, so the GUI and the probe build
// the same bytes.

#include <QDateTime>
#include <functional>
#include <string>

#include "compile/content_hooks.h"
#include "compile/whole_build.h"

namespace compile {

// What a build still says about a page it made: a text cut at the page limit.
using PageNote = std::function<void(const std::string&)>;

// `now` gives the local time the clock windows show; `note`, when given,
// hears each text cut at the page limit, as the preview says it.
ContentHooks StandardContentHooks(std::function<QDateTime()> now, PageNote note = {});

// Plays the screen once on a simulated clock starting at `start` (frame k
// at k x (tb_sd + 25) ms); empty when no player is wired.
PlayScreenOnce StandardPlayScreenOnce(QDateTime start);

}  // namespace compile
