/*
 * Defines the two frame banks and the plane pair, which starts on bank 1, and repoints the pair
 * under the exclusive lock.
 */
#include "encode/globals.h"

#include <mutex>

#include "core/globals.h"

namespace encode {

std::array<FrameBankBuffer, 2> FrameBanks{};

BankPlanes PlanesOfBank(int bank) {
    // at() throws std::out_of_range for a bank other than 0 or 1.
    const std::span<uint8_t> payload =
        std::span<uint8_t>(FrameBanks.at(static_cast<size_t>(bank))).subspan(kFrameHeaderRoom);
    return {payload, payload.subspan(kGreenPlaneOffset)};
}

// Set during static initialisation, without taking the lock.
std::span<uint8_t> RedPlane = PlanesOfBank(1).red;
std::span<uint8_t> GreenPlane = PlanesOfBank(1).green;

void PointPlanesAtBank(int bank) {
    // The spans are built before locking, so only the two assignments run under the exclusive
    // side.
    const BankPlanes planes = PlanesOfBank(bank);
    const std::unique_lock switching(core::FrameBankLock);
    RedPlane = planes.red;
    GreenPlane = planes.green;
}

}  // namespace encode
