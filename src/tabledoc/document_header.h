#pragma once
// DocumentHeader: the 71 bytes every document begins with (magic "DAZI",
// format version text, header size value 88, header values and reserved
// fields), and the header state a grid carries from the document it read last
// into the next one it writes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabledoc {

class DocumentArchive;

inline constexpr std::string_view kFormatVersionText = "03.61";
inline constexpr uint32_t kHeaderLength = 71;
inline constexpr uint32_t kHeaderSizeValue = 88;

struct DocumentHeaderState {
    std::array<char, 6> versionText{'0', '3', '.', '6', '1', '\0'};
    int32_t firstValue = 1;
    int32_t secondValue = 0;
    int32_t reserved1 = 0;
    uint8_t reserved2 = 0;
    int16_t reserved3 = 0;
    int32_t reserved4 = 0;
    int32_t reserved5 = 0;
    double reserved6 = 0;
    std::array<char, 3> block1{};
    std::array<char, 5> block2{};
    std::array<char, 9> block3{};

    // The version text: the bytes before the first NUL.
    std::string Version() const;
    void LoadFormatVersionText();
};

// 1 written or accepted, -2 magic differs, -3 header size value below 88.
int16_t SerializeDocumentHeader(DocumentArchive& ar, DocumentHeaderState& header);

// The document's version text read as a decimal number (as strtod reads it,
// never by the user's locale) is greater than `version` read the same way.
bool IsFormatVersionAbove(std::string_view documentVersion, std::string_view version);
double ParseVersionNumber(std::string_view text);

}  // namespace tabledoc
