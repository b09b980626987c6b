#pragma once
// The card's side of an exchange over the in-memory link, taken from the
// fuzz input: after each frame the program sends, the next script record says
// what the card answers (a reply of the table, its password, a version, a
// settings block, raw bytes, nothing), from which sender, with a few bytes
// changed, and how many reads later. Every answer is kept with the request it
// answered, so a target can say which answers the card really gave.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "link/command_frame.h"
#include "link/fake_link.h"
#include "link/reply_table.h"

namespace scriptedcard {

using cardlink::MacAddress;

inline constexpr MacAddress kLocal{0x02, 0, 0, 0, 0, 0x01};
inline constexpr MacAddress kCard{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
inline constexpr MacAddress kOther{0x00, 0x11, 0x22, 0x33, 0x44, 0x66};
inline constexpr char kPassword[] = "888888";

class Script {
  public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    void Fill(std::span<uint8_t> out) {
        for (uint8_t& b : out) b = Byte();
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// What the card sent, to which request, and from which read on it could be read.
struct Delivered {
    std::vector<uint8_t> frame;
    MacAddress from;
    std::vector<uint8_t> request;  // bytes 42-49 of the frame it answered
    size_t answers = 0;            // the number of that send (0 = the first)
    long readableAt = 0;           // the link's read count it waits for
};

// The card's answers and the link's read count at each send.
struct CardLog {
    std::vector<Delivered> delivered;
    std::vector<long> readsAtSend;
    std::vector<uint8_t> sentCodes;                          // the command code of each send
    std::vector<platform::WaitClock::TimePoint> timeAtSend;  // on the link's clock

    // The link's read count when a request of `code` first went out; the
    // largest count when none did.
    long ReadsAtFirst(uint8_t code) const {
        for (size_t i = 0; i < sentCodes.size(); ++i)
            if (sentCodes[i] == code) return readsAtSend[i];
        return std::numeric_limits<long>::max();
    }

    // Whether the frame was still unread when the request after the one it
    // answered went out: only such a frame can stand in for a later request of
    // an exchange that drains before each send.
    bool Crossed(const Delivered& d) const {
        return d.answers + 1 < readsAtSend.size() && d.readableAt > readsAtSend[d.answers + 1];
    }
};

// How the card picks its texts: any text of the table, or (with `fitting`)
// for an index byte from 0xC0 on a text that answers the request's command.
struct CardRules {
    bool fitting = false;
};

inline std::vector<uint8_t> ReplyFrame(const MacAddress& from, std::span<const uint8_t> request) {
    std::vector<uint8_t> frame(cardlink::kReplyTextOffset, 0);
    std::copy(kLocal.begin(), kLocal.end(), frame.begin());
    std::copy(from.begin(), from.end(), frame.begin() + 6);
    frame[12] = 0x55;
    frame[13] = 0xAA;
    if (request.size() > cardlink::kCommandOffset)
        frame[cardlink::kCommandOffset] = request[cardlink::kCommandOffset];
    return frame;
}

inline cardlink::Reply TableReply(uint8_t index, std::span<const uint8_t> request,
                                  const CardRules& rules) {
    const auto table = cardlink::ReplyTable();
    if (rules.fitting && index >= 0xC0 && request.size() > cardlink::kCommandOffset) {
        std::vector<cardlink::Reply> fitting;
        for (const cardlink::ReplyRule& rule : table)
            if (static_cast<uint8_t>(rule.answers) == request[cardlink::kCommandOffset])
                fitting.push_back(rule.reply);
        if (!fitting.empty()) return fitting[index % fitting.size()];
    }
    return table[index % table.size()].reply;
}

// One card answer to the request just sent, or none.
inline void Answer(Script& script, std::span<const uint8_t> request, cardlink::FakeLink& link,
                   CardLog& log, const CardRules& rules = {}) {
    log.readsAtSend.push_back(link.Counters().reads);
    log.timeAtSend.push_back(link.Clock().Now());
    log.sentCodes.push_back(
        request.size() > cardlink::kCommandOffset ? request[cardlink::kCommandOffset] : 0);
    if (script.Empty()) return;
    const uint8_t op = script.Byte();
    const MacAddress from = (op & 0x80) ? ((op & 0x40) ? kOther : MacAddress{}) : kCard;
    std::vector<uint8_t> frame = ReplyFrame(from, request);
    switch (op % 6) {
        case 0:
            return;  // the card stays silent
        case 1: {    // a text of the table, its count in byte 43
            const cardlink::Reply reply = TableReply(script.Byte(), request, rules);
            const std::string& text = cardlink::ReplyGbk(reply);
            frame[43] = static_cast<uint8_t>(cardlink::CompareLength(reply));
            frame.insert(frame.end(), text.begin(), text.end());
            break;
        }
        case 2: {  // the password
            const auto bytes = cardlink::PasswordBytes(kPassword);
            frame.insert(frame.end(), bytes.begin(), bytes.end());
            break;
        }
        case 3: {  // a firmware version
            std::array<uint8_t, 20> version{};
            script.Fill(version);
            frame.insert(frame.end(), version.begin(), version.end());
            break;
        }
        case 4: {  // a settings block
            frame.resize(cardlink::kReplyTextOffset + cardlink::kSettingsBlockSize);
            script.Fill(std::span(frame).subspan(cardlink::kReplyTextOffset));
            break;
        }
        default: {  // raw bytes, any length
            frame.resize(script.Byte() * 3u);
            script.Fill(frame);
            break;
        }
    }
    // A few bytes changed anywhere, and a late arrival now and then.
    for (int flips = script.Byte() % 4; flips > 0 && !frame.empty(); --flips) {
        const size_t at = (script.Byte() * 7u) % frame.size();
        frame[at] = script.Byte();
    }
    const uint8_t timing = script.Byte();
    const int afterReads = timing % 8 == 7 ? script.Byte() : 0;
    Delivered d{frame, from, {}, log.readsAtSend.size() - 1, link.Counters().reads + afterReads};
    if (request.size() >= cardlink::kHeaderSize)
        d.request.assign(request.begin() + cardlink::kCommandOffset,
                         request.begin() + cardlink::kHeaderSize);
    log.delivered.push_back(d);
    link.Deliver(std::move(frame), from, afterReads);
}

// Whether the card sent a frame the judge accepts in answer to a request
// with this code (and address words, when given).
template <typename Judge>
bool CardAnswered(const std::vector<Delivered>& delivered, uint8_t code, Judge judge,
                  const std::vector<uint8_t>* request = nullptr) {
    return std::any_of(delivered.begin(), delivered.end(), [&](const Delivered& d) {
        return d.from == kCard && !d.request.empty() && d.request[0] == code &&
               (request == nullptr || d.request == *request) && judge(d.frame);
    });
}

// Whether the reply taken for a request of `code` can be the card's: it sent
// a frame with the reply to a request of that code, or one that crossed into
// a later request's wait (no reply carries a command number).
// After a broadcast any card's answer counts (`anyCard`).
inline bool CardSentFor(const CardLog& log, uint8_t code, cardlink::Reply reply,
                        bool anyCard = false) {
    return std::any_of(log.delivered.begin(), log.delivered.end(), [&](const Delivered& d) {
        return (d.from == kCard || anyCard) && cardlink::ReplyMatches(d.frame, reply) &&
               !d.request.empty() && (d.request[0] == code || log.Crossed(d));
    });
}

// The command code of each frame the link sent, in order (kept sends only).
inline std::vector<uint8_t> SentCodes(const cardlink::FakeLink& link) {
    std::vector<uint8_t> codes;
    for (const auto& frame : link.Sent())
        codes.push_back(frame.size() > cardlink::kCommandOffset ? frame[cardlink::kCommandOffset]
                                                                : 0);
    return codes;
}

// How many times in a row from `at` the code was sent.
inline size_t RunOf(const std::vector<uint8_t>& codes, size_t at, uint8_t code) {
    size_t n = 0;
    while (at + n < codes.size() && codes[at + n] == code) ++n;
    return n;
}

// A link whose card answers from the script.
inline void AttachScript(cardlink::FakeLink& link, Script& script, CardLog& log,
                         CardRules rules = {}) {
    link.KeepSent(false);
    link.SetResponder([&script, &log, rules](std::span<const uint8_t> raw, cardlink::FakeLink& l) {
        Answer(script, raw, l, log, rules);
    });
}

// One command run against the named card answering from the script: the
// link keeps what was sent and takes frames of the card only, and the frame
// goes from this computer to the card.
struct ScriptedCommand {
    explicit ScriptedCommand(Script& script) {
        AttachScript(link, script, log, {.fitting = true});
        link.KeepSent(true);
        link.ExpectCard(kCard);
        frame.SetAddresses(kCard, kLocal);
    }
    ScriptedCommand(const ScriptedCommand&) = delete;
    ScriptedCommand& operator=(const ScriptedCommand&) = delete;

    CardLog log;
    cardlink::FakeLink link{kLocal};
    cardlink::CommandFrame frame;
};

}  // namespace scriptedcard
