#pragma once
// The connect and disconnect steps every card command of the window shares,
// over a link that already names its card (or none, for a broadcast).

#include <cstdint>
#include <functional>
#include <string>

#include "link/command_frame.h"
#include "link/exchange.h"
#include "link/frame_link.h"

namespace cardlink {

inline constexpr char kConnectFailed[] = "建立连接失败";
inline constexpr char kTimedOut[] = "通讯超时!";

// The reply text of a frame: the GBK bytes from byte 44 up to the first zero
// (at most `limit` bytes), as UTF-8; empty for none.
std::string ReplyTextOf(const ExchangeResult& result, size_t limit = 20);

// How a command's connect is made and accepted.
struct ConnectRule {
    PollPolicy read;
    int sends = 1;
    bool acceptRefused = false;  // "连接失败" also counts as the card's answer
    int copies = 1;              // frames sent back to back per try (broadcast)
};

// Clears `connected` (no command may go to a card that did not answer this
// connect), sends the connect and sets `connected` when the card answered.
// False when the send failed (sendFailed set) or no answer came.
bool ConnectCard(FrameLink& link, CommandFrame& frame, uint8_t& connected, const ConnectRule& rule,
                 bool* sendFailed);

// Sends the disconnect `copies` times and reads once; "已经断开" clears `connected`.
// False only when a send failed.
bool DisconnectCard(FrameLink& link, CommandFrame& frame, uint8_t& connected,
                    const PollPolicy& read, int copies = 1);

// Sends the frame as it stands `copies` times back to back, then reads once.
// Pending frames are drained before the group.
ExchangeResult SendGroup(FrameLink& link, const CommandFrame& frame, int copies,
                         const PollPolicy& read);

}  // namespace cardlink
