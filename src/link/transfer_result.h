#pragma once
// How a transfer ended. Every transfer ends with exactly one of these, which
// the progress dialog, group control and the unattended mode read; a failed
// upload is never reported as done.

#include <chrono>
#include <string>

namespace cardlink {

// Unconfirmed: everything went out, but no answer was read (a raw-Ethernet
// 群发), so nothing is known to have reached a card; never done.
enum class TransferEnd { Running, Done, Failed, Stopped, Unconfirmed };

struct TransferResult {
    TransferEnd end = TransferEnd::Running;
    std::string message;  // what the user was shown at the end; empty for none
    int blocks = 0;       // data blocks the card confirmed
    long framesSent = 0;  // frames of a synchronous stream
    std::chrono::milliseconds uploadTime{0};  // from the first block sent to the last confirmed
    int timeouts = 0;  // waits that ended without their answer (tries lost)
    // Sends to the card still unanswered at the end: their replies may
    // still come, and the next transfer to the card waits for them.
    int unanswered = 0;
};

// "running", "done", "failed", "stopped", "unconfirmed"
const char* TransferEndName(TransferEnd end);

}  // namespace cardlink
