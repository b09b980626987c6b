/*
 * Writes and reads a formula cell's record: the plain cell record first, then the formula's
 * reserved values and token list as tagged entries up to end tag 10299. Each token is a record of
 * its own with a type, a value and at most one item, whose tag picks one of four layouts that
 * decide the item's entry tags and end tag. Writers put into an EntryList only values that differ
 * from the reader's starting values, and sizes come from the same builders as the writes. Readers
 * start from those values, which is why a token's item is made by NewFormulaItem.
 */
#include "tabledoc/formula_record.h"

#include "tabledoc/archive.h"

namespace tabledoc {

namespace {

// With FormulaItemTagForType, types 1 (10003) and 5 (10007) share kTypeOneFive, as does any tag
// not listed; type 3 (10005) is the operand layout.
enum class ItemLayout { kTypeOneFive, kTypeTwo, kTypeFour, kOperand };

ItemLayout LayoutOf(uint32_t itemTag) {
    switch (itemTag) {
        case 10004:
            return ItemLayout::kTypeTwo;
        case 10005:
            return ItemLayout::kOperand;
        case 10006:
            return ItemLayout::kTypeFour;
        default:
            return ItemLayout::kTypeOneFive;
    }
}

// kTypeOneFive's end tag 10099 is the same number as kFormulaTokenEndTag.
uint32_t ItemEndTag(ItemLayout layout) {
    switch (layout) {
        case ItemLayout::kTypeOneFive:
            return 10099;
        case ItemLayout::kOperand:
            return 10139;
        default:
            return 10119;
    }
}

// Keeps the bit pattern, so -1 is stored as 0xFF, which the readers' static_cast<int8_t> turns
// back into -1.
uint8_t Byte(int8_t v) {
    return static_cast<uint8_t>(v);
}

EntryList OperandEntries(const FormulaItem& it) {
    EntryList e;
    // A kind of 0, or one outside 1 to 5, writes no value entry; the reserved values follow either
    // way.
    if (it.operandKind != 0) e.Add(10121, le::U16(it.operandKind));
    switch (it.operandKind) {
        case 1:
            // The length field says 4 although both values follow.
            e.Add(TagEntry{10122, 4, le::I32(it.cells[0]) + le::I32(it.cells[1]), 16});
            break;
        case 2: {
            std::string bytes;
            for (int32_t v : it.cells) bytes += le::I32(v);
            e.Add(10123, bytes);
            break;
        }
        case 3:
            e.Add(10124, le::Double(it.number));
            break;
        case 4:
            e.Add(10125, le::Text(it.operandText));
            break;
        case 5:
            e.Add(10126, le::U16(it.operandValue16));
            break;
        default:
            break;
    }
    // Left out at their starting values: -1, 0 and no text.
    if (it.reservedByte != -1) e.Add(10127, le::U8(Byte(it.reservedByte)));
    if (it.reserved16 != 0) e.Add(10128, le::U16(it.reserved16));
    if (it.reservedText) e.Add(10129, le::Text(*it.reservedText));
    return e;
}

// Each value is written unless it is the one the reader starts the item with
// (NewFormulaItem).
EntryList ItemEntries(const FormulaItem& it) {
    EntryList e;
    switch (LayoutOf(it.itemTag)) {
        case ItemLayout::kTypeOneFive:
            if (it.code != 0) e.Add(10051, le::U16(it.code));
            if (it.small1 != 0) e.Add(10052, le::U8(Byte(it.small1)));
            if (it.small2 != 0) e.Add(10053, le::U8(Byte(it.small2)));
            // In this layout small3 is left out at -1, while small1 and small2 are left out at 0.
            if (it.small3 != -1) e.Add(10054, le::U8(Byte(it.small3)));
            if (it.value16 != 0) e.Add(10055, le::U16(it.value16));
            if (it.text) e.Add(10056, le::Text(*it.text));
            break;
        case ItemLayout::kTypeTwo:
            if (it.code != 0) e.Add(10101, le::U16(it.code));
            if (it.small1 != 0) e.Add(10102, le::U8(Byte(it.small1)));
            // Here small2 is left out at -1, the value NewFormulaItem starts it with, so an absent
            // 10103 reads back as -1.
            if (it.small2 != -1) e.Add(10103, le::U8(Byte(it.small2)));
            break;
        case ItemLayout::kTypeFour:
            if (it.code != 0) e.Add(10101, le::U16(it.code));
            // kTypeFour keeps small3 under 10102, the tag kTypeTwo uses for small1.
            if (it.small3 != -1) e.Add(10102, le::U8(Byte(it.small3)));
            break;
        case ItemLayout::kOperand:
            e = OperandEntries(it);
            break;
    }
    // it.unknown, filled through ReadItem's call to ReadTaggedEntries, goes to Restore; the size
    // and the write both use this list, so they agree.
    e.Restore(it.unknown);
    return e;
}

void WriteItem(DocumentArchive& ar, const FormulaItem& it) {
    const EntryList entries = ItemEntries(it);
    ar.WriteU32(TaggedSize(0, entries));
    entries.Write(ar);
    ar.WriteU32(ItemEndTag(LayoutOf(it.itemTag)));
}

bool ReadOperandTag(DocumentArchive& ar, FormulaItem& it, uint32_t tag, uint32_t len) {
    // An empty entry of a known operand tag is taken with nothing read, leaving the field at its
    // start; an empty unknown tag returns false.
    if (len == 0) return tag >= 10121 && tag <= 10129;
    switch (tag) {
        case 10121:
            if (TagHasValue(len, 2)) it.operandKind = ar.ReadU16();
            return true;
        case 10122:
            // Cells 2 and 3 go back to -1 because this entry carries only two.
            if (len != 4 && len != 8) throw ArchiveFailure("tag length does not fit its field");
            it.cells = {-1, -1, -1, -1};
            it.cells[0] = ar.ReadI32();
            it.cells[1] = ar.ReadI32();
            return true;
        case 10123:
            TagHasValue(len, 16);
            for (int32_t& v : it.cells) v = ar.ReadI32();
            return true;
        case 10124:
            TagHasValue(len, 8);
            it.number = ar.ReadDouble();
            return true;
        case 10125:
            it.operandText = ReadTagText(ar, len);
            return true;
        case 10126:
            TagHasValue(len, 2);
            it.operandValue16 = ar.ReadU16();
            return true;
        case 10127:
            TagHasValue(len, 1);
            it.reservedByte = static_cast<int8_t>(ar.ReadU8());
            return true;
        case 10128:
            TagHasValue(len, 2);
            it.reserved16 = ar.ReadU16();
            return true;
        case 10129:
            it.reservedText = ReadTagText(ar, len);
            return true;
        default:
            return false;
    }
}

bool ReadItemTag(DocumentArchive& ar, FormulaItem& it, uint32_t tag, uint32_t len) {
    const ItemLayout layout = LayoutOf(it.itemTag);
    if (layout == ItemLayout::kOperand) return ReadOperandTag(ar, it, tag, len);
    auto u16 = [&](uint16_t& field) {
        if (TagHasValue(len, 2)) field = ar.ReadU16();
        return true;
    };
    auto i8 = [&](int8_t& field) {
        if (TagHasValue(len, 1)) field = static_cast<int8_t>(ar.ReadU8());
        return true;
    };
    if (layout == ItemLayout::kTypeOneFive) {
        switch (tag) {
            case 10051:
                return u16(it.code);
            case 10052:
                return i8(it.small1);
            case 10053:
                return i8(it.small2);
            case 10054:
                return i8(it.small3);
            case 10055:
                return u16(it.value16);
            case 10056:
                // An empty text leaves text absent, so it is not written back.
                if (len != 0) it.text = ReadTagText(ar, len);
                return true;
            default:
                return false;
        }
    }
    switch (tag) {
        case 10101:
            return u16(it.code);
        case 10102:
            // 10102 holds small1 in kTypeTwo and small3 in kTypeFour, as ItemEntries writes them;
            // 10103 exists only in kTypeTwo.
            return i8(layout == ItemLayout::kTypeTwo ? it.small1 : it.small3);
        case 10103:
            if (layout == ItemLayout::kTypeTwo) return i8(it.small2);
            return false;
        default:
            return false;
    }
}

void ReadItem(DocumentArchive& ar, FormulaItem& it) {
    const uint32_t size = ar.ReadU32();
    ReadTaggedEntries(ar, size, 0, ItemEndTag(LayoutOf(it.itemTag)), it.unknown,
                      [&](uint32_t tag, uint32_t len) { return ReadItemTag(ar, it, tag, len); });
}

std::string ItemBytes(const FormulaItem& it) {
    DocumentArchive ar = DocumentArchive::ForStoring();
    WriteItem(ar, it);
    return ar.Written();
}

EntryList TokenEntries(const FormulaToken& t) {
    EntryList e;
    if (t.type != 0) e.Add(10001, le::U16(t.type));
    if (t.value != 0) e.Add(10002, le::U16(t.value));
    if (t.item) {
        const uint32_t size = GetFormulaItemSize(*t.item);
        // The item record is nested as one entry under its own tag, with the length field holding
        // the item's size and the entry's size 8 more.
        e.Add(TagEntry{t.item->itemTag, size, ItemBytes(*t.item), 8 + size});
    }
    e.Restore(t.unknown);
    return e;
}

std::string TokenBytes(const FormulaToken& t) {
    DocumentArchive ar = DocumentArchive::ForStoring();
    WriteFormulaToken(ar, t);
    return ar.Written();
}

EntryList FormulaEntries(const FormulaState& f) {
    EntryList e;
    // reservedA and reservedB are left out at 1, reserved32 and reservedC at -1, reserved16 at 0,
    // and reservedText when absent.
    if (f.reservedA != 1) e.Add(10201, le::U8(f.reservedA));
    if (f.reservedB != 1) e.Add(10202, le::U8(f.reservedB));
    if (!f.tokens.empty()) {
        // The length field holds the number of tokens, and so does the size.
        std::string bytes;
        for (const FormulaToken& t : f.tokens) bytes += TokenBytes(t);
        const auto n = static_cast<uint32_t>(f.tokens.size());
        e.Add(TagEntry{10203, n, std::move(bytes), 8 + n});
    }
    if (f.reserved32 != -1) e.Add(10204, le::I32(f.reserved32));
    if (f.reserved16 != 0) e.Add(10205, le::U16(f.reserved16));
    if (f.reservedText) e.Add(10206, le::Text(*f.reservedText));
    if (f.reservedC != -1) e.Add(10207, le::U8(Byte(f.reservedC)));
    e.Restore(f.unknown);
    return e;
}

}  // namespace

uint32_t FormulaItemTagForType(uint16_t type) {
    switch (type) {
        case 1:
            return 10003;
        case 2:
            return 10004;
        case 3:
            return 10005;
        case 4:
            return 10006;
        default:
            return 10007;
    }
}

// Only kTypeTwo sets a start here: small2 at -1, the value ItemEntries leaves out for that layout.
FormulaItem NewFormulaItem(uint32_t itemTag) {
    FormulaItem it;
    it.itemTag = itemTag;
    if (LayoutOf(itemTag) == ItemLayout::kTypeTwo) it.small2 = -1;
    return it;
}

// Built from the same entries WriteItem writes, so the size agrees with the bytes.
uint32_t GetFormulaItemSize(const FormulaItem& item) {
    return TaggedSize(0, ItemEntries(item));
}

uint32_t GetFormulaTokenSize(const FormulaToken& token) {
    return TaggedSize(0, TokenEntries(token));
}

void WriteFormulaToken(DocumentArchive& ar, const FormulaToken& token) {
    const EntryList entries = TokenEntries(token);
    ar.WriteU32(TaggedSize(0, entries));
    entries.Write(ar);
    ar.WriteU32(kFormulaTokenEndTag);
}

void ReadFormulaToken(DocumentArchive& ar, FormulaToken& t) {
    const uint32_t size = ar.ReadU32();
    ReadTaggedEntries(ar, size, 0, kFormulaTokenEndTag, t.unknown, [&](uint32_t tag, uint32_t len) {
        switch (tag) {
            case 10001:
                if (TagHasValue(len, 2)) t.type = ar.ReadU16();
                return true;
            case 10002:
                if (TagHasValue(len, 2)) t.value = ar.ReadU16();
                return true;
            // Any of the five item tags starts a fresh item of that layout, replacing an item read
            // before.
            case 10003:
            case 10004:
            case 10005:
            case 10006:
            case 10007:
                // The item's record follows whatever its length field says:
                // an empty item is its size and end tag under the length 0.
                t.item = NewFormulaItem(tag);
                ReadItem(ar, *t.item);
                return true;
            default:
                return false;
        }
    });
}

uint32_t GetFormulaCellRecordSize(const Cell& cell, const CellDefaults& d) {
    return TaggedSize(GetCellRecordSize(cell.base, cell.plain, d), FormulaEntries(cell.formula));
}

uint32_t WriteFormulaCellRecord(DocumentArchive& ar, const Cell& cell, const CellDefaults& d) {
    return WriteTaggedRecord(ar, FormulaEntries(cell.formula), kFormulaCellEndTag,
                             [&] { return WriteCellRecord(ar, cell.base, cell.plain, d); });
}

void ReadFormulaCellRecord(DocumentArchive& ar, Cell& cell, const MergeOriginSink& mergeOrigin) {
    const uint32_t size = ar.ReadU32();
    // count starts at 4, the size field just read, and is passed through ReadCellRecord to
    // ReadTaggedEntries along with size.
    uint64_t count = 4;
    ReadCellRecord(ar, cell.base, cell.plain, &count, mergeOrigin);
    // A size of 8 or less means no formula entries: only the end tag follows, and the formula
    // keeps its starting values.
    if (size <= 8) {
        ar.ReadU32();  // the end tag
        return;
    }
    FormulaState& f = cell.formula;
    ReadTaggedEntries(ar, size, count, kFormulaCellEndTag, f.unknown,
                      [&](uint32_t tag, uint32_t len) {
                          // As for operands, an empty entry of tags 10201 to 10207 is taken with
                          // nothing read.
                          if (len == 0) return tag >= 10201 && tag <= 10207;
                          switch (tag) {
                              case 10201:
                                  TagHasValue(len, 1);
                                  f.reservedA = ar.ReadU8();
                                  return true;
                              case 10202:
                                  TagHasValue(len, 1);
                                  f.reservedB = ar.ReadU8();
                                  return true;
                              case 10203:
                                  // The length is the token count FormulaEntries writes, and a
                                  // repeated 10203 replaces the list instead of adding to it. A
                                  // count of 0 never gets here, being taken by the empty-entry
                                  // check, so the list stays as it was.
                                  f.tokens.clear();
                                  for (uint32_t i = 0; i < len; ++i) {
                                      FormulaToken token;
                                      ReadFormulaToken(ar, token);
                                      f.tokens.push_back(std::move(token));
                                  }
                                  return true;
                              case 10204:
                                  TagHasValue(len, 4);
                                  f.reserved32 = ar.ReadI32();
                                  return true;
                              case 10205:
                                  TagHasValue(len, 2);
                                  f.reserved16 = ar.ReadU16();
                                  return true;
                              case 10206:
                                  f.reservedText = ReadTagText(ar, len);
                                  return true;
                              case 10207:
                                  TagHasValue(len, 1);
                                  f.reservedC = static_cast<int8_t>(ar.ReadU8());
                                  return true;
                              default:
                                  return false;
                          }
                      });
}

}  // namespace tabledoc
