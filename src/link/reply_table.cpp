/*
 * Holds the one table of card reply texts and matches received frames against it. Each text is
 * converted to GBK once, on first use, and cached in table order, so a Reply value indexes both
 * its rule and its GBK bytes. A match compares frame bytes from kReplyTextOffset with the cached
 * text, over the rule's fixed count or over the count the frame states in byte 43. The password,
 * version and settings helpers read the same text area from the frame itself.
 */
#include "link/reply_table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "platform/gbk.h"

namespace cardlink {

namespace {

// Rows must stay in the order of the Reply enumerators: IndexOf casts a Reply straight to a row
// index, so a row moved or inserted elsewhere gives every later reply another's rule and text. A
// fixed count is the number of GBK bytes compared, two per Chinese character, so a four-character
// text gives 8.
constexpr ReplyRule kReplies[] = {
    {Reply::Connected, Command::Connect, "连接成功", 8},
    {Reply::ConnectRefused, Command::Connect, "连接失败", 8},
    {Reply::SyncMode, Command::SyncMode, "控制卡同步模式", 14},
    {Reply::OfflineMode, Command::OfflineMode, "控制卡脱机模式", 14},
    {Reply::SramWritten, Command::WriteBlock, "写入sram成功", kCountFromByte43},
    {Reply::Swapped, Command::Swap, "交换成功", kCountFromByte43},
    {Reply::SdWritten, Command::WriteBlock, "写入sd卡成功", 12},
    {Reply::FlashWritten, Command::WriteBlock, "写入flash成功", 13},
    {Reply::Disconnected, Command::Disconnect, "已经断开", 8},
    {Reply::SettingsWritten, Command::WriteSettings, "写flash成功", 11},
    {Reply::SettingsWriteFailed, Command::WriteSettings, "写flash失败", 11},
    {Reply::SettingsEraseFailed, Command::WriteSettings, "擦flash失败", 11},
    {Reply::ClockChecked, Command::SetClock, "校验成功", 8},
    {Reply::TestEntered, Command::UnitTestOn, "进入测试", 8},
    {Reply::TestLeft, Command::UnitTestOff, "退出测试", 8},
    {Reply::MacWritten, Command::WriteMac, "写入成功", 8},
    {Reply::UartSet, Command::EnableUart, "设置成功", 8},
    {Reply::MemoryTested, Command::MemoryTest, "测试成功", 8},
    {Reply::DisplayBufferLow, Command::Swap, "显示缓冲", 8},
    {Reply::NetworkBufferLow, Command::SetClock, "网络缓冲", 8},
};
constexpr size_t kReplyCount = std::size(kReplies);

const std::array<std::string, kReplyCount>& GbkTexts() {
    // Built on the first call by a static initialiser, which the language runs once even across
    // threads; references from ReplyGbk stay valid for the program's life.
    static const std::array<std::string, kReplyCount> texts = [] {
        std::array<std::string, kReplyCount> out;
        for (size_t i = 0; i < kReplyCount; ++i) out[i] = platform::ToGbk(kReplies[i].text);
        return out;
    }();
    return texts;
}

size_t IndexOf(Reply reply) {
    return static_cast<size_t>(reply);
}

// False rather than reading past the end when the frame holds fewer than offset + count bytes.
bool BytesEqual(std::span<const uint8_t> frame, size_t offset, const void* expected, size_t count) {
    return frame.size() >= offset + count &&
           std::memcmp(frame.data() + offset, expected, count) == 0;
}

}  // namespace

std::span<const ReplyRule> ReplyTable() {
    return kReplies;
}

const ReplyRule& RuleOf(Reply reply) {
    return kReplies[IndexOf(reply)];
}

const std::string& ReplyGbk(Reply reply) {
    return GbkTexts()[IndexOf(reply)];
}

size_t CompareLength(Reply reply) {
    const int count = RuleOf(reply).compareBytes;
    // For a byte-43 rule the count is the text's whole GBK length.
    return count == kCountFromByte43 ? ReplyGbk(reply).size() : static_cast<size_t>(count);
}

bool ReplyMatches(std::span<const uint8_t> frame, Reply reply) {
    const std::string& text = ReplyGbk(reply);
    const size_t count = CompareLength(reply);
    if (RuleOf(reply).compareBytes == kCountFromByte43) {
        // The card states the compared length in byte 43; only the text's own
        // length is taken, so a wrong count never compares a prefix.
        if (frame.size() <= 43 || frame[43] != count) return false;
    }
    // A fixed count longer than the text would compare bytes beyond it, so such a rule never
    // matches.
    if (count > text.size()) return false;
    return BytesEqual(frame, kReplyTextOffset, text.data(), count);
}

bool ReplyMatchesAny(std::span<const uint8_t> frame, std::span<const Reply> replies) {
    return std::any_of(replies.begin(), replies.end(),
                       [&](Reply r) { return ReplyMatches(frame, r); });
}

bool AnyTableReply(std::span<const uint8_t> frame) {
    return std::any_of(std::begin(kReplies), std::end(kReplies),
                       [&](const ReplyRule& rule) { return ReplyMatches(frame, rule.reply); });
}

// Only the first six GBK bytes count; a shorter password leaves the rest zero, so an empty one
// expects six zero bytes.
std::array<uint8_t, 6> PasswordBytes(std::string_view passwordUtf8) {
    const std::string gbk = platform::ToGbk(passwordUtf8);
    std::array<uint8_t, 6> bytes{};
    std::copy_n(gbk.begin(), std::min(gbk.size(), bytes.size()), bytes.begin());
    return bytes;
}

bool PasswordReplyMatches(std::span<const uint8_t> frame, std::string_view passwordUtf8) {
    const std::array<uint8_t, 6> expected = PasswordBytes(passwordUtf8);
    return BytesEqual(frame, kReplyTextOffset, expected.data(), expected.size());
}

// PasswordBytes of an empty text is still six bytes, so this is true for any frame shorter than
// kReplyTextOffset + 6.
bool PasswordReplyCutShort(std::span<const uint8_t> frame) {
    return frame.size() < kReplyTextOffset + PasswordBytes({}).size();
}

std::optional<std::string> VersionText(std::span<const uint8_t> frame) {
    constexpr size_t kVersionBytes = 20;
    // All 20 bytes must be present even when the text ends sooner; with no zero byte among them,
    // all 20 are taken.
    if (frame.size() < kReplyTextOffset + kVersionBytes) return std::nullopt;
    const auto text = frame.subspan(kReplyTextOffset, kVersionBytes);
    const auto end = std::find(text.begin(), text.end(), uint8_t{0});
    return platform::FromGbk(std::string_view(reinterpret_cast<const char*>(text.data()),
                                              static_cast<size_t>(end - text.begin())));
}

std::optional<std::array<uint8_t, kSettingsBlockSize>> SettingsBlockOf(
    std::span<const uint8_t> frame) {
    if (frame.size() < kReplyTextOffset + kSettingsBlockSize) return std::nullopt;
    std::array<uint8_t, kSettingsBlockSize> block{};
    std::copy_n(frame.begin() + kReplyTextOffset, kSettingsBlockSize, block.begin());
    return block;
}

}  // namespace cardlink
