#pragma once
// The kinds of request whose replies look alike, as a card's reply ledger
// counts them. A card's reply record keeps each open send's kind for the next
// process, so the numbers stay as they are.

namespace cardlink {

enum RequestKind { kConnectRequest, kPasswordRequest, kOfflineRequest, kBlockRequest };

// Not a request: the block writes that no count of replies can show landed
// (a try whose wait ran out, which the network may still hold; a write no
// reply is read for). No reply is ever accounted to this kind, so such a
// write stays until its limit runs out, in the ledger and in the record; a
// copy of the program that knows nothing of it keeps it so as well.
inline constexpr int kUnconfirmedWrite = 4;

}  // namespace cardlink
