/*
 * Builds and parses the tagged cell-base record. Entries turns a CellBase into tag/value entries:
 * most fields are written only when they differ from a fixed value (0, 1 for tip, -1 for the
 * origin and range), and the entries in b.unknown are added after them. Size and write both use
 * that same list, so they agree. Reading hands each tag and length to a switch that stores known
 * tags in their fields. Tags the switch does not know come back as false, and b.unknown is passed
 * to ReadTaggedEntries alongside.
 */
#include "tabledoc/cell_base_record.h"

#include "tabledoc/archive.h"

namespace tabledoc {

namespace {

// Twelve bytes: colour, style and width as 32-bit values, in the order ReadBorder reads them and
// the width cases 1001 to 1004 require.
std::string BorderBytes(const CellBorder& b) {
    return le::I32(b.crLineColor) + le::I32(b.nLineStyle) + le::I32(b.nLineWidth);
}

EntryList Entries(const CellBase& b) {
    EntryList e;
    if (b.borderFlags != 0) e.Add(1005, le::U32(b.borderFlags));
    // A side whose flag is clear is not drawn, but keeps its entry.
    for (uint32_t side = 0; side < 4; ++side)
        if ((b.borderFlags & (1u << side)) || !(b.borders[side] == CellBorder{}))
            e.Add(1001 + side, BorderBytes(b.borders[side]));
    // A tip of 1 is the value left out here; every other switch is left out only at 0.
    if (b.ellipsis != 0) e.Add(1006, le::I32(b.ellipsis));
    if (b.tip != 1) e.Add(1007, le::I32(b.tip));
    if (b.mergeOrigin != 0) e.Add(1008, le::I32(b.mergeOrigin));
    if (b.ownSelectionColor != 0) e.Add(1009, le::I32(b.ownSelectionColor));
    if (b.selectionColor != kFreshSelectionColor) e.Add(1010, le::U32(b.selectionColor));
    if (b.otherColor != host::kButtonFaceColor) e.Add(1011, le::U32(b.otherColor));
    if (b.hidden != 0) e.Add(1012, le::I32(b.hidden));
    if (b.merged != 0) e.Add(1013, le::I32(b.merged));
    // Column and row travel together, column first, as case 1014 reads them; one differing from -1
    // is enough to write both.
    if (b.originColumn != -1 || b.originRow != -1)
        e.Add(1014, le::I32(b.originColumn) + le::I32(b.originRow));
    // The four range values make a 16-byte entry, matching the minimum in case 1015.
    if (b.mergeRange != std::array<int32_t, 4>{-1, -1, -1, -1}) {
        std::string bytes;
        for (int32_t v : b.mergeRange) bytes += le::I32(v);
        e.Add(1015, bytes);
    }
    if (b.dataType != 0) e.Add(1016, le::I32(b.dataType));
    // The state word carries the read-only flag too; the switch decides it.
    if (b.stateWord) e.Add(1017, le::U32(b.readOnly ? (*b.stateWord | kStateReadOnly)
                                                    : (*b.stateWord & ~kStateReadOnly)));
    // Read-only is written twice, inside the state word and as tag 1024 with 1; reading either one
    // sets it.
    if (b.readOnly) e.Add(1024, le::I32(1));
    if (!b.fontXml.empty()) e.Add(1018, le::Text(b.fontXml));
    if (!b.formatXml.empty()) e.Add(1019, le::Text(b.formatXml));
    if (!b.displayText.empty()) e.Add(1020, le::Text(b.displayText));
    // The id goes in as raw bytes, not through le::Text; case 1021 reads it raw and keeps at most
    // 31 bytes.
    if (!b.id.empty()) e.Add(1021, b.id);
    if (!b.memo.empty()) e.Add(1022, le::Text(b.memo));
    if (!b.tipText.empty()) e.Add(1023, le::Text(b.tipText));
    e.Restore(b.unknown);
    return e;
}

// Reads in the order BorderBytes writes.
CellBorder ReadBorder(DocumentArchive& ar) {
    CellBorder b;
    b.crLineColor = ar.ReadI32();
    b.nLineStyle = ar.ReadI32();
    b.nLineWidth = ar.ReadI32();
    return b;
}

// An entry at least `width` long whose surplus is dropped (borders, block).
bool HasValueAtLeast(uint32_t length, uint32_t width) {
    // A zero length means the tag carries no value and the field is left as it was. A shorter one
    // fails: a border tag of length 8 throws, while one of 20 reads 12 bytes and skips 8.
    if (length == 0) return false;
    if (length < width) throw ArchiveFailure("tag length does not fit its field");
    return true;
}

}  // namespace

uint32_t GetCellBaseRecordSize(const CellBase& base) {
    // The first argument is 0 here; the records built on this one pass the size of the record they
    // nest in that place.
    return TaggedSize(0, Entries(base));
}

uint32_t WriteCellBase(DocumentArchive& ar, const CellBase& base) {
    // The nested-record writer writes nothing and reports 0 bytes.
    return WriteTaggedRecord(ar, Entries(base), kCellBaseEndTag, [] { return 0u; });
}

void ReadCellBase(DocumentArchive& ar, CellBase& b, uint64_t* runningCount,
                  const std::function<void(int32_t, int32_t)>& mergeOrigin) {
    const uint32_t size = ar.ReadU32();
    // The size as read is added, so an enclosing reader can tell how far its own entries reach.
    if (runningCount) *runningCount += size;
    // At most 8 bytes is just the size field and end tag, so only the end tag is consumed.
    if (size <= 8) {
        ar.ReadU32();  // the end tag
        return;
    }
    // The 4 is the size field already read.
    ReadTaggedEntries(ar, size, 4, kCellBaseEndTag, b.unknown, [&](uint32_t tag, uint32_t len) {
        switch (tag) {
            case 1001:
            case 1002:
            case 1003:
            case 1004:
                if (HasValueAtLeast(len, 12)) {
                    b.borders[tag - 1001] = ReadBorder(ar);
                    // Bytes past the 12 a border uses are passed over.
                    ar.Skip(len - 12);
                }
                return true;
            case 1005:
                if (TagHasValue(len, 4)) b.borderFlags = ar.ReadU32();
                return true;
            case 1006:
                if (TagHasValue(len, 4)) b.ellipsis = ar.ReadI32();
                return true;
            case 1007:
                if (TagHasValue(len, 4)) b.tip = ar.ReadI32();
                return true;
            case 1008:
                if (TagHasValue(len, 4)) b.mergeOrigin = ar.ReadI32();
                return true;
            case 1009:
                if (TagHasValue(len, 4)) b.ownSelectionColor = ar.ReadI32();
                return true;
            case 1010:
                if (TagHasValue(len, 4)) b.selectionColor = ar.ReadU32();
                return true;
            case 1011:
                if (TagHasValue(len, 4)) b.otherColor = ar.ReadU32();
                return true;
            case 1012:
                if (TagHasValue(len, 4)) b.hidden = ar.ReadI32();
                return true;
            case 1013:
                if (TagHasValue(len, 4)) b.merged = ar.ReadI32();
                return true;
            case 1014:
                if (TagHasValue(len, 8)) {
                    b.originColumn = ar.ReadI32();
                    b.originRow = ar.ReadI32();
                    // The merge origin is reported only when tag 1008 was already read as nonzero.
                    // Entries writes 1008 before 1014, so this holds for its records. The callback
                    // gets (row, column), the reverse of the record's order.
                    if (b.mergeOrigin != 0 && mergeOrigin) mergeOrigin(b.originRow, b.originColumn);
                }
                return true;
            case 1015:
                if (HasValueAtLeast(len, 16)) {
                    for (int32_t& v : b.mergeRange) v = ar.ReadI32();
                    ar.Skip(len - 16);
                }
                return true;
            case 1016:
                if (TagHasValue(len, 4)) b.dataType = ar.ReadI32();
                return true;
            case 1017:
                if (TagHasValue(len, 4)) {
                    b.stateWord = ar.ReadU32();
                    // The state word decides read-only here; a later tag 1024 can only set it.
                    b.readOnly = (*b.stateWord & kStateReadOnly) != 0;
                }
                return true;
            case 1024:
                if (TagHasValue(len, 4) && ar.ReadI32() == 1) {
                    b.readOnly = true;
                    // Keeps the state word's bit in step with the flag.
                    if (b.stateWord) *b.stateWord |= kStateReadOnly;
                }
                return true;
            case 1018:
                if (len != 0) b.fontXml = ReadTagText(ar, len);
                return true;
            case 1019:
                if (len != 0) b.formatXml = ReadTagText(ar, len);
                return true;
            case 1020:
                if (len != 0) b.displayText = ReadTagText(ar, len);
                return true;
            case 1021:
                // The id field holds 31 bytes; a longer id is cut there.
                if (len != 0) b.id = ar.ReadBytes(len).substr(0, 31);
                return true;
            case 1022:
                if (len != 0) b.memo = ReadTagText(ar, len);
                return true;
            case 1023:
                if (len != 0) b.tipText = ReadTagText(ar, len);
                return true;
            default:
                // false leaves the tag to the caller of ReadTaggedEntries.
                return false;
        }
    });
}

}  // namespace tabledoc
