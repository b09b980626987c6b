#pragma once
// The kinds of request whose replies look alike, as a card's reply ledger
// counts them. A card's reply record keeps each open send's kind for the next
// process, so the numbers stay as they are.

namespace cardlink {

enum RequestKind { kConnectRequest, kPasswordRequest, kOfflineRequest, kBlockRequest };

}  // namespace cardlink
