// The developer's SRAM test with a test picture of any size and pixels
// against a card whose answers come from the input (scripted_card.h).
// Properties: it reports the time taken only when the card answered every
// step with the text the step waits for (no reply carries a command number,
// so one that crossed into a later wait counts too, but each frame only
// once); that time is the time the blocks took on the link's clock; otherwise
// it ends with the message of the step that went unanswered; on the wire go
// the connect, synchronous mode and display-buffer commands, then both planes
// block by block (address words, length and exactly the picture's bits), then
// the network-buffer command, each once, nothing after an unanswered step.
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "link/card_session.h"
#include "link/developer_tests.h"
#include "link/messages.h"
#include "scripted_card.h"

namespace {

using fuzzcheck::Check;
using namespace cardlink;
using namespace scriptedcard;

QImage Picture(int width, int height, uint8_t seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(
                x, y,
                qRgb((x * 31 + y * 17 + seed) & 0xFF, (x * 13 + y * 7 + seed * 3) & 0xFF, seed));
    return image;
}

// The planes as the card's frame memory takes them: byte (y mod 16) x W + x
// holds bit y / 16 of the rows, set where the channel is dark.
std::array<std::vector<uint8_t>, 2> ExpectedPlanes(const QImage& image) {
    const int w = image.width();
    const int rows = std::min(image.height(), 16);
    std::array<std::vector<uint8_t>, 2> planes{std::vector<uint8_t>(rows * w),
                                               std::vector<uint8_t>(rows * w)};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int channels[2] = {qRed(pixel), qGreen(pixel)};
            for (int p = 0; p < 2; ++p) {
                uint8_t& byte = planes[p][(y % 16) * w + x];
                const auto bit = static_cast<uint8_t>(y / 16 < 8 ? 1u << (y / 16) : 0u);
                byte = channels[p] < 0x80 ? byte | bit : byte & ~bit;
            }
        }
    return planes;
}

// The blocks of both planes on the wire from `at`; how many went out.
size_t CheckBlocks(const FakeLink& link, size_t at,
                   const std::array<std::vector<uint8_t>, 2>& planes) {
    const BlockPlan blocks = PlanBlocks(planes[0].size());
    size_t count = 0;
    for (int p = 0; p < 2; ++p)
        for (size_t k = 0; k < blocks.BlockCount(); ++k, ++count) {
            if (at + count >= link.Sent().size()) return count;
            const auto& f = link.Sent()[at + count];
            if (f[kCommandOffset] != 0x03) return count;
            const uint16_t address = static_cast<uint16_t>((p ? kGreenPlaneAddress : 0) + 4 * k);
            Check(f.size() == kFullFrameSize);
            Check((f[44] | f[45] << 8) == address && (f[46] | f[47] << 8) == address);
            Check((f[48] << 8 | f[49]) == blocks.LengthOf(k));
            Check(std::equal(
                planes[p].begin() + static_cast<long>(k * kPayloadSize),
                planes[p].begin() + static_cast<long>(k * kPayloadSize + blocks.LengthOf(k)),
                f.begin() + kHeaderSize));
        }
    return count;
}

// Distinct frames of the card that carry the reply, sent for a request of
// `code` or crossed into a later wait.
size_t CardFrames(const CardLog& log, uint8_t code, Reply reply) {
    return static_cast<size_t>(
        std::count_if(log.delivered.begin(), log.delivered.end(), [&](const Delivered& d) {
            return d.from == kCard && ReplyMatches(d.frame, reply) &&
                   (d.request[0] == code || log.Crossed(d));
        }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    // Now and then a picture too wide for the card's plane area.
    const int width = data[0] < 0xF8 ? 1 + data[0] % 96 : 1000 + data[0];
    const int height = 1 + data[1] % 40;
    const QImage picture = Picture(width, height, data[2]);
    Script script(data + 3, size - 3);
    ScriptedCommand command(script);
    const CardLog& log = command.log;
    FakeLink& link = command.link;
    uint8_t connected = 9;
    const SramTestResult result = RunSramTest(link, command.frame, connected, picture);

    if (std::min(height, 16) * width > 16000) {
        Check(!result.ok && result.message == kPictureTooLarge && result.blocks == 0);
        Check(link.Sent().empty() && connected == 9);
        return 0;
    }
    const std::vector<uint8_t> codes = SentCodes(link);
    const std::vector<uint8_t> steps{0x01, 0x09, 0x04};
    const char* const timeouts[] = {kConnectFailed, "切换同步模式错误", "显示缓冲低位命令错误"};
    const Reply replies[] = {Reply::Connected, Reply::SyncMode, Reply::DisplayBufferLow};
    for (size_t i = 0; i < steps.size(); ++i) {
        Check(codes.size() > i && codes[i] == steps[i]);
        Check(link.Sent()[i].size() == kHeaderSize);
        if (result.message == timeouts[i]) {
            Check(!result.ok && codes.size() == i + 1 && result.blocks == 0);
            Check(connected == (i > 0 ? 1 : 0));
            return 0;
        }
        Check(CardFrames(log, steps[i], replies[i]) >= 1);
    }
    Check(connected == 1);
    const auto planes = ExpectedPlanes(picture);
    const size_t blocks = CheckBlocks(link, steps.size(), planes);
    const size_t allBlocks = 2 * PlanBlocks(planes[0].size()).BlockCount();
    Check(CardFrames(log, 0x03, Reply::SramWritten) >= static_cast<size_t>(result.blocks));
    if (result.message == "接收数据错误") {
        Check(!result.ok && static_cast<size_t>(result.blocks) + 1 == blocks);
        Check(codes.size() == steps.size() + blocks);
        return 0;
    }
    Check(static_cast<size_t>(result.blocks) == allBlocks && blocks == allBlocks);
    Check(codes.size() == steps.size() + blocks + 1 && codes.back() == 0x05);
    if (!result.ok) {
        Check(result.message == "网络缓冲低位命令错误");
        return 0;
    }
    Check(CardFrames(log, 0x05, Reply::NetworkBufferLow) >= 1);
    // The blocks' time: from the first block sent to the last answer read.
    const auto started = log.timeAtSend[steps.size()];
    Check(result.message == ElapsedMessage(link.Clock().Now() - started));
    return 0;
}
