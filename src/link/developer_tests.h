#pragma once
// The developer's card tests: the SRAM test writes a test picture into the
// card's frame memory with the synchronous block commands and reports the time
// it took; the raw frame sends the frame buffer's first 100 bytes as they
// stand. Both run over a link the caller opened and addressed.

#include <QImage>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/command_frame.h"
#include "link/frame_link.h"

namespace platform {
struct Adapter;
}

namespace cardlink {

inline constexpr char kTestPictureName[] = "64_32.bmp";
inline constexpr char kTimingCaption[] = "计时";
inline constexpr char kNoAdapterFound[] = "没有发现网络适配器";
inline constexpr char kPictureTooLarge[] = "测试图片太大";
inline constexpr size_t kSramPlaneCapacity = 16000;
inline constexpr uint16_t kGreenPlaneAddress = 0x983A;

// The two bit planes of the test picture: byte (y mod 16) x W + x holds the
// pixel's bit 1 << (y / 16), set where the channel is below 0x80.
struct SramPlanes {
    std::vector<uint8_t> red;
    std::vector<uint8_t> green;
};
// None when a plane would pass 16000 bytes (the card's plane area).
std::optional<SramPlanes> EncodeSramPlanes(const QImage& picture);

// "所用时间" + seconds with two decimals + "秒。".
std::string ElapsedMessage(std::chrono::nanoseconds elapsed);

struct SramTestResult {
    bool ok = false;
    std::string message;  // the failure, or the time taken
    int blocks = 0;       // blocks the card confirmed, both planes
};

using MonotonicClock = std::function<std::chrono::nanoseconds()>;

// Each reply of the SRAM test is awaited 100 ms, as the card expects.
inline PollPolicy SramReplyWait() {
    return PollPolicy::Timed(std::chrono::milliseconds(100));
}

// The test over an addressed link: connect, synchronous mode, display buffer
// low, both planes block by block, network buffer low. No end command. The
// time taken is read from `now` (by default the link's clock).
SramTestResult RunSramTest(FrameLink& link, CommandFrame& frame, uint8_t& connected,
                           const QImage& picture, const MonotonicClock& now = {},
                           const PollPolicy& replyWait = SramReplyWait());

// The adapter the raw frame goes out on: the second listed; none when fewer.
std::optional<size_t> DeveloperFrameAdapter(std::span<const platform::Adapter> adapters);

// Sends the first 100 bytes of the frame buffer unchanged; reads nothing.
bool SendDeveloperFrame(FrameLink& link, const CommandFrame& frame);

}  // namespace cardlink
