#pragma once
// Process-wide state of the player.

#include <QThread>
#include <memory>

namespace render {

// The pacing thread of the player, or none. It checks
// QThread::isInterruptionRequested() in its loop and never waits without a
// time-out, so asking it to stop (core::StopAndJoin) ends it soon.
extern std::unique_ptr<QThread> PaceThread;

}  // namespace render
