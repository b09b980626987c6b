#pragma once
// The main window's status line once a send has ended: delivered (with the
// sectors the card confirmed), failed (with the message the user was shown)
// or stopped. A progress dialog that simply closes looks the same for a send
// that did nothing, so the line says which it was, and how many sends the card
// left unanswered (their replies may still come, and the next 发送 waits).

#include <cstdint>
#include <string>

#include "link/transfer_result.h"

namespace ui {

// `fileSectors`: sectors of the offline data file that was sent, 0 when there
// is none (a stream) or it is gone; a half-used last block counts once.
std::string SendOutcomeText(const cardlink::TransferResult& result, uint64_t fileSectors);

}  // namespace ui
