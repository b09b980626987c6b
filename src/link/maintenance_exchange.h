#pragma once
// The card commands of the window that talk to one bound card (or, for the
// broadcast clock, to every card): connect, one command, disconnect. They run
// over a link the caller opened and pointed at the card, with the frame's
// addresses already set; the caller holds the exchange lock.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "link/card_command_result.h"
#include "link/card_time.h"
#include "link/command_frame.h"
#include "link/frame_link.h"

namespace cardlink {

enum class MaintenanceCommand {
    TestOn,      // 测试单元板 (0D)
    TestOff,     // 结束测试单元板 (0E)
    MemoryTest,  // 测试16Mb存储器 (12)
    Version,     // 固件版本检测 (13)
    MacWrite,    // MAC写入 (0F)
    Uart,        // UART使能 (10)
};

// A message the command shows before it ends (UART使能 shows "设置成功!"
// before the disconnect goes out).
using ShowMessage = std::function<void(const std::string&)>;
// Pauses between the broadcast groups; tests pass one that does not sleep.
using Sleep = std::function<void(std::chrono::milliseconds)>;

// 校时: the card's clock set to `now`.
CardCommandResult CalibrateClock(FrameLink& link, CommandFrame& frame, uint8_t& connected,
                                 const LocalTime& now);

// 群校时钟: connect, clock and disconnect, each sent five times to every card,
// with 100 ms before the clock and before the disconnect. The link takes any
// card's reply. Ends silently; `ok` when the clock frames were answered.
CardCommandResult CalibrateAllClocks(FrameLink& link, CommandFrame& frame, uint8_t& connected,
                                     const LocalTime& now, const Sleep& sleep);

// One maintenance command. `version` receives the firmware version text.
CardCommandResult RunMaintenance(FrameLink& link, CommandFrame& frame, uint8_t& connected,
                                 MaintenanceCommand command, const LocalTime& now,
                                 const ShowMessage& show);

// The online poll of one card: the find-cards code in a 50-byte frame, then
// up to 101 reads 1 ms apart. True when any frame came back, whatever it
// says; a failed send counts as no answer. No connect, no disconnect.
bool PollCardOnline(FrameLink& link, CommandFrame& frame);

}  // namespace cardlink
