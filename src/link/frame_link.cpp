#include "link/frame_link.h"

#include <algorithm>

namespace cardlink {

bool FromExpectedSender(const ReceivedFrame& frame, const std::optional<MacAddress>& card,
                        const MacAddress& localMac) {
    // A frame too short to hold both addresses is nobody's reply.
    if (frame.bytes.size() < 12) return false;
    if (card) return frame.from.mac == *card;
    return std::equal(localMac.begin(), localMac.end(), frame.bytes.begin());
}

}  // namespace cardlink
