#pragma once
// Process-wide state that several layers share: the shared clock layout, the
// offline file name, the events and the lock the sender, the frame encoder and
// the player share, the counters and flags of a transfer, the transfer thread
// slot and the mosaic order tables, all created before the first window. The
// project's own state (tree, selection, current screen, file name, play
// pointers) belongs to the project document (project_document.h).

#include <QThread>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "core/clock_layout.h"
#include "platform/sync.h"

namespace core {

// The one shared clock layout the date/time renderers fill; allocated at
// start-up and kept for the whole run.
extern std::unique_ptr<ClockLayout> CurrentClockLayout;

// Path of the offline data file being built.
extern std::string OfflineFileName;

// Auto-reset events, created not signalled; they live as long as the process.
extern platform::AutoResetEvent FramePairSentEvent;     // sender: a bank pair went out
extern platform::AutoResetEvent OfflineDataReadyEvent;  // offline build: the file is complete
extern platform::AutoResetEvent FrameReadyEvent;        // frame encoder: a frame is composed
// Taken for writing by the sender around the frame-bank switch.
extern platform::MultiReadExclusiveWriteLock FrameBankLock;

// Transfer counters and flags, shared with the worker threads.
extern std::atomic<int32_t> SectorsWritten;   // 512-byte sectors written to the offline file
extern std::atomic<int32_t> SectorsSent;      // sectors sent to the card
extern std::atomic<int32_t> FramesSent;       // frames the sender transmitted
extern std::atomic<uint8_t> SendFinished;     // 1 when a transfer has ended
extern std::atomic<uint8_t> GroupSyncActive;  // multi-screen synchronisation running
extern std::atomic<uint8_t> GroupSendActive;  // group or unattended sending running
extern std::atomic<uint8_t> UnattendedMode;   // the unattended mode is on

// The running transfer thread, or none (the player keeps its pacing thread in
// render/globals.h).
// A thread in a slot checks QThread::isInterruptionRequested() in its loops
// and never waits without a time-out, so asking it to stop ends it soon.
extern std::unique_ptr<QThread> SendThread;

// The order in which the mosaic effects uncover the tiles of each tile row:
// row r, entry i is the tile column uncovered i-th. Filled once at start-up.
using MosaicTableSmall = std::array<std::array<int32_t, 256>, 16>;  // 8 x 8 tiles
using MosaicTableMedium = std::array<std::array<int32_t, 128>, 8>;  // 16 x 16 tiles
using MosaicTableLarge = std::array<std::array<int32_t, 64>, 4>;    // 32 x 32 tiles
extern MosaicTableSmall MosaicOrderSmall;
extern MosaicTableMedium MosaicOrderMedium;
extern MosaicTableLarge MosaicOrderLarge;

// Puts the state above into its start state: names empty, events not signalled, counters and flags 0. Runs before the first
// window is created (and in tests, between cases). The thread slots must be empty.
void InitGlobals();

// Asks a slot's thread to stop, waits for it to end and clears the slot.
// A thread that does not end within the wait is left running, detached from
// the slot, rather than destroyed under its feet.
void StopAndJoin(std::unique_ptr<QThread>& slot, int waitMs = 10000);

}  // namespace core
