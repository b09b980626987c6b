/*
 * Builds the tagged entry list for the grid's default cell setting, and uses that one list both to
 * size the record and to write it (size, entries, end tag 10199). Reading goes the other way: it
 * takes the record size, then hands each tag to a callback that fills the matching member. Tags
 * the callback does not claim go to `s.unknown`, and `Restore` puts them back into the next write.
 * A member is written only when its value differs from what a fresh setting holds. This lets a
 * read followed by a write carry over both the set members and the unrecognised tags.
 */
#include "tabledoc/default_setting_record.h"

#include "tabledoc/archive.h"

namespace tabledoc {

namespace {

// Every value other than the one a new setting holds is written: a negative
// size or colour still means none, but it is the value that was read.
EntryList Entries(const DefaultSetting& s) {
    EntryList e;
    if (s.nBorderFlags != 0) e.Add(10001, le::U16(s.nBorderFlags));
    for (uint32_t side = 0; side < 4; ++side) {
        // A side whose flag is clear is not drawn, but keeps its entry.
        const CellBorder& b = s.arCellBorder[side];
        // Side `side` is tied to flag bit `1 << side`. For example, with flags 0x5, sides 0 and 2
        // get entries even when their borders are default, side 1 gets one only if its border
        // differs from a blank one, and side 3 with a blank border is dropped.
        if (!(s.nBorderFlags & (1u << side)) && b == CellBorder{}) continue;
        // Each border entry is 12 bytes (colour, style, width as three int32), under tag 10002
        // plus the side index. This is the layout the reader checks for.
        e.Add(10002 + side, le::I32(b.crLineColor) + le::I32(b.nLineStyle) + le::I32(b.nLineWidth));
    }
    if (s.nRowHeight != -1) e.Add(10006, le::I32(s.nRowHeight));
    if (s.nColWidth != -1) e.Add(10007, le::I32(s.nColWidth));
    if (s.crCellBgColor != -1) e.Add(10008, le::I32(s.crCellBgColor));
    if (s.crTextColor != -1) e.Add(10009, le::I32(s.crTextColor));
    if (!s.strFontXml.empty()) e.Add(10010, le::Text(s.strFontXml));
    if (s.bIMResetInitRowHeight != 0) e.Add(10011, le::I32(s.bIMResetInitRowHeight));
    if (s.bIMResetInitColWidth != 0) e.Add(10012, le::I32(s.bIMResetInitColWidth));
    if (s.nReserved1 != -1) e.Add(10013, le::I32(s.nReserved1));
    // The int16 goes out as its 16-bit pattern and is read back with `ReadI16`, so a value such as
    // -2 round-trips. Only -1, the fresh value, is left out.
    if (s.nReserved2 != -1) e.Add(10014, le::U16(static_cast<uint16_t>(s.nReserved2)));
    if (!s.strReserved.empty()) e.Add(10015, le::Text(s.strReserved));
    // Tags the reader did not recognise, kept in `s.unknown`, are added back after the known ones.
    e.Restore(s.unknown);
    return e;
}

}  // namespace

uint32_t GetDefaultSettingSize(const DefaultSetting& setting) {
    // Uses the same `Entries` list as `WriteDefaultSetting`, so the reported size matches the
    // written size for an unchanged setting.
    return TaggedSize(0, Entries(setting));
}

void WriteDefaultSetting(DocumentArchive& ar, const DefaultSetting& setting) {
    const EntryList entries = Entries(setting);
    // The size prefix is computed from the entry list before the entries are emitted. The end tag
    // follows them.
    ar.WriteU32(TaggedSize(0, entries));
    entries.Write(ar);
    ar.WriteU32(kDefaultSettingEndTag);
}

uint32_t ReadDefaultSetting(DocumentArchive& ar, DefaultSetting& s) {
    const uint32_t size = ar.ReadU32();
    ReadTaggedEntries(ar, size, 0, kDefaultSettingEndTag, s.unknown,
                      [&](uint32_t tag, uint32_t len) {
                          // An empty tag in the known range is accepted without reading, and its
                          // member keeps its current value. An empty tag outside the range is left
                          // to the unknown handling.
                          if (len == 0) return tag >= 10001 && tag <= 10015;
                          auto i32 = [&](int32_t& field) {
                              // The member is assigned only when `TagHasValue` accepts the length
                              // for a 4-byte value. Otherwise the value from before the read
                              // stays.
                              if (TagHasValue(len, 4)) field = ar.ReadI32();
                              return true;
                          };
                          switch (tag) {
                              case 10001:
                                  if (TagHasValue(len, 2)) s.nBorderFlags = ar.ReadU16();
                                  return true;
                              case 10002:
                              case 10003:
                              case 10004:
                              case 10005: {
                                  // A border needs all 12 bytes, and anything shorter fails the
                                  // whole read. A longer entry is read for its first 12 bytes and
                                  // the rest is skipped; for example, len 16 reads 12 and skips 4.
                                  if (len < 12)
                                      throw ArchiveFailure("tag length does not fit its field");
                                  CellBorder& b = s.arCellBorder[tag - 10002];
                                  b.crLineColor = ar.ReadI32();
                                  b.nLineStyle = ar.ReadI32();
                                  b.nLineWidth = ar.ReadI32();
                                  ar.Skip(len - 12);
                                  return true;
                              }
                              case 10006:
                                  return i32(s.nRowHeight);
                              case 10007:
                                  return i32(s.nColWidth);
                              case 10008:
                                  return i32(s.crCellBgColor);
                              case 10009:
                                  return i32(s.crTextColor);
                              case 10011:
                                  return i32(s.bIMResetInitRowHeight);
                              case 10012:
                                  return i32(s.bIMResetInitColWidth);
                              case 10013:
                                  return i32(s.nReserved1);
                              case 10014:
                                  if (TagHasValue(len, 2)) s.nReserved2 = ar.ReadI16();
                                  return true;
                              case 10010:
                                  s.strFontXml = ReadTagText(ar, len);
                                  return true;
                              case 10015:
                                  s.strReserved = ReadTagText(ar, len);
                                  return true;
                              default:
                                  // Returning false marks the tag as not handled here.
                                  return false;
                          }
                      });
    return size;
}

void SerializeDefaultSetting(DocumentArchive& ar, DefaultSetting& setting) {
    if (ar.IsStoring())
        WriteDefaultSetting(ar, setting);
    else
        ReadDefaultSetting(ar, setting);
}

}  // namespace tabledoc
