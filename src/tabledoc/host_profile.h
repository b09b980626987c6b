#pragma once
// The one host the grid takes its machine-dependent defaults from. A grid on
// Windows asks the system for its colours and its message-box font; here they
// are fixed to what a Simplified Chinese Windows desktop reports, so that every
// new grid, and every document written from one, is the same on every machine.

#include <cstdint>

namespace tabledoc::host {

// Windows colour values, 0x00BBGGRR.
inline constexpr uint32_t kWindowColor = 0x00FFFFFF;        // COLOR_WINDOW
inline constexpr uint32_t kWindowTextColor = 0x00000000;    // COLOR_WINDOWTEXT
inline constexpr uint32_t kButtonFaceColor = 0x00F0F0F0;    // COLOR_BTNFACE
inline constexpr uint32_t kButtonShadowColor = 0x00A0A0A0;  // COLOR_BTNSHADOW

// The message-box font of the host: GB2312 character set, normal weight.
// A new grid's default cells use it with the face "Arial" and height -12.
inline constexpr uint8_t kMessageFontCharSet = 134;
inline constexpr int32_t kMessageFontWeight = 400;

// What the grid derives from that font for its default cells.
inline constexpr int32_t kDefaultCellWidth = 64;
inline constexpr int32_t kDefaultCellHeight = 20;

}  // namespace tabledoc::host
