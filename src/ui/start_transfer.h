#pragma once
// The send command's default transfer start: SendData for the current screen
// in core::SendThread, waiting for the offline build's outcome (a build that
// failed or stopped ends the transfer before it connects).

#include <string>

#include "link/send_data.h"

namespace ui {

// `open` gives the transfer its link; empty: the screen's own (OpenTransferLink).
// `serial` is the window's serial device, through which a serial-link screen's
// end command goes.
void StartSendData(const cardlink::TransferLinkOpener& open = {},
                   cardlink::TRvCommDevice* serial = nullptr);

// Why SendData would end for the current screen before it connects
// (cardlink::TransferRefusal), told before the send builds anything; the
// adapter is matched only for the screen's own link (`open` empty). Empty when
// it would go on, or when there is no current screen.
std::string SendDataRefusal(const cardlink::TransferLinkOpener& open = {});

}  // namespace ui
