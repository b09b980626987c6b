#pragma once
// The card's reply texts and how each is recognised: every exchange judges
// replies through this one table. A reply text is GBK bytes from frame
// byte 44 (datagram offset 2), compared over a fixed count, or over the count
// the card puts in byte 43.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/command_frame.h"

namespace cardlink {

enum class Reply {
    Connected,            // "连接成功"
    ConnectRefused,       // "连接失败": still an answer to connect
    SyncMode,             // "控制卡同步模式"
    OfflineMode,          // "控制卡脱机模式"
    SramWritten,          // "写入sram成功", counted by byte 43
    Swapped,              // "交换成功", counted by byte 43
    SdWritten,            // "写入sd卡成功"
    FlashWritten,         // "写入flash成功"
    Disconnected,         // "已经断开"
    SettingsWritten,      // "写flash成功"
    SettingsWriteFailed,  // "写flash失败"
    SettingsEraseFailed,  // "擦flash失败"
    ClockChecked,         // "校验成功"
    TestEntered,          // "进入测试"
    TestLeft,             // "退出测试"
    MacWritten,           // "写入成功"
    UartSet,              // "设置成功"
    MemoryTested,         // "测试成功"
    DisplayBufferLow,     // "显示缓冲" (developer swap test)
    NetworkBufferLow,     // "网络缓冲" (developer test)
};

inline constexpr int kCountFromByte43 = -1;

struct ReplyRule {
    Reply reply;
    Command answers;
    std::string_view text;  // UTF-8
    int compareBytes;       // or kCountFromByte43
};

std::span<const ReplyRule> ReplyTable();
const ReplyRule& RuleOf(Reply reply);

// The reply's text as the card sends it (GBK).
const std::string& ReplyGbk(Reply reply);
// The number of bytes compared (the text's GBK length where byte 43 counts).
size_t CompareLength(Reply reply);

// frame is in frame coordinates (byte 44 = text). Accepted only when the
// frame holds the compared bytes and, where byte 43 gives the count, that
// byte equals the text's length.
bool ReplyMatches(std::span<const uint8_t> frame, Reply reply);
bool ReplyMatchesAny(std::span<const uint8_t> frame, std::span<const Reply> replies);
// Whether the frame carries any text of the table: a reply of some exchange,
// whichever request it answers.
bool AnyTableReply(std::span<const uint8_t> frame);

// The password query's answer: the 6 bytes from byte 44 equal the first six
// GBK bytes of the communication password, a shorter one padded with zeros.
bool PasswordReplyMatches(std::span<const uint8_t> frame, std::string_view passwordUtf8);
std::array<uint8_t, 6> PasswordBytes(std::string_view passwordUtf8);
// Whether the frame stops before the 6 bytes a password answer carries: cut
// short, it names no password, so it refuses none.
bool PasswordReplyCutShort(std::span<const uint8_t> frame);

// The firmware version: bytes 44-63 as GBK text up to the first zero byte.
// None when the reply is too short to hold the 20 bytes.
std::optional<std::string> VersionText(std::span<const uint8_t> frame);

inline constexpr size_t kSettingsBlockSize = 512;
// The settings block of a read-settings reply, bytes 44-555.
std::optional<std::array<uint8_t, kSettingsBlockSize>> SettingsBlockOf(
    std::span<const uint8_t> frame);

}  // namespace cardlink
