// Any 512 bytes a card may send as its settings block decode without harm,
// and the screen they give encodes again.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "encode/card_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    encode::CardSettingsBlock block{};
    std::memcpy(block.data(), data, size < block.size() ? size : block.size());
    core::Scrn screen = core::NewScreen();
    encode::ApplyCardSettings(encode::DecodeCardSettings(block), screen);
    const auto again = encode::EncodeCardSettings(screen, std::nullopt);
    if (!again.ok()) __builtin_trap();  // a decoded address is always dotted decimal
    return 0;
}
