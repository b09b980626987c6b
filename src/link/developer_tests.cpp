/*
 * Runs the SRAM test and the raw developer frame over a FrameLink that is already open. Each step
 * goes through Exchange, which drains old frames, sends, and reads until the expected reply
 * arrives, so the card gets one command at a time. The test picture becomes two bit planes in one
 * storage buffer, and these are sent as data blocks framed in place. The elapsed time runs from
 * after the setup commands to the last reply.
 */
#include "link/developer_tests.h"

#include <cstdio>

#include "link/card_session.h"
#include "link/messages.h"
#include "link/reply_table.h"
#include "platform/adapters.h"

namespace cardlink {

namespace {

// Foreign frames skipped while waiting for one reply, so a flood cannot hold
// the test forever.
constexpr int kMaxSkippedFrames = 1000;
constexpr int kRows = 16;

// Reads until a frame carries the reply or a read times out.
bool AwaitReply(FrameLink& link, Reply reply, const PollPolicy& wait) {
    // Each Receive waits as the policy says. A read that returns nothing ends the wait, while
    // frames that do not match are skipped.
    for (int i = 0; i < kMaxSkippedFrames; ++i) {
        const auto frame = link.Receive(wait);
        if (!frame) return false;
        if (ReplyMatches(frame->bytes, reply)) return true;
    }
    return false;
}

enum class Step { Done, SendFailed, NoReply };

Step Exchange(FrameLink& link, const OutgoingFrame& out, Reply reply, const PollPolicy& wait) {
    // Draining first keeps a reply left over from an earlier exchange from matching this one.
    link.Drain();
    if (!link.Send(out)) return Step::SendFailed;
    return AwaitReply(link, reply, wait) ? Step::Done : Step::NoReply;
}

// A 50-byte command frame.
Step Command50(FrameLink& link, CommandFrame& frame, Command command, Reply reply,
               const PollPolicy& wait) {
    // The length field and frame length are forced to 0 and 50 whatever the command set says. So
    // swap goes out as 50 bytes rather than 60, and set clock goes out without its payload.
    frame.SetCommand(command, 0, 0, 0, kHeaderSize);
    return Exchange(link, frame.ForCommand(), reply, wait);
}

struct PlaneSend {
    Step step = Step::Done;
    int blocks = 0;
};

PlaneSend SendPlane(FrameLink& link, std::span<uint8_t> storage, size_t planeOffset,
                    size_t planeSize, uint16_t start, FrameHeader header, const PollPolicy& wait) {
    PlaneSend sent;
    const BlockPlan plan = PlanBlocks(planeSize);
    uint16_t a = start;
    for (size_t k = 0; k < plan.BlockCount(); ++k) {
        header.command = Command::WriteBlock;
        header.addressA = a;
        header.addressB = a;
        const auto block = FrameBlockInPlace(storage, planeOffset, planeSize, k, header);
        sent.step = Exchange(link, BlockToSend(block), Reply::SramWritten, wait);
        if (sent.step != Step::Done) return sent;
        ++sent.blocks;
        // Address words advance by 4 per block, so the green plane's blocks go to 0x983A, 0x983E
        // and onward, wrapping at 16 bits.
        a = static_cast<uint16_t>(a + 4);
    }
    return sent;
}

}  // namespace

std::optional<SramPlanes> EncodeSramPlanes(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB888);
    const auto width = static_cast<size_t>(image.width());
    const auto height = static_cast<size_t>(image.height());
    // Rows 16 and on start the byte index again, each band in its own bit.
    const size_t length = std::min<size_t>(height, kRows) * width;
    if (length > kSramPlaneCapacity) return std::nullopt;
    SramPlanes planes{std::vector<uint8_t>(length), std::vector<uint8_t>(length)};
    for (size_t y = 0; y < height; ++y) {
        // Rows 0-15 set bit 0 and rows 16-31 set bit 1, up to bit 7 for rows 112-127. Rows from
        // 128 on get a zero mask and leave their bytes unchanged. In a 64 x 32 picture, pixel (5,
        // 20) lands in byte 4 x 64 + 5 = 261, bit 2.
        const auto bit = static_cast<uint8_t>(y / kRows < 8 ? 1u << (y / kRows) : 0u);
        for (size_t x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(static_cast<int>(x), static_cast<int>(y));
            const size_t index = (y % kRows) * width + x;
            const auto apply = [&](uint8_t& byte, int channel) {
                // A channel below 0x80 sets the band's bit and a brighter one clears it.
                byte = static_cast<uint8_t>(channel < 0x80 ? byte | bit : byte & ~bit);
            };
            apply(planes.red[index], qRed(pixel));
            apply(planes.green[index], qGreen(pixel));
        }
    }
    return planes;
}

