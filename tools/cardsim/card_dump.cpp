/*
 * Builds one JSON object from a CardSimulator by reading each piece through its own locked
 * accessor and hex-encoding the byte arrays. Storage becomes one unbroken hex run that starts at
 * the first storage sector and ends at the highest written sector, with zeros filling any gaps.
 */
#include "cardsim/card_dump.h"

#include <span>
#include <sstream>

#include "output/tool_output.h"

namespace cardsim {

using tooloutput::Hex;

namespace {

// Casts each element to unsigned so that uint8_t values print as numbers and not as characters. An
// empty range gives "[]".
template <class Numbers>
std::string List(const Numbers& numbers) {
    std::ostringstream out;
    out << '[';
    bool first = true;
    for (const auto n : numbers) {
        out << (first ? "" : ", ") << static_cast<unsigned>(n);
        first = false;
    }
    out << ']';
    return out.str();
}

std::string Storage(const CardSimulator& card, const std::vector<uint32_t>& written) {
    // WrittenSectors is ascending, so back() is the highest sector. If even that lies below 3840,
    // storage is an empty string.
    if (written.empty() || written.back() < kStorageFirstSector) return "";
    std::vector<uint8_t> bytes;
    // With sectors 3840 and 3843 written, for example, four sectors are emitted and 3841 and 3842
    // are all zeros, giving 2048 bytes in all.
    for (uint32_t sector = kStorageFirstSector; sector <= written.back(); ++sector) {
        const auto held = card.Sector(sector);
        const std::array<uint8_t, kSectorSize> zero{};
        const auto& data = held ? *held : zero;
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return Hex(bytes);
}

}  // namespace

std::string CardStateJson(const CardSimulator& card) {
    // Each accessor locks on its own, so the object is coherent only once no server thread still
    // feeds the card.
    const std::vector<uint32_t> written = card.WrittenSectors();
    const auto settings = card.SettingsBlock();
    const auto clock = card.Clock();
    const auto mac = card.MacWritePayload();
    std::ostringstream out;
    out << "{\"storage_first\": " << kStorageFirstSector << ", \"storage\": \""
        << Storage(card, written) << "\", \"written\": " << List(written)
        << ", \"commands\": " << List(card.ReceivedCommands()) << ", \"mode\": \""
        << (card.Mode() == CardMode::Offline ? "offline" : "synchronous")
        << "\", \"swaps\": " << card.Swaps() << ", \"frame_memory\": \""
        << Hex(card.WholeFrameMemory()) << "\", \"shown\": \"" << Hex(card.WholeShownFrame())
        << "\", \"settings\": \"" << Hex(settings) << "\", \"clock\": \"" << Hex(clock)
        << "\", \"mac_write\": \"" << Hex(mac)
        << "\", \"unit_test\": " << (card.UnitTest() ? "true" : "false")
        << ", \"uart\": " << (card.UartEnabled() ? "true" : "false") << "}";
    return out.str();
}

}  // namespace cardsim
