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
    core::SendThread->start();
}

}  // namespace ui