std::string ElapsedMessage(std::chrono::nanoseconds elapsed) {
    char seconds[32];
    // 1.234 seconds prints as 1.23.
    std::snprintf(seconds, sizeof seconds, "%.2f", std::chrono::duration<double>(elapsed).count());
    return std::string("所用时间") + seconds + "秒。";
}

SramTestResult RunSramTest(FrameLink& link, CommandFrame& frame, uint8_t& connected,
                           const QImage& picture, const MonotonicClock& now,
                           const PollPolicy& replyWait) {
    const auto planes = EncodeSramPlanes(picture);
    if (!planes) return {false, kPictureTooLarge, 0};
    // connected becomes 1 once the connect reply arrives, and it stays 1 if a later step fails.
    connected = 0;
    struct Stage {
        Command command;
        Reply reply;
        const char* timeout;
    };
    static const Stage kStages[] = {
        {Command::Connect, Reply::Connected, kConnectFailed},
        {Command::SyncMode, Reply::SyncMode, "切换同步模式错误"},
        {Command::Swap, Reply::DisplayBufferLow, "显示缓冲低位命令错误"},
    };
    for (const Stage& stage : kStages) {
        const Step step = Command50(link, frame, stage.command, stage.reply, replyWait);
        if (step == Step::SendFailed) return {false, kSendFailed, 0};
        if (step == Step::NoReply) return {false, stage.timeout, 0};
        if (stage.command == Command::Connect) connected = 1;
    }
    // The clock starts after the setup commands, so the time covers the plane blocks and the final
    // command.
    const MonotonicClock clock =
        now ? now : MonotonicClock([&link] { return link.Clock().Now().time_since_epoch(); });
    const auto started = clock();

    // Red plane after the header, green 16000 bytes after it, a block's room behind.
    std::vector<uint8_t> storage(kHeaderSize + 2 * kSramPlaneCapacity + kPayloadSize);
    // Storage is 50 + 2 x 16000 + 1024 = 33074 bytes. The green plane's first header is written
    // over the last 50 bytes of the red area, which happens only after the red blocks have gone.
    const size_t redAt = kHeaderSize;
    const size_t greenAt = kHeaderSize + kSramPlaneCapacity;
    std::copy(planes->red.begin(), planes->red.end(), storage.begin() + redAt);
    std::copy(planes->green.begin(), planes->green.end(), storage.begin() + greenAt);
    const FrameHeader header{frame.Header().destination, frame.Header().source};
    int blocks = 0;
    for (const auto& [at, start] : {std::pair{redAt, uint16_t{0}}, {greenAt, kGreenPlaneAddress}}) {
        // Both planes use the red plane's length, which equals the green one's.
        const PlaneSend sent =
            SendPlane(link, storage, at, planes->red.size(), start, header, replyWait);
        blocks += sent.blocks;
        if (sent.step == Step::SendFailed) return {false, kSendFailed, blocks};
        if (sent.step == Step::NoReply) return {false, "接收数据错误", blocks};
    }
    const Step last = Command50(link, frame, Command::SetClock, Reply::NetworkBufferLow, replyWait);
    if (last == Step::SendFailed) return {false, kSendFailed, blocks};
    if (last == Step::NoReply) return {false, "网络缓冲低位命令错误", blocks};
    return {true, ElapsedMessage(clock() - started), blocks};
}

std::optional<size_t> DeveloperFrameAdapter(std::span<const platform::Adapter> adapters) {
    if (adapters.size() < 2) return std::nullopt;
    return 1;
}

bool SendDeveloperFrame(FrameLink& link, const CommandFrame& frame) {
    const auto bytes = frame.Bytes();
    if (bytes.size() < kDeveloperFrameSize) return false;
    // The frame goes raw as 100 bytes, or as the 58 bytes from byte 42 on.
    return link.Send(
        {bytes.first(kDeveloperFrameSize), kDeveloperFrameSize, kDeveloperFrameSize - kUdpOffset});
}

}  // namespace cardlink
