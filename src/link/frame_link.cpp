#include "link/frame_link.h"

#include <algorithm>

namespace cardlink {

bool FromExpectedSender(const ReceivedFrame& frame, const std::optional<MacAddress>& card,
                        const MacAddress& localMac) {
    if (card) return frame.from.mac == *card;
    return frame.bytes.size() >= 6 && std::equal(localMac.begin(), localMac.end(), frame.bytes.begin());
}

}  // namespace cardlink
