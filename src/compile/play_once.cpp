/*
 * Builds the closure that plays a partition screen once. It drives render::Player on a simulated
 * clock and timer schedule. Each show() composes a frame, which the encodeScreenFrame hook passes
 * to EncodeScreenFrame. Play continues until the player signals the end of the screen or the frame
 * limit is reached. StageMode is restored afterwards, and the playing program and window are
 * cleared, even when an exception ends the play.
 */
#include "compile/play_once.h"

#include <exception>

#include "compile/frame_encoder.h"
#include "compile/globals.h"
#include "compile/simulated_schedule.h"
#include "core/globals.h"
#include "core/mosaic_orders.h"
#include "core/project_document.h"
#include "encode/sector_sink.h"
#include "render/current_pictures.h"
#include "render/font_measures.h"
#include "render/globals.h"
#include "render/player.h"

namespace compile {
namespace {

core::Result<void> Play(core::DocumentNode& screenNode, const QDateTime& start,
                        render::ContentRenderers& renderers, int frameLimit) {
    core::Scrn& screen = *screenNode.Screen();
    // A screen with no programs succeeds without any frames.
    if (screenNode.ChildCount() == 0) return core::Done();  // nothing to play
    // The player takes the pictures the store holds: each is drawn from its
    // record as it is now first, and a window that cannot be drawn ends the
    // play with its name rather than playing blank.
    if (auto drawn = render::DrawCurrentPictures(screenNode, screenNode.Tree().Pictures(),
                                                 render::CanvasFontMeasures());
        !drawn.ok())
        return drawn;
    core::FillMosaicOrders();
    const uint8_t stageMode = render::StageMode;
    render::StageMode = 0;  // nobody presses keys here
    render::StageHold = 0;
    render::ClockTick = 1;
    core::ProgramDocument().SetPlayProgramNode(nullptr);
    screenNode.Tree().Pictures().Frame(screen).SetSize(screen.w, screen.h);

    SimulatedClock clock(start);
    bool ended = false;
    render::PlayerHooks hooks;
    hooks.encodeScreenFrame = [] { EncodeScreenFrame(); };
    hooks.endOfScreen = [&ended] { ended = true; };
    // A default-constructed minstd_rand starts from the same default seed on every call, so each
    // play sees the same random sequence.
    std::minstd_rand random;  // a fixed sequence: the same project gives the same file
    render::Player player(renderers, clock, hooks,
                          [&random] { return static_cast<uint32_t>(random()); });
    // With tb_sd 15 the interval is 40 ms, so frame k comes at 40k ms and frame 25 lands on the
    // first 1000 ms tick.
    const qint64 interval = screen.tb_sd + 25;
    TimerSchedule timers(clock, {{1000,
                                  [&player] {
                                      player.Timer1Timer();
                                      return true;
                                  }},
                                 {100, [&player] { return player.Timer4Timer(); }}});
    core::Result<void> error;
    try {
        for (int k = 0; k < frameLimit && !ended; ++k) {
            timers.AdvanceTo(k * interval);
            player.show();
            // Checked after every frame, so a write failure stops the play at once.
            if (FrameAppendSink != nullptr && FrameAppendSink->Failed()) {
                error = core::Failure{FrameAppendSink->Error()};
                break;
            }
        }
    } catch (const std::exception& e) {
        // An exception from the player or encoder becomes a failure with its message, and the
        // restoring steps below still run.
        error = core::Failure{e.what()};
    }
    render::StageMode = stageMode;
    core::ProgramDocument().SetPlayProgramNode(nullptr);
    core::ProgramDocument().SetPlayWindowNode(nullptr);
    // Reaching the frame limit without the end of the screen is an error. An earlier error is kept
    // instead.
    if (error.ok() && !ended) error = core::Failure{std::string(kEndlessScreenMessage)};
    return error;
}

}  // namespace

PlayScreenOnce SimulatedPlayScreenOnce(QDateTime start, MakeRenderers makeRenderers,
                                       int frameLimit) {
    return [start, makeRenderers,
            frameLimit](core::DocumentNode& screenNode) -> core::Result<void> {
        // New renderers are made on every call, so one play's renderer state never carries into
        // the next.
        auto renderers =
            makeRenderers ? makeRenderers() : std::make_unique<render::ContentRenderers>();
        return Play(screenNode, start, *renderers, frameLimit);
    };
}

}  // namespace compile
