/*
 * Runs the card's connect and disconnect exchanges through one pattern, SendGroup: drain, send the
 * frame a number of copies back to back, then read one reply. ConnectCard and DisconnectCard set
 * the command on the caller's frame, and the reply sets or clears the caller's connected flag.
 */
#include "link/card_session.h"

#include "link/reply_table.h"
#include "platform/gbk.h"

namespace cardlink {

std::string ReplyTextOf(const ExchangeResult& result, size_t limit) {
    if (!result.reply) return "";
    const auto& bytes = result.reply->bytes;
    std::string gbk;
    // Stops at the end of the bytes, at a zero, or after limit bytes; for example, a 100-byte
    // reply with no zero and limit 20 gives bytes 44 to 63.
    for (size_t i = kReplyTextOffset; i < bytes.size() && gbk.size() < limit; ++i) {
        if (bytes[i] == 0) break;
        gbk += static_cast<char>(bytes[i]);
    }
    return platform::FromGbk(gbk);
}

ExchangeResult SendGroup(FrameLink& link, const CommandFrame& frame, int copies,
                         const PollPolicy& read) {
    ExchangeResult result;
    // Draining first keeps a frame left from an earlier exchange from being read as this group's
    // reply.
    link.Drain();
    for (int i = 0; i < copies; ++i) {
        // A failed send ends the group with no read; sends counts only the copies that went out.
        if (!link.Send(frame.ForCommand())) {
            result.sendFailed = true;
            return result;
        }
        ++result.sends;
    }
    result.reply = link.Receive(read);
    result.lastReadGotFrame = result.reply.has_value();
    return result;
}

bool ConnectCard(FrameLink& link, CommandFrame& frame, uint8_t& connected, const ConnectRule& rule,
                 bool* sendFailed) {
    connected = 0;
    frame.SetCommand(Command::Connect);
    std::vector<Reply> accepted{Reply::Connected};
    if (rule.acceptRefused) accepted.push_back(Reply::ConnectRefused);
    // Each attempt is a whole group, and a missing or unaccepted reply moves on to the next; sends
    // 3 allows up to three groups. A failed send ends the loop at once.
    for (int attempt = 0; attempt < rule.sends; ++attempt) {
        const ExchangeResult r = SendGroup(link, frame, rule.copies, rule.read);
        if (r.sendFailed) {
            if (sendFailed != nullptr) *sendFailed = true;
            return false;
        }
        if (r.reply && ReplyMatchesAny(r.reply->bytes, accepted)) {
            connected = 1;
            return true;
        }
    }
    return false;
}

bool DisconnectCard(FrameLink& link, CommandFrame& frame, uint8_t& connected,
                    const PollPolicy& read, int copies) {
    frame.SetCommand(Command::Disconnect);
    const ExchangeResult r = SendGroup(link, frame, copies, read);
    if (r.sendFailed) return false;
    // No reply, or a different one, leaves connected as it was, and the call still returns true.
    if (r.reply && ReplyMatches(r.reply->bytes, Reply::Disconnected)) connected = 0;
    return true;
}

}  // namespace cardlink
