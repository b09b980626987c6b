/*
 * Writes and reads the fixed header at the start of a document: the five-byte magic, the version
 * text block, the header size value, two header values, eight filler bytes, the reserved values
 * and three raw blocks, always in this order. Writing always stamps the library's own format
 * version text, whatever version was read before. Reading stops early with -2 or -3 when the magic
 * or the size value does not fit. The file also parses version texts as decimal numbers,
 * independent of locale, and compares them.
 */
#include "tabledoc/document_header.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "tabledoc/archive.h"

namespace tabledoc {

namespace {

// The explicit length keeps the trailing NUL as the fifth magic byte.
constexpr std::string_view kMagic{"DAZI\0", 5};

int16_t WriteHeader(DocumentArchive& ar, DocumentHeaderState& h) {
    // A grid that read an older document still writes the current format's version text.
    h.LoadFormatVersionText();
    ar.WriteBytes(kMagic);
    WriteBlock(ar, h.versionText);
    ar.WriteU32(kHeaderSizeValue);
    ar.WriteI32(h.firstValue);
    ar.WriteI32(h.secondValue);
    ar.WriteBytes(std::string(8, '\0'));
    ar.WriteI32(h.reserved1);
    ar.WriteU8(h.reserved2);
    ar.WriteI16(h.reserved3);
    ar.WriteI32(h.reserved4);
    ar.WriteI32(h.reserved5);
    ar.WriteDouble(h.reserved6);
    WriteBlock(ar, h.block1);
    WriteBlock(ar, h.block2);
    WriteBlock(ar, h.block3);
    return 1;
}

int16_t ReadHeader(DocumentArchive& ar, DocumentHeaderState& h) {
    // Only the bytes present are compared: a document that ends inside the
    // magic but agrees with it so far ends early at a later field.
    std::array<char, 5> magic{};
    // `present` counts the bytes actually read. For example, with only "DA" left, the first two
    // bytes are compared, they match, and the magic check passes.
    const size_t present = ar.ReadRawBlock(magic.data(), magic.size());
    if (std::string_view(magic.data(), present) != kMagic.substr(0, present)) return -2;
    ReadRawBlock(ar, h.versionText);
    // A value above 88 is accepted, and the fields after it are still read at their fixed places.
    if (ar.ReadU32() < kHeaderSizeValue) return -3;
    h.firstValue = ar.ReadI32();
    h.secondValue = ar.ReadI32();
    // These are the eight zero bytes `WriteHeader` emits. They are read and discarded.
    ar.ReadU64();  // eight bytes the writer chooses
    h.reserved1 = ar.ReadI32();
    h.reserved2 = ar.ReadU8();
    h.reserved3 = ar.ReadI16();
    h.reserved4 = ar.ReadI32();
    h.reserved5 = ar.ReadI32();
    h.reserved6 = ar.ReadDouble();
    ReadRawBlock(ar, h.block1);
    ReadRawBlock(ar, h.block2);
    ReadRawBlock(ar, h.block3);
    return 1;
}

}  // namespace

std::string DocumentHeaderState::Version() const {
    const auto end = std::find(versionText.begin(), versionText.end(), '\0');
    return std::string(versionText.begin(), end);
}

void DocumentHeaderState::LoadFormatVersionText() {
    // Clearing first leaves NULs after the five-byte text, so `Version` stops at the sixth byte.
    versionText.fill('\0');
    std::memcpy(versionText.data(), kFormatVersionText.data(), kFormatVersionText.size());
}

int16_t SerializeDocumentHeader(DocumentArchive& ar, DocumentHeaderState& header) {
    return ar.IsStoring() ? WriteHeader(ar, header) : ReadHeader(ar, header);
}

double ParseVersionNumber(std::string_view text) {
    // Read as the C library's strtod reads a decimal number, but always with
    // '.' as the decimal point: the program's locale must never turn "03.61"
    // into 3.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The sign is taken by hand because `from_chars` rejects a leading '+'. A second sign, as in
    // "+-1", gives 0. For example, "  -03.61" skips the spaces, notes the minus, parses 3.61 and
    // returns -3.61. Trailing text is ignored, so "03.61x" gives 3.61.
    if (i >= text.size() || text[i] == '+' || text[i] == '-') return 0;
    double value = 0;
    const char* first = text.data() + i;
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    if (result.ec == std::errc::invalid_argument) return 0;
    return negative ? -value : value;
}

bool IsFormatVersionAbove(std::string_view documentVersion, std::string_view version) {
    // For example, "03.62" against "03.61" is true, while equal texts give false.
    return ParseVersionNumber(documentVersion) > ParseVersionNumber(version);
}

}  // namespace tabledoc
