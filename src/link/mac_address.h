#pragma once
// Card and adapter MAC addresses on the wire. A card's MAC text is read by
// core::ParseMac alone (core/mac_text.h).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/mac_text.h"

namespace cardlink {

using MacAddress = core::MacAddress;

inline constexpr MacAddress kBroadcastMac{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// "0".."9" -> 0..9, "a"/"A".."f"/"F" -> 10..15; any other text, including an
// empty or longer one, is 0.
int HexDigitValue(std::string_view text);

// Six upper-case digit pairs joined by ':'.
std::string MacToText(const MacAddress& mac);

// True when the six pairs of the text are exactly the upper-case digits of
// mac, whatever the separators; lower-case digits never match. This is how a
// screen's local adapter (`BDMAC`) is matched, as the program always has.
bool MacTextMatches(std::string_view text, const MacAddress& mac);

}  // namespace cardlink
