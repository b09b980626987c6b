#pragma once
// FontRecord: a font as a document carries it, the members of the Windows
// logical-font structure in the alphabetical order of their names, 60 bytes.

#include <array>
#include <cstdint>
#include <string_view>

namespace tabledoc {

class DocumentArchive;

struct FontRecord {
    uint8_t lfCharSet = 0;
    uint8_t lfClipPrecision = 0;
    int32_t lfEscapement = 0;
    std::array<char, 32> lfFaceName{};  // kept whole, bytes after the NUL included
    int32_t lfHeight = 0;
    uint8_t lfItalic = 0;
    int32_t lfOrientation = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfPitchAndFamily = 0;
    uint8_t lfQuality = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfUnderline = 0;
    int32_t lfWeight = 0;
    int32_t lfWidth = 0;

    static constexpr uint32_t kSize = 60;

    std::string_view FaceName() const;
    // Sets the face name, cut to the 31 bytes the field holds.
    void SetFaceName(std::string_view name);
};

// Every member equal, the face names compared as zero-ended texts.
bool SameFont(const FontRecord& a, const FontRecord& b);

// The font a new grid gives its default cells: the host's message font with
// the face "Arial" and the height -12.
FontRecord DefaultCellFont();

void WriteFontRecord(DocumentArchive& ar, const FontRecord& font);
void ReadFontRecord(DocumentArchive& ar, FontRecord& font);
void SerializeLogFont(DocumentArchive& ar, FontRecord& font);

}  // namespace tabledoc
