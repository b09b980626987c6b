#pragma once
// The codes of the card settings block for the screen's scan and fold, mode,
// dot clock and card model, both ways.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace encode {

// Scan rows plus 16 times a fold index; "16扫" is 16 whatever the fold. A scan
// and fold pair without a code gives 0.
uint8_t ScanCode(std::string_view scan, std::string_view fold);

// What a scan code reads back as; a text that is not set leaves the screen's
// setting as it was.
struct ScanFoldText {
    std::optional<std::string> scan;
    std::optional<std::string> fold;
};
ScanFoldText DecodeScanCode(uint8_t code);

uint8_t ModeCode(std::string_view mode);  // any other text: 2
std::string ModeText(uint8_t code);       // any other code: "同步+双色"

uint8_t DotClockCode(std::string_view dotClock);  // "4M" 0, "5M" 1, other 2
std::string DotClockText(uint8_t code);           // 0 "4M", 1 "5M", other "6M"

// The card model a card reports; none for a code outside the list.
std::optional<std::string> ModelText(uint8_t code);

}  // namespace encode
