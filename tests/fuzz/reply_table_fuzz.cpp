// Any bytes as a card's reply, both as a raw Ethernet frame and as a UDP
// datagram (placed at byte 42 as the UDP link does): every reader of the reply
// table must judge them exactly by the rule, never read past the end, and the
// discovery line must name the frame's own addresses.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "link/card_discovery.h"
#include "link/mac_address.h"
#include "link/reply_table.h"

namespace {

using fuzzcheck::Check;
using namespace cardlink;

bool TextAt(std::span<const uint8_t> frame, const std::string& text, size_t count) {
    if (count > text.size() || frame.size() < kReplyTextOffset + count) return false;
    return std::equal(frame.begin() + kReplyTextOffset, frame.begin() + kReplyTextOffset + count,
                      text.begin(), [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
}

void JudgeFrame(std::span<const uint8_t> frame, const std::string& password) {
    for (const ReplyRule& rule : ReplyTable()) {
        const size_t count = CompareLength(rule.reply);
        const bool byCount = rule.compareBytes == kCountFromByte43;
        const bool expected = TextAt(frame, ReplyGbk(rule.reply), count) &&
                              (!byCount || (frame.size() > 43 && frame[43] == count));
        Check(ReplyMatches(frame, rule.reply) == expected);
        const Reply one[] = {rule.reply};
        Check(ReplyMatchesAny(frame, one) == expected);
    }

    const auto wanted = PasswordBytes(password);
    const bool passwordExpected =
        frame.size() >= kReplyTextOffset + 6 &&
        std::equal(wanted.begin(), wanted.end(), frame.begin() + kReplyTextOffset);
    Check(PasswordReplyMatches(frame, password) == passwordExpected);

    const auto version = VersionText(frame);
    Check(version.has_value() == (frame.size() >= kReplyTextOffset + 20));
    if (version) Check(version->find('\0') == std::string::npos);

    const auto block = SettingsBlockOf(frame);
    Check(block.has_value() == (frame.size() >= kReplyTextOffset + kSettingsBlockSize));
    if (block) Check(std::equal(block->begin(), block->end(), frame.begin() + kReplyTextOffset));

    const std::string line = ReplyLine(frame);
    Check(line.empty() == (frame.size() < 12));
    if (!line.empty()) {
        MacAddress local{};
        MacAddress card{};
        std::copy_n(frame.begin(), 6, local.begin());
        std::copy_n(frame.begin() + 6, 6, card.begin());
        Check(LocalMacOfLine(line) == MacToText(local));
        Check(CardMacOfLine(line) == MacToText(card));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte gives the password's length (taken from the end).
    const size_t passwordLength = std::min<size_t>(data[0] % 9, size - 1);
    const std::string password(reinterpret_cast<const char*>(data + size - passwordLength),
                               passwordLength);
    const std::span<const uint8_t> bytes(data + 1, size - 1 - passwordLength);

    JudgeFrame(bytes, password);
    std::vector<uint8_t> datagram(kUdpOffset, 0);
    datagram.insert(datagram.end(), bytes.begin(), bytes.end());
    JudgeFrame(datagram, password);
    return 0;
}
