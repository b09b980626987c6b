#pragma once
// Plays an arbitrary-partition screen once on a simulated clock, as the U盘
// command and `probe compile` need it: frame k at k x (tb_sd + 25) ms, the
// player's 1000 ms clock tick and 100 ms stay countdown fired at their
// simulated times, every composed frame through EncodeScreenFrame, until the
// player reaches the end of the screen. The same project and start time
// always give the same frames. The text windows are drawn from their records
// first; a window that cannot be drawn ends the play with its name and reason.

#include <QDateTime>
#include <functional>
#include <memory>

#include "compile/whole_build.h"
#include "render/content_renderers.h"

namespace compile {

// Shown when a screen does not reach its end within the frame limit.
inline constexpr const char* kEndlessScreenMessage = "节目播放没有结束，无法产生脱机数据";

using MakeRenderers = std::function<std::unique_ptr<render::ContentRenderers>()>;

PlayScreenOnce SimulatedPlayScreenOnce(QDateTime start, MakeRenderers makeRenderers,
                                       int frameLimit = 1000000);

}  // namespace compile
