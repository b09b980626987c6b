/*
 * Encodes values little-endian for tagged entries, collects a record's entries with kept unknown
 * tags merged back in place, and walks entries on read. A writer adds entries, calls Restore with
 * the unknown tags a read kept, then writes; TaggedSize sums each entry's counted bytes.
 * ReadTaggedEntries passes each tag to a handler and keeps the ones it refuses, each marked with
 * the last tag it accepted.
 */
#include "tabledoc/tagged_record.h"

#include <cstring>
#include <utility>

#include "tabledoc/archive.h"

namespace tabledoc {

namespace le {

std::string U8(uint8_t v) {
    return std::string(1, static_cast<char>(v));
}

std::string U16(uint16_t v) {
    // Low byte first: 0x1234 gives the bytes 0x34, 0x12.
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string U32(uint32_t v) {
    return U16(static_cast<uint16_t>(v)) + U16(static_cast<uint16_t>(v >> 16));
}

std::string Double(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    // The double's bit pattern goes out low 32 bits first, matching U32's byte order.
    return U32(static_cast<uint32_t>(bits)) + U32(static_cast<uint32_t>(bits >> 32));
}

std::string Text(std::string_view text) {
    std::string bytes(text);
    bytes.push_back('\0');
    return bytes;
}

}  // namespace le

void EntryList::Add(uint32_t tag, std::string bytes) {
    const auto length = static_cast<uint32_t>(bytes.size());
    entries_.push_back({tag, length, std::move(bytes), 8 + length});
}

void EntryList::Restore(const std::vector<UnknownTag>& unknown) {
    if (unknown.empty()) return;
    auto entryOf = [](const UnknownTag& u) {
        const auto length = static_cast<uint32_t>(u.value.size());
        return TagEntry{u.tag, length, u.value, 8 + length};
    };
    auto known = [this](uint32_t tag) {
        for (const TagEntry& e : entries_)
            if (e.tag == tag) return true;
        return false;
    };
    // Merged order: unknown tags that came first, then each entry followed by the unknown tags
    // read after its tag.
    std::vector<TagEntry> merged;
    for (const UnknownTag& u : unknown)
        if (u.after == 0) merged.push_back(entryOf(u));
    for (const TagEntry& e : entries_) {
        merged.push_back(e);
        for (const UnknownTag& u : unknown)
            if (u.after != 0 && u.after == e.tag) merged.push_back(entryOf(u));
    }
    // Those whose known tag is no longer written go last, in their order.
    for (const UnknownTag& u : unknown)
        if (u.after != 0 && !known(u.after)) merged.push_back(entryOf(u));
    entries_ = std::move(merged);
}

uint32_t EntryList::Counted() const {
    uint32_t sum = 0;
    for (const TagEntry& e : entries_) sum += e.counted;
    return sum;
}

void EntryList::Write(DocumentArchive& ar) const {
    for (const TagEntry& e : entries_) {
        ar.WriteU32(e.tag);
        ar.WriteU32(e.lengthField);
        ar.WriteBytes(e.bytes);
    }
}

uint32_t TaggedSize(uint32_t nestedSize, const EntryList& entries) {
    const uint32_t sum = nestedSize + entries.Counted();
    // Entries of 4 and 0 value bytes count 12 + 8; with a nested size of 0 that gives 20 + 8 = 28.
    // No nested size and no entries give 0.
    return sum == 0 ? 0 : sum + 8;
}

namespace {

// A record may be read over a state that already keeps tags from an earlier
// read (the default setting, the default cells): a tag read again replaces
// the one kept, so that it is written back once.
void KeepUnknown(std::vector<UnknownTag>& unknown, UnknownTag tag) {
    for (UnknownTag& kept : unknown) {
        if (kept.tag == tag.tag) {
            kept = std::move(tag);
            return;
        }
    }
    unknown.push_back(std::move(tag));
}

}  // namespace

void ReadTaggedEntries(DocumentArchive& ar, uint32_t size, uint64_t count, uint32_t endTag,
                       std::vector<UnknownTag>& unknown, const TagHandler& handle) {
    uint32_t lastKnown = 0;
    for (;;) {
        const uint32_t tag = ar.ReadU32();
        // The tag is read before the count test, so reaching the size still consumes one more tag.
        if (count >= size || tag == endTag) return;
        const uint32_t length = ar.ReadU32();
        count += 8;
        // A handler that returns true must read the entry's bytes itself; when it returns false,
        // the bytes are read here and kept.
        if (handle(tag, length))
            lastKnown = tag;
        else
            KeepUnknown(unknown, {lastKnown, tag, ar.ReadBytes(length)});
        count += length;
    }
}

bool TagHasValue(uint32_t length, uint32_t width) {
    if (length == 0) return false;
    // A length of 4 for a width of 4 gives true; 0 gives false with nothing to read; 2 throws.
    if (length != width) throw ArchiveFailure("tag length does not fit its field");
    return true;
}

std::string ReadTagText(DocumentArchive& ar, uint32_t length) {
    // All length bytes are read before cutting at the first zero, so the archive ends up after the
    // entry; "ab\0\0" gives "ab".
    std::string bytes = ar.ReadBytes(length);
    const size_t nul = bytes.find('\0');
    if (nul != std::string::npos) bytes.resize(nul);
    return bytes;
}

}  // namespace tabledoc
