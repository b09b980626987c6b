#pragma once
// 读取设置 and 加载设置: the card's 512-byte settings block read from and
// written to the bound card, over a link the caller opened and pointed at it.

#include <array>
#include <cstdint>
#include <optional>

#include "link/card_command_result.h"
#include "link/command_frame.h"
#include "link/frame_link.h"
#include "link/reply_table.h"

namespace cardlink {

using SettingsBlock = std::array<uint8_t, kSettingsBlockSize>;

struct SettingsReadResult {
    CardCommandResult command;
    std::optional<SettingsBlock> block;  // none when the card sent no whole block
};

// Connect (two tries), 0B (three tries; only a whole 512-byte block counts),
// then the end command. `ok` when a block came.
SettingsReadResult ReadCardSettingsBlock(FrameLink& link, CommandFrame& frame, uint8_t& connected);

// Connect (two tries), 06 with the block (three tries while the card answers
// "写flash失败" or "擦flash失败"), then the end command; "加载成功!" or "加载失败!".
CardCommandResult WriteCardSettingsBlock(FrameLink& link, CommandFrame& frame, uint8_t& connected,
                                         const SettingsBlock& block);

}  // namespace cardlink
