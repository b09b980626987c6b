#pragma once
// What a running transfer waits for, so that no wait of more than a moment
// passes without a word: the progress window shows it (which try of the
// connect, the card's late replies) with the longest it can still last.

#include <chrono>
#include <cstddef>
#include <string>

namespace cardlink {

enum class WaitingFor {
    Nothing,      // sending, or a wait too short to name
    Relay,        // the relay server's answer naming the card
    Connect,      // the card's answer to the connect
    Password,     // the answer to the password query
    OfflineMode,  // the card's switch to offline mode
    Block,        // a block's answer after its first try ran out
    LateReplies,  // earlier sends' replies, which may still come
    // Earlier writes to blocks this upload wrote, which may still reach the
    // card: each block goes once more when they have, or cannot any more.
    EarlierWrites,
};

struct TransferWait {
    WaitingFor what = WaitingFor::Nothing;
    int attempt = 0;   // this try, from 1
    int attempts = 0;  // tries in all
    size_t late = 0;   // earlier sends whose replies may still come; blocks to write again
    std::chrono::milliseconds atMost{0};  // the longest the wait can still last

    friend bool operator==(const TransferWait&, const TransferWait&) = default;
};

// The words for a wait; empty for none.
std::string TransferWaitText(const TransferWait& wait);

// The running transfer's wait, published as it changes (Nothing while none
// runs); the progress window polls it.
TransferWait CurrentTransferWait();
void PublishTransferWait(const TransferWait& wait);

}  // namespace cardlink
