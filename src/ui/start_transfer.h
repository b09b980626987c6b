#pragma once
// The send command's default transfer start: SendData for the current screen
// in core::SendThread, waiting for the offline build's outcome (a build that
// failed or stopped ends the transfer before it connects).

#include "link/send_data.h"

namespace ui {

// `open` gives the transfer its link; empty: the screen's own (OpenTransferLink).
// `serial` is the window's serial device, through which a serial-link screen's
// end command goes.
void StartSendData(const cardlink::TransferLinkOpener& open = {},
                   cardlink::TRvCommDevice* serial = nullptr);

}  // namespace ui
