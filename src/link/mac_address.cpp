/*
 * Formats a MAC as text by handing it to core::MacText.
 */
#include "link/mac_address.h"

namespace cardlink {

std::string MacToText(const MacAddress& mac) {
    return core::MacText(mac);
}

}  // namespace cardlink
