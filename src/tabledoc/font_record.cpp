/*
 * Handles a cell font record: reading and setting its NUL-bounded face name, comparing two records
 * field by field, building the default cell font, and writing or reading the record as fixed-width
 * fields. Reading takes the fields in exactly the order writing puts them, with each byte field as
 * one byte, each integer as int32 and the face name as its whole array. Any change to one order
 * has to be made to the other as well.
 */
#include "tabledoc/font_record.h"

#include <algorithm>
#include <cstring>

#include "tabledoc/archive.h"
#include "tabledoc/host_profile.h"

namespace tabledoc {

std::string_view FontRecord::FaceName() const {
    // Without a NUL the whole array is the name.
    const auto end = std::find(lfFaceName.begin(), lfFaceName.end(), '\0');
    return std::string_view(lfFaceName.data(), static_cast<size_t>(end - lfFaceName.begin()));
}

void FontRecord::SetFaceName(std::string_view name) {
    lfFaceName.fill('\0');
    // At most size-1 bytes are copied, so the last byte stays NUL, and a longer name is cut short.
    const size_t n = std::min(name.size(), lfFaceName.size() - 1);
    std::memcpy(lfFaceName.data(), name.data(), n);
}

bool SameFont(const FontRecord& a, const FontRecord& b) {
    // The face names are compared only up to their first NUL, so bytes after it do not matter.
    return a.lfCharSet == b.lfCharSet && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfEscapement == b.lfEscapement && a.FaceName() == b.FaceName() &&
           a.lfHeight == b.lfHeight && a.lfItalic == b.lfItalic &&
           a.lfOrientation == b.lfOrientation && a.lfOutPrecision == b.lfOutPrecision &&
           a.lfPitchAndFamily == b.lfPitchAndFamily && a.lfQuality == b.lfQuality &&
           a.lfStrikeOut == b.lfStrikeOut && a.lfUnderline == b.lfUnderline &&
           a.lfWeight == b.lfWeight && a.lfWidth == b.lfWidth;
}

FontRecord DefaultCellFont() {
    FontRecord font;
    font.lfCharSet = host::kMessageFontCharSet;
    font.lfWeight = host::kMessageFontWeight;
    // The height is -12.
    font.lfHeight = -12;
    font.SetFaceName("Arial");
    return font;
}

void WriteFontRecord(DocumentArchive& ar, const FontRecord& font) {
    ar.WriteU8(font.lfCharSet);
    ar.WriteU8(font.lfClipPrecision);
    ar.WriteI32(font.lfEscapement);
    // The whole face array goes out, bytes after the NUL included, so the record has a fixed
    // width.
    ar.WriteBytes(std::string_view(font.lfFaceName.data(), font.lfFaceName.size()));
    ar.WriteI32(font.lfHeight);
    ar.WriteU8(font.lfItalic);
    ar.WriteI32(font.lfOrientation);
    ar.WriteU8(font.lfOutPrecision);
    ar.WriteU8(font.lfPitchAndFamily);
    ar.WriteU8(font.lfQuality);
    ar.WriteU8(font.lfStrikeOut);
    ar.WriteU8(font.lfUnderline);
    ar.WriteI32(font.lfWeight);
    ar.WriteI32(font.lfWidth);
}

void ReadFontRecord(DocumentArchive& ar, FontRecord& font) {
    font.lfCharSet = ar.ReadU8();
    font.lfClipPrecision = ar.ReadU8();
    font.lfEscapement = ar.ReadI32();
    // The reader takes as many face bytes as the array holds, matching the write.
    const std::string face = ar.ReadBytes(font.lfFaceName.size());
    std::memcpy(font.lfFaceName.data(), face.data(), face.size());
    font.lfHeight = ar.ReadI32();
    font.lfItalic = ar.ReadU8();
    font.lfOrientation = ar.ReadI32();
    font.lfOutPrecision = ar.ReadU8();
    font.lfPitchAndFamily = ar.ReadU8();
    font.lfQuality = ar.ReadU8();
    font.lfStrikeOut = ar.ReadU8();
    font.lfUnderline = ar.ReadU8();
    font.lfWeight = ar.ReadI32();
    font.lfWidth = ar.ReadI32();
}

void SerializeLogFont(DocumentArchive& ar, FontRecord& font) {
    if (ar.IsStoring())
        WriteFontRecord(ar, font);
    else
        ReadFontRecord(ar, font);
}

}  // namespace tabledoc
