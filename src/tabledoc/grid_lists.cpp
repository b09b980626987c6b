/*
 * Writes and reads the grid's side lists as tagged records: each record is a size, numbered tag
 * entries and an end tag, and ReadTaggedEntries hands each tag to a callback that claims the known
 * ones. Tags a callback does not claim are kept in the record's unknown list, and Restore writes
 * them back, so reading and then writing carries them over. Tree columns write their size twice.
 * Binding and connection lists keep every entry raw. User functions and constants share one
 * name-and-value layout with tags 10161 and 10162.
 */
#include "tabledoc/grid_lists.h"

#include "tabledoc/archive.h"

namespace tabledoc {

namespace {

constexpr uint32_t kTreeColumnEndTag = 4300;
constexpr uint32_t kFormulaEntryEndTag = 10169;

int32_t ReadCount(DocumentArchive& ar) {
    const int32_t count = ar.ReadI32();
    // Counts are signed 32-bit values; a negative one raises ArchiveFailure.
    if (count < 0) throw ArchiveFailure("negative count");
    return count;
}

EntryList TreeEntries(const TreeColumn& t) {
    // The description is written even when empty, so that the record is
    // never of size 0, which a reader would not read back.
    EntryList e;
    e.Add(4101, le::Text(t.description));
    // Tag 4102 is 8 bytes: startRow, then value2, each a 32-bit integer.
    e.Add(4102, le::I32(t.startRow) + le::I32(t.value2));
    // Tags that were read but not claimed are appended after the known ones.
    e.Restore(t.unknown);
    return e;
}

void ReadTreeColumn(DocumentArchive& ar, TreeColumn& t) {
    // This is the second copy of the size; ReadTreeColumns has already read the first.
    const uint32_t z = ar.ReadU32();
    // With size 0 no entries follow, only the end tag, which is read and not checked.
    if (z == 0) {
        ar.ReadU32();  // the end tag
        return;
    }
    ReadTaggedEntries(ar, z, 0, kTreeColumnEndTag, t.unknown, [&](uint32_t tag, uint32_t len) {
        if (tag == 4101) {
            t.description = ReadTagText(ar, len);
            return true;
        }
        if (tag == 4102) {
            // An entry whose length TagHasValue rejects for 8 bytes is still claimed, so it stays
            // out of the unknown list and startRow and value2 keep their values.
            if (TagHasValue(len, 8)) {
                t.startRow = ar.ReadI32();
                t.value2 = ar.ReadI32();
            }
            return true;
        }
        return false;
    });
}

// The size a raw record is written with, computed from its kept entries alone.
uint32_t RawRecordSize(const RawTaggedRecord& r) {
    EntryList e;
    e.Restore(r.entries);
    return TaggedSize(0, e);
}

EntryList FunctionEntries(const std::string& name, const std::string& value,
                          const std::vector<UnknownTag>& unknown) {
    EntryList e;
    // The name is written even when empty if nothing else would be, so that
    // every counted entry has a record to read.
    if (!name.empty() || (value.empty() && unknown.empty())) e.Add(10161, le::Text(name));
    // `value` arrives already encoded; an empty one means there is no 10162 entry, and the reader
    // then leaves the value as a fresh entry has it.
    if (!value.empty()) e.Add(10162, value);
    e.Restore(unknown);
    return e;
}

void WriteFormulaEntry(DocumentArchive& ar, const EntryList& e) {
    // Unlike tree columns, the size is written once, and ReadFormulaEntry reads exactly one.
    ar.WriteU32(TaggedSize(0, e));
    e.Write(ar);
    ar.WriteU32(kFormulaEntryEndTag);
}

// Reads one user function or constant record; `width` is the value's.
template <class Entry, class ReadValue>
void ReadFormulaEntry(DocumentArchive& ar, Entry& entry, uint32_t width, ReadValue readValue) {
    const uint32_t size = ar.ReadU32();
    ReadTaggedEntries(ar, size, 0, kFormulaEntryEndTag, entry.unknown,
                      [&](uint32_t tag, uint32_t len) {
                          if (tag == 10161) {
                              // An empty name entry changes nothing, so the empty name written for
                              // a bare entry reads back as the fresh entry's name.
                              if (len != 0) entry.name = ReadTagText(ar, len);
                              return true;
                          }
                          if (tag == 10162) {
                              // `width` is 1 for functions and 8 for constants, matching what the
                              // writers encode.
                              if (TagHasValue(len, width)) readValue(entry);
                              return true;
                          }
                          return false;
                      });
}

}  // namespace

void WriteTreeColumns(DocumentArchive& ar, const std::vector<TreeColumn>& columns) {
    ar.WriteI32(static_cast<int32_t>(columns.size()));
    for (const TreeColumn& t : columns) {
        const EntryList e = TreeEntries(t);
        const uint32_t z = e.Counted();
        // The size goes out twice because ReadTreeColumns reads one copy to decide whether a
        // record follows and ReadTreeColumn reads the other.
        ar.WriteU32(z);
        ar.WriteU32(z);
        e.Write(ar);
        ar.WriteU32(kTreeColumnEndTag);
    }
}

void ReadTreeColumns(DocumentArchive& ar, std::vector<TreeColumn>& columns) {
    // Columns are appended; the vector is not cleared first.
    const int32_t count = ReadCount(ar);
    for (int32_t i = 0; i < count; ++i) {
        // A first size of 0 skips the slot without adding a column, so the list can come back
        // shorter than the count.
        if (ar.ReadU32() == 0) continue;
        TreeColumn t;
        ReadTreeColumn(ar, t);
        columns.push_back(std::move(t));
    }
}

uint32_t GetRecordListSize(const std::vector<RawTaggedRecord>& list) {
    // An empty list is written as its count alone. Records of 10 and 0 bytes give 4 + (4 + 10) +
    // (4 + 0) = 22.
    if (list.empty()) return 0;
    uint32_t size = 4;
    for (const RawTaggedRecord& r : list) size += 4 + RawRecordSize(r);
    return size;
}

void WriteRecordList(DocumentArchive& ar, const std::vector<RawTaggedRecord>& list,
                     uint32_t endTag) {
    ar.WriteI32(static_cast<int32_t>(list.size()));
    if (list.empty()) return;
    ar.WriteI32(static_cast<int32_t>(list.size()));
    for (const RawTaggedRecord& r : list) {
        EntryList e;
        e.Restore(r.entries);
        const uint32_t y = TaggedSize(0, e);
        ar.WriteU32(y);
        // A record of size 0 is written as that size alone, with no second size and no end tag.
        if (y == 0) continue;
        ar.WriteU32(y);
        e.Write(ar);
        ar.WriteU32(endTag);
    }
}

uint32_t ReadRecordList(DocumentArchive& ar, std::vector<RawTaggedRecord>& list, uint32_t endTag) {
    // Unlike the formula lists, earlier content is dropped even for a count of 0.
    list.clear();
    const int32_t count = ReadCount(ar);
    uint32_t size = 4;
    for (int32_t i = 0; i < count; ++i) {
        RawTaggedRecord r;
        const uint32_t y = ar.ReadU32();
        // The sum follows GetRecordListSize: 4 for the count, plus 4 and y for each record.
        size += 4 + y;
        if (y != 0) {
            const uint32_t inner = ar.ReadU32();
            ReadTaggedEntries(ar, inner, 0, endTag, r.entries,
                              [](uint32_t, uint32_t) { return false; });
        }
        // Records of size 0 are kept as empty records, so the count and order survive a round
        // trip.
        list.push_back(std::move(r));
    }
    return size;
}

void WriteUserFunctions(DocumentArchive& ar, const std::vector<UserFunction>& functions) {
    ar.WriteI32(static_cast<int32_t>(functions.size()));
    for (const UserFunction& f : functions)
        WriteFormulaEntry(
            ar, FunctionEntries(f.name,
                                f.value > 0 ? le::U8(static_cast<uint8_t>(f.value)) : std::string(),
                                f.unknown));
}

void ReadUserFunctions(DocumentArchive& ar, std::vector<UserFunction>& functions) {
    const int32_t count = ReadCount(ar);
    // A count of 0 leaves the list as it was; any other count replaces it.
    if (count == 0) return;
    functions.clear();
    for (int32_t i = 0; i < count; ++i) {
        UserFunction f;
        ReadFormulaEntry(ar, f, 1,
                         [&ar](UserFunction& e) { e.value = static_cast<int8_t>(ar.ReadU8()); });
        functions.push_back(std::move(f));
    }
}

void WriteUserConstants(DocumentArchive& ar, const std::vector<UserConstant>& constants) {
    ar.WriteI32(static_cast<int32_t>(constants.size()));
    for (const UserConstant& c : constants)
        WriteFormulaEntry(
            ar,
            FunctionEntries(c.name, c.value != 0 ? le::Double(c.value) : std::string(), c.unknown));
}

void ReadUserConstants(DocumentArchive& ar, std::vector<UserConstant>& constants) {
    const int32_t count = ReadCount(ar);
    // As with functions, a count of 0 keeps the existing constants.
    if (count == 0) return;
    constants.clear();
    for (int32_t i = 0; i < count; ++i) {
        UserConstant c;
        ReadFormulaEntry(ar, c, 8, [&ar](UserConstant& e) { e.value = ar.ReadDouble(); });
        constants.push_back(std::move(c));
    }
}

}  // namespace tabledoc
