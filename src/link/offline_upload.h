#pragma once
// The transfer's exchanges over an open link: connect (with the UDP
// password query), the offline upload of the data file into the card's
// storage from sector 3840, and the end command.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "link/command_frame.h"
#include "link/frame_link.h"
#include "link/reply_ledger.h"
#include "link/rv_comm_device.h"
#include "link/transfer_plan.h"
#include "link/transfer_result.h"
#include "link/transfer_wait.h"

namespace cardlink {

struct TransferContext {
    FrameLink& link;
    CommandFrame& frame;
    TransferLink kind;
    bool broadcast = false;
    std::function<bool()> stopRequested;
    std::function<void(std::chrono::milliseconds)> sleep;
    // The sectors of each block the card confirmed (a short last block has
    // one), rewrites included; never more than `sectorsTotal`.
    std::atomic<int32_t>* sectorsSent = nullptr;
    // The card's sends not yet answered (this transfer's and the earlier
    // ones'), so a late or repeated reply never confirms a later request.
    std::shared_ptr<ReplyLedger> replies = std::make_shared<ReplyLedger>();
    // This transfer among the card's transfers: its requests are its own.
    long serial = 0;
    // Replies the ledger could not explain before this transfer began, and
    // how many of them came late, or as answers to an earlier send's late
    // frames (RepeatedReplies, LateReplies, LateFrameReplies).
    size_t repeatsBefore = 0;
    size_t lateBefore = 0;
    size_t lateFramesBefore = 0;
    // A screen on the serial link: the connect sends nothing, the commands
    // of a group send go over `link` (the screen's network link), and the end
    // command goes as one package through `serialDevice`, which is then made
    // inactive. No device: the end command cannot go out.
    bool serialLink = false;
    TRvCommDevice* serialDevice = nullptr;
    // Told what the transfer waits for, at least every tenth of a second of
    // a wait (on the link's clock), and Nothing when it sends again.
    std::function<void(const TransferWait&)> waiting;
    // Called before each send the ledger counts, with the kind, how many
    // copies go and the card address of the block they write (none for a
    // send that writes nothing): false stops the transfer before they go
    // (the card's reply record could not be kept). None: the sends go. The
    // kind kUnconfirmedWrite: a write that goes with no reply read for it.
    std::function<bool(int kind, size_t copies, std::optional<long> address)> beforeSend;
    // Called after a block's copies went, while their reply is waited for,
    // with the kind and card address of the block likely to go next: the
    // record may be written for it (and the blocks after it) then, off the
    // way between the reply and that send. A send that then goes otherwise
    // is written for as ever. Told no address when the reply is slow to
    // come: the record then holds again only what went.
    std::function<void(int kind, std::optional<long> address)> ahead;
    // The sectors the upload will write: the file's when it begins, and each
    // block to write again added as it becomes known, before it goes.
    std::atomic<int32_t>* sectorsTotal = nullptr;
};

// The read after each send: polled on raw Ethernet, one wait of 1 s over UDP.
PollPolicy TransferRead(TransferLink kind);

// Replies of these kinds that the ledger cannot explain mean the link repeats
// replies; a transfer that saw one cannot confirm its blocks.
size_t RepeatedReplies(const ReplyLedger& ledger);
// Of those, the ones that came after their send's limit.
size_t LateReplies(const ReplyLedger& ledger);
// Of the others, the ones that came while an earlier group send's frames
// could still reach the card: its answers to them.
size_t LateFrameReplies(const ReplyLedger& ledger);

// The kind of each send a transfer may leave open at most (all its tries of
// each request, with their copies): what a card's record that cannot be read
// counts as.
std::vector<int> MostOpenSends();

// Connects (11 tries; over UDP then the password query, 3 tries). Running
// when the transfer may go on, else Failed with the message: "建立连接失败"
// when the card answered neither (or its connect but not the query),
// "通讯密码验证失败!" only when a reply carried another password.
TransferResult ConnectForTransfer(const TransferContext& context, const TransferPlan& plan,
                                  uint8_t& connected);

// Offline mode, then every block of the file, then the end command. A block
// that an earlier transfer's write may still reach after this upload wrote
// it is written once more first, once that write's limit ran out: a copy of
// it may be on its way whether or not it was answered.
TransferResult UploadOfflineFile(const TransferContext& context, const TransferPlan& plan);

// Command 02 without waiting for a reply; false when it did not go out.
bool SendEndCommand(const TransferContext& context);

// The serial end command's record for WritePackage: the length 50 (u32,
// little-endian), then frame bytes 0-49.
std::vector<uint8_t> SerialEndRecord(std::span<const uint8_t> frame);

}  // namespace cardlink
