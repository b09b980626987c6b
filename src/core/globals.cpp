/*
 * Defines the shared state with its start values, and puts it back to them in InitGlobals.
 * StopAndJoin ends a thread slot's thread, or detaches it from the slot if it will not end.
 */
#include "core/globals.h"

namespace core {

std::unique_ptr<ClockLayout> CurrentClockLayout;
std::string OfflineFileName;

platform::AutoResetEvent FramePairSentEvent;
platform::AutoResetEvent OfflineDataReadyEvent;
platform::AutoResetEvent FrameReadyEvent;
platform::MultiReadExclusiveWriteLock FrameBankLock;

std::atomic<int32_t> SectorsWritten{0};
std::atomic<int32_t> SectorsSent{0};
std::atomic<int32_t> FramesSent{0};
std::atomic<uint8_t> SendFinished{0};
std::atomic<uint8_t> GroupSyncActive{0};
std::atomic<uint8_t> GroupSendActive{0};
std::atomic<uint8_t> UnattendedMode{0};

std::unique_ptr<QThread> SendThread;

MosaicTableSmall MosaicOrderSmall{};
MosaicTableMedium MosaicOrderMedium{};
MosaicTableLarge MosaicOrderLarge{};

// The clock layout, the thread slot and the mosaic tables are left as they are.
void InitGlobals() {
    FramePairSentEvent.Reset();
    OfflineDataReadyEvent.Reset();
    FrameReadyEvent.Reset();
    OfflineFileName.clear();
    SectorsWritten = 0;
    SectorsSent = 0;
    FramesSent = 0;
    SendFinished = 0;
    GroupSyncActive = 0;
    GroupSendActive = 0;
    UnattendedMode = 0;
}

void StopAndJoin(std::unique_ptr<QThread>& slot, int waitMs) {
    if (!slot) return;
    slot->requestInterruption();
    // QDeadlineTimer(waitMs) counts from now, and wait returns false when the thread is still
    // running at that moment.
    if (!slot->wait(QDeadlineTimer(waitMs))) {
        (void)slot.release();  // still running: never destroy a running QThread
        return;
    }
    // The thread has ended here, so destroying the QThread is allowed.
    slot.reset();
}

}  // namespace core
