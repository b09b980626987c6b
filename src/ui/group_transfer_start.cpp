#include "ui/group_transfer_start.h"

#include "link/send_data.h"

namespace ui {

cardlink::TransferResult StartGroupTransfer(const std::function<void()>& sendCommand) {
    cardlink::TransferResult notStarted;
    notStarted.end = cardlink::TransferEnd::Failed;
    notStarted.message = kSendNotStarted;
    // A started transfer publishes Running over this.
    cardlink::PublishTransferResult(notStarted);
    if (sendCommand) sendCommand();
    const cardlink::TransferResult now = cardlink::LastTransferResult();
    // A send refused before anything started ends failed with its reason.
    const bool told = now.end == cardlink::TransferEnd::Running ||
                      (now.end == cardlink::TransferEnd::Failed && !now.message.empty());
    return told ? now : notStarted;
}

}  // namespace ui
