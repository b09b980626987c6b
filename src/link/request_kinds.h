#pragma once
// The kinds of request whose replies look alike, as a card's reply ledger
// counts them. A card's reply record keeps each open send's kind for the next
// process, so the numbers stay as they are.

namespace cardlink {

enum RequestKind { kConnectRequest, kPasswordRequest, kOfflineRequest, kBlockRequest };

// Not a request: the block writes no reply is read for (a group send's). No
// reply is ever accounted to this kind; like every write, such a write stays
// until its limit runs out, in the ledger and in the record.
inline constexpr int kUnconfirmedWrite = 4;

}  // namespace cardlink
