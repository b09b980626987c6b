#pragma once
// The send command's default transfer start: SendData for the current screen
// in core::SendThread, waiting for the offline build's outcome (a build that
// failed or stopped ends the transfer before it connects).

namespace ui {

void StartSendData();

}  // namespace ui
