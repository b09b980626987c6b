#pragma once
// Card and adapter MAC addresses on the wire. Every MAC text (a card's, an
// adapter's, a gateway's) is read by core::ParseMac alone (core/mac_text.h).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/mac_text.h"

namespace cardlink {

using MacAddress = core::MacAddress;

inline constexpr MacAddress kBroadcastMac{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Six upper-case digit pairs joined by ':'.
std::string MacToText(const MacAddress& mac);

}  // namespace cardlink
