/*
 * Turns a composed screen picture into colour planes and then routes them by mode. Synchronous
 * modes hand the planes to a streaming sender through the two-bank hand-off. Arbitrary-partition
 * builds append them, padded to FrameBlockSize, to the file behind FrameAppendSink. Other modes
 * stop after encoding. The hand-off pairs HandFrameToSender on the encoder side with
 * TakeFrameFromEncoder on the sender side; the encoder waits only between BeginFrameStream and
 * EndFrameStream. InstallFrameEncoder routes the player's hook into the argument-less
 * EncodeScreenFrame, which reads the current screen.
 */
#include "compile/frame_encoder.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "compile/globals.h"
#include "compile/offline_build.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "encode/plane_encoder.h"
#include "encode/plane_layout.h"
#include "encode/sector_stream.h"
#include "render/globals.h"

namespace compile {

std::optional<uint32_t> FrameBlockSize(int width, const std::string& scan,
                                       const std::string& fold) {
    const auto band = encode::BandHeight(scan, fold);
    // A scan/fold pair with no band height, or a non-positive width, gives no size, and
    // EncodeScreenFrame then appends nothing.
    if (!band || width <= 0) return std::nullopt;
    const uint32_t bytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(*band);
    // Rounds up to the next multiple of 1024. For example, width 100 and band 16 give 1600 bytes,
    // stored as 2048; width 128 and band 16 give exactly 2048.
    return (bytes + 1023) / 1024 * 1024;
}

FrameEncoding EncodeFramePlanes(const platform::Bitmap& picture,
                                const encode::ScreenShape& screen, std::span<uint8_t> red,
                                std::span<uint8_t> green) {
    FrameEncoding out;
    const auto format = encode::ScreenFormat(screen, encode::PlaneUse::Frames);
    if (!format.ok || !format.layout) {
        out.reason = format.reason;
        return out;
    }
    const encode::PlaneLayout& layout = *format.layout;
    out.bandHeight = layout.bandHeight;
    out.planeSize = layout.PlaneSize(picture.Width());
    out.dual = layout.writeGreen;
    // The red span is cut to the capacity ScreenFormat reports, so a layout needing more makes
    // EncodePlanes fail. The green span is passed only when the layout writes green.
    const auto redRoom = std::min(red.size(), static_cast<size_t>(format.capacity));
    if (!encode::EncodePlanes(picture, layout, red.first(redRoom),
                              layout.writeGreen ? green : std::span<uint8_t>{})) {
        out.reason = "帧平面超出缓冲区";
        return out;
    }
    out.encoded = true;
    return out;
}

bool AppendFrame(std::span<const uint8_t> red, std::span<const uint8_t> green, long planeSize,
                 uint32_t blockSize) {
    encode::SectorSink* sink = FrameAppendSink;
    if (sink == nullptr || sink->Failed()) return false;
    const auto put = [&](std::span<const uint8_t> plane) {
        encode::SectorStream stream(*sink);
        // Each plane gets its own SectorStream and is zero-padded up to blockSize, so every plane
        // fills exactly one block. Data longer than the block or the span is cut.
        const auto bytes = static_cast<size_t>(std::min<long>(planeSize, blockSize));
        stream.PutRange(plane.data(), std::min(bytes, plane.size()));
        for (uint64_t i = stream.BytesPut(); i < blockSize; ++i) stream.Put(0);
        stream.Finish();
    };
    put(red);
    if (!green.empty()) put(green);
    // The frame is counted even when a write failed; the return value reports the failure.
    ++FramesAppended;
    return !sink->Failed();
}

void EncodeScreenFrame(const core::Scrn& screen, const platform::Bitmap& frame) {
    // 24 bits per pixel, the screen's size: a frame that lost its size is black.
    platform::Bitmap blank;
    const platform::Bitmap* picture = &frame;
    if (frame.Width() != screen.w || frame.Height() != screen.h) {
        blank.SetSize(screen.w, screen.h);
        picture = &blank;
    }
    const encode::ScreenShape shape{screen.Type, screen.MS, screen.SM, screen.ZL, screen.w,
                                    screen.h};
    const FrameEncoding encoding =
        EncodeFramePlanes(*picture, shape, encode::RedPlane, encode::GreenPlane);
    const ModeClass mode = ModeClassOf(screen.MS);
    // Synchronous modes hand the frame over whether or not encoding succeeded.
    if (mode == ModeClass::Synchronous) {
        HandFrameToSender();
        return;
    }
    // Only an arbitrary-partition mode whose planes were written goes on to append.
    if (mode != ModeClass::Partition || !encoding.encoded) return;
    const auto block = FrameBlockSize(screen.w, screen.SM, screen.ZL);
    if (!block) return;
    AppendFrame(encode::RedPlane, encoding.dual ? std::span<const uint8_t>(encode::GreenPlane)
                                                : std::span<const uint8_t>{},
                encoding.planeSize, *block);
}

void EncodeScreenFrame() {
    const core::Scrn* screen = core::CurrentScreen();
    if (screen != nullptr)
        EncodeScreenFrame(*screen, core::ProgramDocument().Pictures().Frame(*screen));
}

void InstallFrameEncoder() {
    render::EncodeScreenFrameHook = [] { EncodeScreenFrame(); };
}

void HandFrameToSender(std::chrono::milliseconds wait) {
    if (core::GroupSyncActive) {
        // Multi-screen sync: the frame link sends the planes itself.
        FrameBank = 1;
        encode::PointPlanesAtBank(0);
        return;
    }
    if (!FrameStreamRunning) return;  // nobody to wait for
    {
        const std::lock_guard lock(HandoffLock);
        EncoderHandoff = 1;
    }
    // Wakes the sender, then waits up to `wait`. A time-out falls through to the same bank choice
    // below.
    core::FrameReadyEvent.Set();
    core::FramePairSentEvent.Wait(wait);
    uint8_t bank = 0;
    {
        // Ends the hand-off: after this the sender cannot switch for this
        // frame, and a switch made before is seen here.
        const std::lock_guard lock(HandoffLock);
        EncoderHandoff = 0;
        core::FramePairSentEvent.Reset();
        bank = FrameBank;
    }
    // Fills whichever bank the sender does not transmit: FrameBank 1 means bank 0.
    encode::PointPlanesAtBank(bank == 0 ? 1 : 0);
}

bool TakeFrameFromEncoder(const std::function<bool()>& stopRequested,
                          std::chrono::milliseconds wait) {
    core::FrameReadyEvent.Wait(wait);  // a time-out is no error
    SenderHandoff = 1;
    for (;;) {
        if (stopRequested && stopRequested()) {
            SenderHandoff = 0;
            return false;
        }
        {
            const std::lock_guard lock(HandoffLock);
            if (EncoderHandoff == 1) {
                EncoderHandoff = 0;  // one switch per handed-over frame
                // The flip sits inside FrameBankLock's write section. FramePairSentEvent is set
                // only after it, so the encoder's wait ends with the new bank in place.
                core::FrameBankLock.BeginWrite();
                FrameBank = static_cast<uint8_t>(1 - FrameBank);
                core::FrameBankLock.EndWrite();
                core::FramePairSentEvent.Set();
                break;
            }
        }
        // Yields eight times between checks instead of sleeping. The stop test runs every round,
        // so a stop is seen even when no frame arrives.
        for (int i = 0; i < 8; ++i) std::this_thread::yield();
    }
    SenderHandoff = 0;
    return true;
}

encode::BankPlanes SenderPlanes() {
    return encode::PlanesOfBank(FrameBank);
}

void BeginFrameStream() {
    // FrameBank is not touched, so it keeps its value from the previous stream.
    SenderHandoff = 0;
    FrameStreamRunning = 1;
}

void EndFrameStream() {
    FrameStreamRunning = 0;
}

}  // namespace compile
