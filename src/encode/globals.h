#pragma once
// Process-wide state of the card data encoders: the two frame banks and the
// plane pair the encoders write next. Only the entry points that work on the
// current screen read these; the encoders themselves take buffers.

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

// Points RedPlane and GreenPlane at a bank's planes.
void PointPlanesAtBank(int bank);

}  // namespace encode
