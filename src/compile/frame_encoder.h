#pragma once
// EncodeScreenFrame: the composed screen bitmap into the frame planes, then
// by mode: handed to a streaming sender (synchronous modes), appended to the
// offline file of a running arbitrary-partition build, or nothing more.
//
// Frame rules differ from the page rules in three points: QM-A+ takes the
// plain QM-A layouts, the dual-colour modes are only 脱机+双色(任意分区),
// 同步+双色 and 同步+双色(桌面), and a model outside both model lists still
// gets the plain band mapping.
//
// The hand-off between the encoder (GUI thread) and the sender (transfer
// thread) runs over two frame banks: the sender transmits bank FrameBank, the
// encoder fills the other. The sender switches banks only while the encoder
// has handed a frame over; the test and the switch happen under one lock
// together with the encoder's end of its wait, so an encoder that timed out
// never fills the bank that is being sent.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/screen_records.h"
#include "encode/globals.h"
#include "encode/screen_format.h"
#include "platform/bitmap.h"

namespace compile {

// Bytes of one colour plane of one frame: W x BandHeight rounded up to a
// multiple of 1024; none when the scan and fold have no band height.
std::optional<uint32_t> FrameBlockSize(int width, const std::string& scan,
                                       const std::string& fold);

struct FrameEncoding {
    bool encoded = false;
    std::string reason;  // why not, when not encoded
    int bandHeight = 0;
    long planeSize = 0;  // W x G
    bool dual = false;   // a green plane was written
};

// The picture into `red` and `green` by the frame rules. A screen ScreenFormat
// refuses for frames writes nothing and gives its reason.
FrameEncoding EncodeFramePlanes(const platform::Bitmap& picture,
                                const encode::ScreenShape& screen, std::span<uint8_t> red,
                                std::span<uint8_t> green);

// The current screen's frame (core::CurrentScreen(), its frame in the program
// document's pictures) into the planes the encoder fills next, then the
// mode's follow-up. Nothing without a screen.
void EncodeScreenFrame();
void EncodeScreenFrame(const core::Scrn& screen, const platform::Bitmap& frame);

// Installs EncodeScreenFrame as the player's frame hook.
void InstallFrameEncoder();

// Encoder side of the hand-off, right after a frame is encoded. With no
// stream running it returns at once; otherwise it waits up to `wait` for the
// sender to take the frame, then points the planes at the bank the sender
// does not transmit.
void HandFrameToSender(std::chrono::milliseconds wait = std::chrono::milliseconds(1000));

// Sender side, after each transmitted frame (the stream counts FramesSent
// itself): waits up to `wait` for a frame,
// then until the encoder hands one over (or `stopRequested`), and switches
// banks. False when a stop was requested; the caller ends its stream.
bool TakeFrameFromEncoder(const std::function<bool()>& stopRequested,
                          std::chrono::milliseconds wait = std::chrono::milliseconds(1000));

// The planes of the bank the sender transmits.
encode::BankPlanes SenderPlanes();

// A sender's stream begins (SenderHandoff 0; the encoder waits from now on)
// and ends (the encoder stops waiting).
void BeginFrameStream();
void EndFrameStream();

// Appends one frame's planes (each W x G bytes, padded with zeros to the
// frame block size) to the running build's file; false when no build holds
// the file or the write failed.
bool AppendFrame(std::span<const uint8_t> red, std::span<const uint8_t> green, long planeSize,
                 uint32_t blockSize);

}  // namespace compile
