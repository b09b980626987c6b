#include "tabledoc/cell_record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tabledoc/archive.h"
#include "tabledoc/cell_base_record.h"

namespace tabledoc {

namespace {

// A limit the reader starts at 0.0; -0.0 is another value.
bool IsZero(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits == 0;
}

std::string FontBytes(const FontRecord& font) {
    DocumentArchive ar = DocumentArchive::ForStoring();
    WriteFontRecord(ar, font);
    return ar.Written();
}

EntryList Entries(const CellBase& base, const PlainCell& c, const CellDefaults& d) {
    EntryList e;
    if (c.inputLimit != 0) e.Add(2001, le::I32(c.inputLimit));
    if (c.inputLimit != 0 || !IsZero(c.maxLimit)) e.Add(2002, le::Double(c.maxLimit));
    if (c.inputLimit != 0 || !IsZero(c.minLimit)) e.Add(2003, le::Double(c.minLimit));
    if (c.wrap != 0) e.Add(2006, le::I32(c.wrap));
    // A colour of the cell's own is written even when it equals the colour
    // the cell would show without it: a white cell over a grey default stays
    // white. Reading the colour makes it the cell's own; a colour that is not
    // says so after it.
    if (c.backColor != host::kWindowColor || c.backColor != d.startBackColor ||
        c.ownBackColor != 0) {
        e.Add(2007, le::U32(c.backColor));
        if (c.ownBackColor == 0 && d.ownColorsMatter) e.Add(2004, le::I32(0));
    }
    if (c.textColor &&
        (*c.textColor != d.textColor || *c.textColor != d.startTextColor || c.ownTextColor != 0)) {
        e.Add(2008, le::U32(*c.textColor));
        if (c.ownTextColor == 0 && d.ownColorsMatter) e.Add(2005, le::I32(0));
    }
    if (c.fixedBackColor != -1) e.Add(2009, le::I32(c.fixedBackColor));
    // A cell shows its number or its text by its data type, but it keeps
    // both, and the record has a place for each.
    if (base.dataType != 0 || !IsZero(c.number)) e.Add(2011, le::Double(c.number));
    if (!c.text.empty()) e.Add(2010, le::Text(c.text));
    if (c.itemData != 0) e.Add(2012, le::I32(c.itemData));
    if (c.format && (*c.format != d.format || *c.format != d.startFormat))
        e.Add(2013, le::I32(*c.format));
    if (c.picture != -1) e.Add(2014, le::I32(c.picture));
    if (c.inputType != 0) e.Add(2015, le::I32(c.inputType));
    if (c.margin != -1 || c.margin != d.startMargin) e.Add(2016, le::I32(c.margin));
    // A fixed cell starts without a font of its own, a normal one with its
    // default cell's.
    if (c.font && (d.fixed || !SameFont(*c.font, d.font))) e.Add(2017, FontBytes(*c.font));
    e.Restore(c.unknown);
    return e;
}

bool ReadPlainTag(DocumentArchive& ar, PlainCell& c, uint32_t tag, uint32_t len) {
    auto i32 = [&](int32_t& field) {
        if (TagHasValue(len, 4)) field = ar.ReadI32();
        return true;
    };
    auto f64 = [&](double& field) {
        if (TagHasValue(len, 8)) field = ar.ReadDouble();
        return true;
    };
    switch (tag) {
        case 2001:
            return i32(c.inputLimit);
        case 2002:
            return f64(c.maxLimit);
        case 2003:
            return f64(c.minLimit);
        case 2004:
            return i32(c.ownBackColor);
        case 2005:
            return i32(c.ownTextColor);
        case 2006:
            return i32(c.wrap);
        case 2007:
            if (TagHasValue(len, 4)) {
                c.backColor = ar.ReadU32();
                c.ownBackColor = 1;
            }
            return true;
        case 2008:
            if (TagHasValue(len, 4)) {
                c.textColor = ar.ReadU32();
                c.ownTextColor = 1;
            }
            return true;
        case 2009:
            return i32(c.fixedBackColor);
        case 2010:
            c.text = ReadTagText(ar, len);
            return true;
        case 2011:
            return f64(c.number);
        case 2012:
            return i32(c.itemData);
        case 2013:
            if (TagHasValue(len, 4)) c.format = ar.ReadI32();
            return true;
        case 2014:
            return i32(c.picture);
        case 2015:
            return i32(c.inputType);
        case 2016:
            return i32(c.margin);
        case 2017:
            if (TagHasValue(len, FontRecord::kSize)) {
                if (!c.font) c.font = FontRecord{};
                ReadFontRecord(ar, *c.font);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace

void DefaultCell::SetFont(const FontRecord& f) {
    font = f;
    // A character height from the font, the size a line of about five
    // characters takes; any height a document holds stays in range.
    const int64_t h = std::min<int64_t>(std::llabs(static_cast<int64_t>(f.lfHeight)), 100000);
    height = static_cast<int32_t>(h + 8);
    width = static_cast<int32_t>(h * 5 + 4);
    plain.margin = 3;
}

DefaultCell NewDefaultCell(bool fixed) {
    DefaultCell cell;
    cell.plain.format = kDefaultCellFormat;
    cell.plain.textColor = host::kWindowTextColor;
    cell.plain.margin = 3;
    cell.plain.backColor = fixed ? host::kButtonFaceColor : host::kWindowColor;
    return cell;
}

uint32_t GetCellRecordSize(const CellBase& base, const PlainCell& cell, const CellDefaults& d) {
    return TaggedSize(GetCellBaseRecordSize(base), Entries(base, cell, d));
}

uint32_t WriteCellRecord(DocumentArchive& ar, const CellBase& base, const PlainCell& cell,
                         const CellDefaults& d) {
    return WriteTaggedRecord(ar, Entries(base, cell, d), kCellEndTag,
                             [&] { return WriteCellBase(ar, base); });
}

void ReadCellRecord(DocumentArchive& ar, CellBase& base, PlainCell& cell, uint64_t* runningCount,
                    const MergeOriginSink& mergeOrigin) {
    const uint32_t size = ar.ReadU32();
    if (runningCount) *runningCount += size;
    uint64_t count = 4;
    ReadCellBase(ar, base, &count, mergeOrigin);
    if (size <= 8) {
        ar.ReadU32();  // the end tag
        return;
    }
    ReadTaggedEntries(ar, size, count, kCellEndTag, cell.unknown,
                      [&](uint32_t tag, uint32_t len) { return ReadPlainTag(ar, cell, tag, len); });
}

uint32_t GetDefaultCellRecordSize(const DefaultCell& cell, const CellDefaults& reference) {
    return GetCellRecordSize(cell.base, cell.plain, reference) + 76;
}

void WriteDefaultCell(DocumentArchive& ar, const DefaultCell& cell, const CellDefaults& reference) {
    ar.WriteU32(GetDefaultCellRecordSize(cell, reference));
    WriteCellRecord(ar, cell.base, cell.plain, reference);
    ar.WriteU32(cell.value);
    WriteFontRecord(ar, cell.font);
    ar.WriteI32(cell.width);
    ar.WriteI32(cell.height);
}

void ReadDefaultCell(DocumentArchive& ar, DefaultCell& cell, uint64_t* runningCount) {
    const uint32_t size = ar.ReadU32();
    if (runningCount) *runningCount += size;
    uint64_t count = 4;
    ReadCellRecord(ar, cell.base, cell.plain, &count);
    if (size <= 4) {
        // A record without its font still leaves the margin where every
        // default-cell record leaves it, so that its save opens the same.
        cell.plain.margin = 3;
        return;
    }
    cell.value = ar.ReadU32();
    FontRecord font;
    ReadFontRecord(ar, font);
    cell.SetFont(font);
    cell.width = ar.ReadI32();
    cell.height = ar.ReadI32();
    count += 4 + FontRecord::kSize + 8;
    if (size > count) ar.Skip(size - count);
}

}  // namespace tabledoc
