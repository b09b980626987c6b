#pragma once
// The one reading of a MAC text, for every place that takes one: the screen's
// card fields, the links, the card locks and their records, discovery and the
// binding of a card. A spelling one of them takes, all take as the same card;
// one they refuse names no card anywhere.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace core {

using MacAddress = std::array<uint8_t, 6>;

// The names the screen's MAC fields go by in its pages and messages.
inline constexpr std::string_view kBoundCardField = "控制卡MAC";  // BD
inline constexpr std::string_view kLocalMacField = "本机MAC";     // BDMAC
inline constexpr std::string_view kGatewayMacField = "网关MAC";   // WGMAC

// The MAC a text names: six pairs of hex digits in either case, side by side
// ("02ABCDEF0077") or with one character that is no hex digit between pairs
// ("02:AB:CD:EF:00:77", "02-ab-cd-ef-00-77"); blanks before and after are no
// part of it. Any other text names none.
std::optional<MacAddress> ParseMac(std::string_view text);

// How far a text typed into a MAC box is from naming a MAC: whole (ParseMac
// takes it), the start of one that more typing can finish, or never one
// (a character no spelling of a MAC has at that place).
enum class MacTyping { Whole, Partial, Never };
MacTyping MacTypingOf(std::string_view text);

// “02:AB”不是有效的MAC地址
std::string NotAMac(std::string_view text);

// A MAC field of a screen (`BD`, `BDMAC`, `WGMAC`) as every reader takes it:
// none for an empty field, the MAC it names, or the refusal naming the screen
// and the field ("显示屏“屏一”的网关MAC：“02:AB”不是有效的MAC地址").
Result<std::optional<MacAddress>> ReadMacField(std::string_view screen, std::string_view field,
                                               std::string_view text);

// Whether both texts name the same MAC (in any of their spellings); a text
// that names none is the same as nothing.
bool SameMac(std::string_view a, std::string_view b);

// Six upper-case digit pairs joined by ':', as discovery writes a card.
std::string MacText(const MacAddress& mac);

// The one spelling of the MAC a text names; empty when it names none.
std::string MacTextOf(std::string_view text);

// The hex digits of a MAC's first bytes ("00:1a:2b" -> "001A2B"), upper-case,
// whatever stands between them.
std::string MacPrefixDigits(std::string_view prefix);

}  // namespace core
