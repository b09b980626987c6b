#pragma once
// How group control starts one screen's transfer through the send command:
// the command either starts the transfer thread (which reads Running until it
// ends) or refuses with its own message, and group control must know which.

#include <functional>

#include "link/transfer_result.h"

namespace ui {

inline constexpr char kSendNotStarted[] = "没有开始发送";

// Runs sendCommand (TForm1::ToolButton13Click for the screen made current);
// Running when it started a transfer, failed with the reason when the command
// refused with one before anything started, else failed with kSendNotStarted.
cardlink::TransferResult StartGroupTransfer(const std::function<void()>& sendCommand);

}  // namespace ui
