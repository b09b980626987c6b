#pragma once
// TaggedRecord: a size-prefixed list of (tag, length, value) entries closed by
// an end tag of the record's own. Writers lay a record out as a list of
// entries, so the size and the bytes come from the same tests; readers walk
// the entries, pass over tags they do not know and keep them, so that a
// document read and written again carries them back.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tabledoc/archive.h"

namespace tabledoc {

// A tag a reader does not know, kept with the known tag it followed (0 when it
// came first) so the writer puts it back at the same place.
struct UnknownTag {
    uint32_t after = 0;
    uint32_t tag = 0;
    std::string value;
    bool operator==(const UnknownTag& o) const {
        return after == o.after && tag == o.tag && value == o.value;
    }
};

// One entry as the writer lays it out. Usually the length field is the number
// of value bytes and the record size counts 8 plus them; a nested list or a
// nested record can count otherwise.
struct TagEntry {
    uint32_t tag = 0;
    uint32_t lengthField = 0;
    std::string bytes;
    uint32_t counted = 0;
};

namespace le {
std::string U8(uint8_t v);
std::string U16(uint16_t v);
std::string U32(uint32_t v);
inline std::string I32(int32_t v) {
    return U32(static_cast<uint32_t>(v));
}
std::string Double(double v);
// A text as tagged records hold it: its bytes and a zero byte.
std::string Text(std::string_view text);
}  // namespace le

class EntryList {
  public:
    void Add(uint32_t tag, std::string bytes);
    void Add(TagEntry entry) { entries_.push_back(std::move(entry)); }
    // Puts kept unknown tags back after the known tags they followed.
    void Restore(const std::vector<UnknownTag>& unknown);
    // Bytes the entries count towards a record size.
    uint32_t Counted() const;
    bool Empty() const { return entries_.empty(); }
    void Write(DocumentArchive& ar) const;

  private:
    std::vector<TagEntry> entries_;
};

// The size rule shared by every tagged record: 0 when neither the record nor
// the record nested in it carries anything, else the nested record's own size
// plus the entries plus 8 (the size field and the end tag).
uint32_t TaggedSize(uint32_t nestedSize, const EntryList& entries);

// Writes a tagged record in one pass: its size field, the record nested in
// it (written by `writeNested`, which gives that record's size; 0 when there
// is none), the entries and the end tag. Gives the record's size.
template <typename WriteNested>
uint32_t WriteTaggedRecord(DocumentArchive& ar, const EntryList& entries, uint32_t endTag,
                           WriteNested writeNested) {
    const size_t sizeField = ar.WriteU32Later();
    const uint32_t nestedSize = writeNested();
    entries.Write(ar);
    ar.WriteU32(endTag);
    const uint32_t size = TaggedSize(nestedSize, entries);
    ar.FillU32(sizeField, size);
    return size;
}

// Handles one known tag of length `length`; returns false for a tag the record
// does not know (its bytes are then kept as an UnknownTag).
using TagHandler = std::function<bool(uint32_t tag, uint32_t length)>;

// Reads entries until the end tag, or until `count` (bytes of the record
// counted so far) reaches `size` when a tag has been read.
void ReadTaggedEntries(DocumentArchive& ar, uint32_t size, uint64_t count, uint32_t endTag,
                       std::vector<UnknownTag>& unknown, const TagHandler& handle);

// True when a known fixed-width tag carries its value; a length of 0 carries
// none. Any other length than the width is a format failure.
bool TagHasValue(uint32_t length, uint32_t width);
// A text entry: its bytes up to the first zero byte.
std::string ReadTagText(DocumentArchive& ar, uint32_t length);

}  // namespace tabledoc
