#pragma once
// Process-wide state of the card data encoders: the two frame banks and the
// plane pair the encoders write next. Only the entry points that work on the
// current screen read these; the encoders themselves take buffers.
//
// Who may touch the frame banks. Everything here is guarded by
// core::FrameBankLock (a multi-reader, exclusive-writer lock):
// - The plane pair (RedPlane, GreenPlane, hence which bank the encoder fills)
//   moves only under the exclusive side: PointPlanesAtBank takes it, so its
//   caller must not hold the lock. The sender switches banks this way once a
//   frame has been handed over; start-up and multi-screen sync (no stream
//   running) point the pair the same way.
// - The frame encoder writes only into the bank the plane pair points at, under
//   the shared side (EncodeBitPlanes takes it). One thread encodes at a time:
//   the GUI thread, or the pacing thread while playback runs, never both.
// - A sender reads the other bank, the one the plane pair does not point at,
//   under the shared side for as long as it sends from it. The bank being
//   filled is never sent.
// - Bank 0 is also the card link's command-frame buffer: a card command builds
//   its frame there under the exclusive side, and only while no stream runs
//   (one card exchange at a time).
// - Nothing else writes the banks; offline encoding writes planes of its own,
//   sized to the picture.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace encode {

inline constexpr size_t kFrameHeaderRoom = 50;  // room for a command frame header
inline constexpr size_t kFramePayloadSize = 70000;
inline constexpr size_t kGreenPlaneOffset = 16000;  // green plane, from the red plane

// A bank: header room, then the payload with the red plane at its start and
// the green plane kGreenPlaneOffset bytes further on. Bank 0 is also the
// command frame buffer of the card link.
using FrameBankBuffer = std::array<uint8_t, kFrameHeaderRoom + kFramePayloadSize>;
extern std::array<FrameBankBuffer, 2> FrameBanks;

// The red and green planes of one bank, each reaching to the end of the bank.
struct BankPlanes {
    std::span<uint8_t> red;
    std::span<uint8_t> green;
};
BankPlanes PlanesOfBank(int bank);

// The plane pair the encoders write next; bank 1's at start-up.
extern std::span<uint8_t> RedPlane;
extern std::span<uint8_t> GreenPlane;

// Points RedPlane and GreenPlane at a bank's planes, under the exclusive side
// of core::FrameBankLock.
void PointPlanesAtBank(int bank);

}  // namespace encode
