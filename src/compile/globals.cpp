/*
 * Defines the compile globals and the handshake by which a finished offline build reaches the
 * transfer thread. SignalOfflineData stores the file under its mutex, then the message and
 * outcome, and only then sets OfflineDataReadyEvent, so a woken waiter reads all three already
 * written. WaitForOfflineBuild polls that event, TakeOfflineFile hands the file out once, and
 * ResetOfflineData clears event, outcome and file before a new build.
 */
#include "compile/globals.h"

#include <utility>

#include "core/globals.h"

namespace compile {

encode::WindowRowMasks WindowRowMasks;
std::atomic<uint32_t> FrameBlockBytes{0};
std::atomic<uint8_t> FrameBank{0};
std::atomic<uint8_t> EncoderHandoff{0};
std::atomic<uint8_t> SenderHandoff{0};
std::atomic<uint8_t> FrameStreamRunning{0};
std::mutex HandoffLock;
std::atomic<OfflineOutcome> OfflineDataOutcome{OfflineOutcome::Building};
std::string OfflineDataMessage;
encode::SectorSink* FrameAppendSink = nullptr;
int FramesAppended = 0;

namespace {

// The built file's handle, handed over from the GUI thread to the transfer thread.
std::mutex& OfflineFileMutex() {
    // Function-local statics exist on first use, whatever order globals are set up in.
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const platform::ReadOnlyFile>& OfflineFileHandle() {
    static std::shared_ptr<const platform::ReadOnlyFile> file;
    return file;
}

}  // namespace

void SignalOfflineData(OfflineOutcome outcome, const std::string& message,
                       std::shared_ptr<const platform::ReadOnlyFile> file) {
    {
        std::lock_guard lock(OfflineFileMutex());
        OfflineFileHandle() = std::move(file);
    }
    OfflineDataMessage = message;
    OfflineDataOutcome = outcome;
    core::OfflineDataReadyEvent.Set();
}

std::shared_ptr<const platform::ReadOnlyFile> TakeOfflineFile() {
    std::lock_guard lock(OfflineFileMutex());
    // The slot is left null, so a second call gets nothing.
    return std::exchange(OfflineFileHandle(), nullptr);
}

void ResetOfflineData() {
    core::OfflineDataReadyEvent.Reset();
    OfflineDataOutcome = OfflineOutcome::Building;
    std::lock_guard lock(OfflineFileMutex());
    OfflineFileHandle().reset();
}

bool WaitForOfflineBuild(const std::function<bool()>& stopRequested) {
    while (!stopRequested()) {
        // Waits in 50 ms slices, so stopRequested is checked at least that often.
        if (!core::OfflineDataReadyEvent.Wait(std::chrono::milliseconds(50))) continue;
        // A signal left behind by a build nobody waited for (a U盘 export)
        // does not end the build that is running now.
        const OfflineOutcome outcome = OfflineDataOutcome;
        if (outcome == OfflineOutcome::Building) continue;
        return outcome == OfflineOutcome::Ready;
    }
    return false;
}

void InitCompileGlobals() {
    WindowRowMasks = {};
    FrameBank = 0;
    EncoderHandoff = 0;
    SenderHandoff = 0;
    FrameStreamRunning = 0;
    OfflineDataOutcome = OfflineOutcome::Building;
    OfflineDataMessage.clear();
    // Drops any file an earlier build left, releasing this holder's reference.
    TakeOfflineFile();
    FrameAppendSink = nullptr;
    FramesAppended = 0;
}

}  // namespace compile
