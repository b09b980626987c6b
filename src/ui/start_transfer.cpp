#include "ui/start_transfer.h"

#include "compile/globals.h"
#include "core/globals.h"
#include "link/send_data.h"

namespace ui {

void StartSendData() {
    if (core::CurrentScreen == nullptr || core::CurrentScreenNode == nullptr) return;
    cardlink::SendDataSetup setup;
    setup.plan = cardlink::PlanTransfer(*core::CurrentScreen,
                                        static_cast<int>(core::CurrentScreenNode->Index()));
    setup.waitForData = compile::WaitForOfflineBuild;
    core::SendThread = std::make_unique<cardlink::SendData>(std::move(setup));
    // Running from now on: the progress dialog and group control never take
    // the previous transfer's result for this one's.
    cardlink::PublishTransferResult({});
    core::SendThread->start();
}

}  // namespace ui
