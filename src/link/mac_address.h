#pragma once
// Card and adapter MAC addresses and the 17-character MAC texts of the screen
// record ("00:11:22:33:44:55"; only the six digit pairs are read).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cardlink {

using MacAddress = std::array<uint8_t, 6>;

inline constexpr MacAddress kBroadcastMac{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// "0".."9" -> 0..9, "a"/"A".."f"/"F" -> 10..15; any other text, including an
// empty or longer one, is 0.
int HexDigitValue(std::string_view text);

// The card address a MAC text names: byte i from the characters 3i+1 and
// 3i+2 (counted from 1). Missing or foreign characters read as 0.
MacAddress MacFromText(std::string_view text);

// Six upper-case digit pairs joined by ':'.
std::string MacToText(const MacAddress& mac);

// True when the six pairs of the text are exactly the upper-case digits of
// mac, whatever the separators; lower-case digits never match.
bool MacTextMatches(std::string_view text, const MacAddress& mac);

}  // namespace cardlink
