#include "core/globals.h"

namespace core {

Scrn* CurrentScreen = nullptr;
DocumentNode* CurrentScreenNode = nullptr;
DocumentNode* PlayProgramNode = nullptr;
DocumentNode* PlayWindowNode = nullptr;
std::unique_ptr<ClockLayout> CurrentClockLayout;
std::string ProjectFileName;

DocumentTree& ProjectTree() {
    static DocumentTree tree;
    return tree;
}

void SetCurrentScreenFromNode(DocumentNode* node) {
    CurrentScreenNode = node != nullptr ? &node->ScreenNode() : nullptr;
    CurrentScreen = CurrentScreenNode != nullptr ? CurrentScreenNode->Screen() : nullptr;
}

bool TakeCurrentScreenFromSelection(DocumentTree& tree) {
    if (tree.Selected() == nullptr && !tree.Empty()) tree.Select(&tree.Screen(0));
    SetCurrentScreenFromNode(tree.Selected());
    return CurrentScreen != nullptr;
}

std::string OfflineFileName;

platform::AutoResetEvent FramePairSentEvent;
platform::AutoResetEvent OfflineDataReadyEvent;
platform::AutoResetEvent FrameReadyEvent;
platform::AutoResetEvent UdpReplyEvent;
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

std::function<void(const std::string& path)> LoadProjectFileHook;
std::function<void()> SaveProjectHook;

void InitGlobals() {
    ProjectFileName.clear();
    FramePairSentEvent.Reset();
    OfflineDataReadyEvent.Reset();
    FrameReadyEvent.Reset();
    UdpReplyEvent.Reset();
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
    if (!slot->wait(QDeadlineTimer(waitMs))) {
        (void)slot.release();  // still running: never destroy a running QThread
        return;
    }
    slot.reset();
}

}  // namespace core
