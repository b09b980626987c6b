/*
 * Writes and reads the document properties section: six counted texts, with a double date and two
 * int32 numbers between them, in one fixed order that both directions share. On reading, each text
 * is held to its capacity from `kPropertyTextCapacity`, indexed 0 to 5 in text order. The last
 * text is read with its length clipped to what the document still holds.
 */
#include "tabledoc/document_properties.h"

#include <algorithm>

#include "tabledoc/archive.h"

namespace tabledoc {

namespace {

std::string ReadText(DocumentArchive& ar, size_t capacity) {
    // The limit passed on is the capacity less one.
    return ReadCountedText(ar, capacity - 1);
}

// The last text takes what the document still holds of it.
std::string ReadLastText(DocumentArchive& ar, size_t capacity) {
    const uint32_t n = ar.ReadU32();
    // Clipping the length to `Remaining` lets a document cut short inside the last text still
    // yield the bytes present.
    std::string bytes(std::min<size_t>(n, ar.Remaining()), '\0');
    ar.ReadRawBlock(bytes.data(), bytes.size());
    return HeldText(std::move(bytes), capacity - 1);
}

}  // namespace

int16_t SerializeDocumentProperties(DocumentArchive& ar, DocumentProperties& p) {
    const auto& cap = kPropertyTextCapacity;
    if (ar.IsStoring()) {
        WriteCountedText(ar, p.company);
        WriteCountedText(ar, p.title);
        WriteCountedText(ar, p.author);
        ar.WriteDouble(p.date);
        WriteCountedText(ar, p.text5);
        ar.WriteI32(p.number6);
        WriteCountedText(ar, p.text7);
        ar.WriteI32(p.number8);
        WriteCountedText(ar, p.text9);
        return 1;
    }
    p.company = ReadText(ar, cap[0]);
    p.title = ReadText(ar, cap[1]);
    p.author = ReadText(ar, cap[2]);
    p.date = ar.ReadDouble();
    p.text5 = ReadText(ar, cap[3]);
    p.number6 = ar.ReadI32();
    p.text7 = ReadText(ar, cap[4]);
    p.number8 = ar.ReadI32();
    p.text9 = ReadLastText(ar, cap[5]);
    return 1;
}

}  // namespace tabledoc
