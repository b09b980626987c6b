/*
 * Tests the reply table and the readers of fixed frame fields. Each table rule pairs a Reply with
 * a text compared as GBK bytes at kReplyTextOffset, and with a count that is either fixed or read
 * from byte 43 of the frame. ReplyMatches, ReplyMatchesAny and AnyTableReply judge a frame against
 * one reply, a list of replies, or the whole table. The password, version and settings readers
 * take fixed spans from byte 44 and refuse frames too short to hold them.
 */
#include "link/reply_table.h"

#include <gtest/gtest.h>

#include "platform/gbk.h"

namespace cardlink {
namespace {

// Builds a zero-filled frame with byte 43 set and the GBK text at kReplyTextOffset. It is first
// made long enough for the whole text and then cut to size, so a small size truncates the text
// instead of overrunning the buffer. For example, 连接成功 is 8 GBK bytes, and the cases expect 52 to
// be the shortest frame that still holds all of them.
std::vector<uint8_t> ReplyFrame(std::string_view utf8, uint8_t byte43 = 0x01, size_t size = 60) {
    const std::string gbk = platform::ToGbk(utf8);
    std::vector<uint8_t> frame(std::max(size, kReplyTextOffset + gbk.size()), 0);
    frame[43] = byte43;
    std::copy(gbk.begin(), gbk.end(), frame.begin() + kReplyTextOffset);
    frame.resize(size);
    return frame;
}

TEST(ReplyTable, IsIndexedByReplyAndCountsGbkBytes) {
    // Rule i must describe Reply i, so the table can be indexed by the enum.
    for (size_t i = 0; i < ReplyTable().size(); ++i) {
        const ReplyRule& rule = ReplyTable()[i];
        EXPECT_EQ(static_cast<size_t>(rule.reply), i);
        // Every fixed count is the text's whole GBK length.
        if (rule.compareBytes != kCountFromByte43) {
            EXPECT_EQ(ReplyGbk(rule.reply).size(), static_cast<size_t>(rule.compareBytes))
                << rule.text;
        }
    }
    EXPECT_EQ(CompareLength(Reply::SramWritten), 12u);
    EXPECT_EQ(CompareLength(Reply::Swapped), 8u);
    EXPECT_EQ(ReplyGbk(Reply::Connected), platform::ToGbk("连接成功"));
}

TEST(ReplyMatches, JudgesTextLengthAndCount) {
    // For replies counted from byte 43, only the text's full GBK length is accepted. 写入sram成功 is
    // 4+4+4 = 12 bytes, so 12 passes while 13, or the prefix length 4, fails; 交换成功 needs 8, not 0.
    const struct {
        const char* name;
        std::vector<uint8_t> frame;
        Reply reply;
        bool accepted;
    } cases[] = {
        {"connect", ReplyFrame("连接成功"), Reply::Connected, true},
        {"refused connect is its own text", ReplyFrame("连接失败"), Reply::ConnectRefused, true},
        {"other text", ReplyFrame("连接失败"), Reply::Connected, false},
        {"short frame", ReplyFrame("连接成功", 1, 51), Reply::Connected, false},
        {"exactly long enough", ReplyFrame("连接成功", 1, 52), Reply::Connected, true},
        {"sram with count 12", ReplyFrame("写入sram成功", 12), Reply::SramWritten, true},
        {"sram with count 13", ReplyFrame("写入sram成功", 13), Reply::SramWritten, false},
        {"sram with a prefix count", ReplyFrame("写入sram成功", 4), Reply::SramWritten, false},
        {"swap with count 8", ReplyFrame("交换成功", 8), Reply::Swapped, true},
        {"swap with count 0", ReplyFrame("交换成功", 0), Reply::Swapped, false},
        {"sd write", ReplyFrame("写入sd卡成功"), Reply::SdWritten, true},
        {"flash write", ReplyFrame("写入flash成功"), Reply::FlashWritten, true},
        {"mode text over 14 bytes", ReplyFrame("控制卡同步模式"), Reply::SyncMode, true},
        {"the other mode", ReplyFrame("控制卡同步模式"), Reply::OfflineMode, false},
        {"empty frame", {}, Reply::Disconnected, false},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplyMatches(c.frame, c.reply), c.accepted) << c.name;
    // A frame passes if any listed reply accepts it; 已经断开 matches neither.
    const Reply connectAnswers[] = {Reply::Connected, Reply::ConnectRefused};
    EXPECT_TRUE(ReplyMatchesAny(ReplyFrame("连接失败"), connectAnswers));
    EXPECT_FALSE(ReplyMatchesAny(ReplyFrame("已经断开"), connectAnswers));
}

// Every text of the table is known as some exchange's reply, whichever
// request it answers; a password reply, or another text, is none.
TEST(AnyTableReply, KnowsEveryTextOfTheTable) {
    for (const ReplyRule& rule : ReplyTable()) {
        // Byte 43 is set to the rule's compare length, so rules counted from that byte match too.
        const size_t count = CompareLength(rule.reply);
        EXPECT_TRUE(AnyTableReply(ReplyFrame(rule.text, static_cast<uint8_t>(count)))) << rule.text;
    }
    EXPECT_FALSE(AnyTableReply(ReplyFrame("888888")));
    EXPECT_FALSE(AnyTableReply(ReplyFrame("连接")));
    EXPECT_FALSE(AnyTableReply({}));
}

TEST(PasswordReply, ComparesSixBytesPaddedWithZeros) {
    std::vector<uint8_t> frame(60, 0);
    const char digits[] = "123456";
    // The password reply occupies frame bytes 44 to 49.
    std::copy(digits, digits + 6, frame.begin() + 44);
    EXPECT_TRUE(PasswordReplyMatches(frame, "123456"));
    EXPECT_TRUE(PasswordReplyMatches(frame, "1234567"));  // only six bytes count
    EXPECT_FALSE(PasswordReplyMatches(frame, "1234"));
    // With the last two digits zeroed, the stored bytes equal 1234 padded with zeros. A 49-byte
    // frame lacks byte 49 and is refused.
    frame[48] = frame[49] = 0;
    EXPECT_TRUE(PasswordReplyMatches(frame, "1234"));
    frame.resize(49);
    EXPECT_FALSE(PasswordReplyMatches(frame, "1234"));
}

TEST(VersionText, EndsAtTheFirstZeroOrAfterTwentyBytes) {
    std::vector<uint8_t> frame(64, 'V');
    EXPECT_EQ(VersionText(frame), std::string(20, 'V'));
    // The version starts at byte 44. A zero at byte 50 leaves the six bytes 44 to 49. Twenty bytes
    // from 44 need 64, so a 63-byte frame gives nullopt.
    frame[50] = 0;
    EXPECT_EQ(VersionText(frame), std::string(6, 'V'));
    frame.resize(63);
    EXPECT_EQ(VersionText(frame), std::nullopt);
}

TEST(SettingsBlockOf, NeedsTheWholeBlock) {
    std::vector<uint8_t> frame(556, 0);
    frame[44] = 0x20;
    frame[555] = 0x7F;
    // The 512-byte block runs from frame byte 44 to 555, so the frame needs 556 bytes.
    const auto block = SettingsBlockOf(frame);
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ((*block)[0], 0x20);
    EXPECT_EQ((*block)[511], 0x7F);
    frame.resize(555);
    EXPECT_FALSE(SettingsBlockOf(frame).has_value());
}

}  // namespace
}  // namespace cardlink
