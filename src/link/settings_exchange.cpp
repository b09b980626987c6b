/*
 * Reads and writes a card's settings block in three steps: connect, one command exchange, then the
 * end command. ConnectCard and DisconnectCard update the caller's `connected` byte. A failed send
 * on the link gives kSendFailed; a connect the card does not accept gives kConnectFailed.
 */
#include "link/settings_exchange.h"

#include <algorithm>

#include "link/card_session.h"
#include "link/exchange.h"
#include "link/messages.h"

namespace cardlink {

namespace {

const ConnectRule kSettingsConnect{PollPolicy::Polled(500), 2, true, 1};
const PollPolicy kSettingsRead = PollPolicy::Polled(1000);

}  // namespace

SettingsReadResult ReadCardSettingsBlock(FrameLink& link, CommandFrame& frame, uint8_t& connected) {
    SettingsReadResult result;
    bool sendFailed = false;
    if (!ConnectCard(link, frame, connected, kSettingsConnect, &sendFailed)) {
        result.command.message = sendFailed ? kSendFailed : kConnectFailed;
        return result;
    }
    // A reply counts only when SettingsBlockOf can parse a block from it; otherwise the command
    // goes again, at most three times.
    frame.SetCommand(Command::ReadSettings);
    const ExchangeResult r = SendUntil(link, frame.ForCommand(), kSettingsRead, 3,
                                       [](std::span<const uint8_t> bytes) {
                                           return SettingsBlockOf(bytes).has_value();
                                       });
    if (r.sendFailed) {
        result.command.message = kSendFailed;
        return result;
    }
    // The end command goes out even when no block came. If that send fails, the result reports a
    // send failure but still carries any block that was read.
    if (r.accepted) result.block = SettingsBlockOf(r.reply->bytes);
    if (!DisconnectCard(link, frame, connected, kSettingsRead)) {
        result.command.message = kSendFailed;
        return result;
    }
    result.command.ok = result.block.has_value();
    return result;
}

CardCommandResult WriteCardSettingsBlock(FrameLink& link, CommandFrame& frame, uint8_t& connected,
                                         const SettingsBlock& block) {
    bool sendFailed = false;
    if (!ConnectCard(link, frame, connected, kSettingsConnect, &sendFailed))
        return {false, sendFailed ? kSendFailed : kConnectFailed, ""};
    // The payload is cleared first, so whatever an earlier command left in the frame is not sent
    // with the block.
    frame.ClearPayload();
    std::copy(block.begin(), block.end(), frame.Payload().begin());
    frame.SetCommand(Command::WriteSettings);
    // Sent again only while the card says the flash write or erase failed;
    // no answer or any other text ends the sending.
    const std::array retry{Reply::SettingsWriteFailed, Reply::SettingsEraseFailed};
    ExchangeResult r;
    // For example, if the first reply says the write failed and the second says it was written,
    // the loop stops after two sends and the result is a success; three failure replies end with
    // the last of them, and the result is a failure.
    for (int send = 0; send < 3; ++send) {
        r = SendGroup(link, frame, 1, kSettingsRead);
        if (r.sendFailed || !r.reply || !ReplyMatchesAny(r.reply->bytes, retry)) break;
    }
    if (r.sendFailed) return {false, kSendFailed, ""};
    const bool written = r.reply && ReplyMatches(r.reply->bytes, Reply::SettingsWritten);
    if (!DisconnectCard(link, frame, connected, kSettingsRead)) return {false, kSendFailed, ""};
    // The card's reply text is passed back beside the fixed message.
    return {written, written ? "加载成功!" : "加载失败!", ReplyTextOf(r)};
}

}  // namespace cardlink
