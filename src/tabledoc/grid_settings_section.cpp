/*
 * Writes and reads the grid settings section of a table document. WriteSection and ReadSection
 * walk the same field order, with twelve slices of a password field placed between fields at fixed
 * points, and GetGridSettingsSize gives the byte size of the section's content. While reading, k
 * adds up the bytes each field accounts for, and the end skips whatever the stored size covers
 * beyond k, so that the next section starts at its place. Fields after the sort types are read
 * only when the header's format version is above "03.41" or "03.51"; the writer writes them
 * always.
 */
#include "tabledoc/grid_settings_section.h"

#include <cstring>
#include <limits>

#include "tabledoc/archive.h"
#include "tabledoc/grid_members.h"
#include "tabledoc/cell_record.h"
#include "tabledoc/default_setting_record.h"
#include "tabledoc/grid_lists.h"
#include "tabledoc/host_profile.h"
#include "tabledoc/password_check.h"

namespace tabledoc {

namespace {

// Row and column as 4 bytes each, then 32 bytes of id.
constexpr uint32_t kCellIdEntrySize = 40;

class PasswordSlices {
  public:
    explicit PasswordSlices(PasswordField field = {}) : field_(field) {}
    // Slices are numbered 1 to 12 and map to kPasswordSlices[slice - 1].
    void Write(DocumentArchive& ar, int slice) const {
        const PasswordSlice p = kPasswordSlices[static_cast<size_t>(slice - 1)];
        ar.WriteBytes(std::string_view(field_.data() + p.offset, p.length));
    }
    // A raw block: at the end of the document it takes what is there.
    uint32_t Read(DocumentArchive& ar, int slice) {
        const PasswordSlice p = kPasswordSlices[static_cast<size_t>(slice - 1)];
        ar.ReadRawBlock(field_.data() + p.offset, p.length);
        return p.length;
    }
    const PasswordField& Field() const { return field_; }

  private:
    PasswordField field_;
};

// A count above the grid's limit is refused as it is read: a document of a
// few bytes would otherwise give the grid a thousand million rows, each of
// which takes a size as soon as the table is edited or drawn.
int32_t ReadCount(DocumentArchive& ar, int32_t limit = std::numeric_limits<int32_t>::max()) {
    // With the default limit only a negative count is refused.
    const int32_t count = ar.ReadI32();
    if (count < 0) throw ArchiveFailure("negative count");
    if (count > limit) throw DocumentTooLarge("count above the grid's limit");
    return count;
}

void WriteByteCount(DocumentArchive& ar, const std::vector<int32_t>& values) {
    // Four bytes per value: 51 column widths give 204.
    ar.WriteU32(static_cast<uint32_t>(values.size() * 4));
}

// Reads one value per row or column when the byte count holds them, and
// passes over whatever else the byte count covers.
std::vector<int32_t> ReadValues(DocumentArchive& ar, uint32_t byteCount, int32_t count) {
    std::vector<int32_t> values;
    // Widened to 64 bits so that count * 4 cannot overflow.
    const uint64_t needed = static_cast<uint64_t>(count) * 4;
    // Checked before any read or skip, so a byte count past the end fails at once.
    if (byteCount > ar.Remaining()) throw ArchiveFailure("byte count beyond the document");
    // Example: count 51 with 208 bytes reads 51 values and skips 4; with 200 bytes nothing is
    // read, the list comes back empty, and the grid structure code refits it to the count before
    // any edit.
    if (byteCount >= needed) {
        values.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) values.push_back(ar.ReadI32());
        ar.Skip(byteCount - needed);
    } else {
        ar.Skip(byteCount);
    }
    return values;
}

void WriteCellIds(DocumentArchive& ar, const std::vector<CellIdEntry>& ids) {
    ar.WriteU32(static_cast<uint32_t>(ids.size()) * kCellIdEntrySize);
    ar.WriteU32(kCellIdEntrySize);
    for (const CellIdEntry& e : ids) {
        ar.WriteI32(e.row);
        ar.WriteI32(e.column);
        // Cut to 31 bytes and padded with NUL to 32, so each entry is exactly 40 bytes and each id
        // ends in at least one NUL: "A1" is written as 2 bytes and 30 NULs.
        std::string text = e.id.substr(0, 31);
        text.resize(32, '\0');
        ar.WriteBytes(text);
    }
}

// The entry size comes from the document; each entry is read through its own archive, so bytes
// beyond 40 are dropped and an entry of 8 to 39 bytes gives a shorter id. Example: 85 bytes with
// entry size 40 give 2 entries, then 5 bytes are skipped.
void ReadCellIds(DocumentArchive& ar, std::vector<CellIdEntry>& ids, uint32_t byteCount,
                 uint32_t entrySize) {
    // Returns before clearing, so a zero byte count leaves the ids the grid already held.
    if (byteCount == 0) return;
    if (entrySize < 8) throw ArchiveFailure("cell id entry too small");
    if (byteCount > ar.Remaining()) throw ArchiveFailure("byte count beyond the document");
    ids.clear();
    for (uint32_t i = 0; i < byteCount / entrySize; ++i) {
        const std::string bytes = ar.ReadBytes(entrySize);
        DocumentArchive entry = DocumentArchive::ForLoading(bytes);
        CellIdEntry e;
        e.row = entry.ReadI32();
        e.column = entry.ReadI32();
        // No id beyond its 32 bytes, at most 31 before the NUL.
        std::string id = entry.ReadBytes(std::min<size_t>(entry.Remaining(), 32));
        const size_t nul = id.find('\0');
        id.resize(std::min<size_t>(nul == std::string::npos ? id.size() : nul, 31));
        e.id = std::move(id);
        ids.push_back(std::move(e));
    }
    ar.Skip(byteCount % entrySize);
}

// Writes every field in the order ReadSection reads it; each default cell's size goes just before
// its record, and slices 8 and 10 come between a size and its record, as the reader expects.
int16_t WriteSection(DocumentArchive& ar, const GridModel& g, const std::string& password) {
    const PasswordSlices slices(MakePasswordField(password));
    ar.WriteI32(g.reservedA);
    slices.Write(ar, 1);
    slices.Write(ar, 2);
    ar.WriteI32(g.reservedB);
    slices.Write(ar, 3);
    ar.WriteI32(g.rowCount);
    ar.WriteI32(g.columnCount);
    ar.WriteI32(g.fixedRowCount);
    ar.WriteI32(g.fixedColumnCount);
    WriteByteCount(ar, g.columnWidths);
    for (int32_t v : g.columnWidths) ar.WriteI32(v);
    slices.Write(ar, 4);
    WriteByteCount(ar, g.rowHeights);
    slices.Write(ar, 5);
    for (int32_t v : g.rowHeights) ar.WriteI32(v);
    WriteCellIds(ar, g.cellIds);
    slices.Write(ar, 6);
    for (int32_t v : g.frontOptions) ar.WriteI32(v);
    auto writeDefault = [&](int index) {
        WriteDefaultCell(ar, g.defaultCells[static_cast<size_t>(index)],
                         g.DefaultCellReference(index));
    };
    auto defaultSize = [&](int index) {
        return GetDefaultCellRecordSize(g.defaultCells[static_cast<size_t>(index)],
                                        g.DefaultCellReference(index));
    };
    ar.WriteU32(defaultSize(0));
    writeDefault(0);
    slices.Write(ar, 7);
    ar.WriteU32(defaultSize(1));
    slices.Write(ar, 8);
    writeDefault(1);
    slices.Write(ar, 9);
    ar.WriteU32(defaultSize(2));
    slices.Write(ar, 10);
    writeDefault(2);
    ar.WriteU32(defaultSize(3));
    slices.Write(ar, 11);
    writeDefault(3);
    slices.Write(ar, 12);
    WriteTreeColumns(ar, g.treeColumns);
    for (int32_t v : g.options) ar.WriteI32(v);
    // Eight bytes per entry: column and type.
    ar.WriteU32(static_cast<uint32_t>(g.sortTypes.size() * 8));
    for (const SortTypeEntry& e : g.sortTypes) {
        ar.WriteI32(e.column);
        ar.WriteI32(e.type);
    }
    ar.WriteU16(g.rowSetRefFlags);
    ar.WriteU16(g.columnSetRefFlags);
    ar.WriteU16(g.reserved16);
    WriteRecordList(ar, g.dataBindings, kDataBindingEndTag);
    WriteRecordList(ar, g.connections, kConnectionEndTag);
    const uint32_t settingSize = GetDefaultSettingSize(g.defaultSetting);
    ar.WriteU32(settingSize);
    // A zero size means no record follows; the reader skips the record on zero as well.
    if (settingSize != 0) WriteDefaultSetting(ar, g.defaultSetting);
    WriteUserFunctions(ar, g.userFunctions);
    WriteUserConstants(ar, g.userConstants);
    return 1;
}

// A stored size of 0 returns 1 with the grid untouched.
int16_t ReadSection(DocumentArchive& ar, GridModel& g, const std::string& password) {
    const uint32_t size = ar.ReadU32();
    if (size == 0) return 1;
    PasswordSlices slices;
    uint64_t k = 0;
    g.reservedA = ar.ReadI32();
    k += 4 + slices.Read(ar, 1) + slices.Read(ar, 2);
    g.reservedB = ar.ReadI32();
    k += 4 + slices.Read(ar, 3);
    g.rowCount = ReadCount(ar, kMaxGridRows);
    g.columnCount = ReadCount(ar, kMaxGridColumns);
    g.fixedRowCount = ReadCount(ar, kMaxGridRows);
    g.fixedColumnCount = ReadCount(ar, kMaxGridColumns);
    k += 16;
    const uint32_t widthBytes = ar.ReadU32();
    k += 4;
    g.columnWidths = ReadValues(ar, widthBytes, g.columnCount);
    k += widthBytes;
    k += slices.Read(ar, 4);
    const uint32_t heightBytes = ar.ReadU32();
    k += 4 + slices.Read(ar, 5);
    g.rowHeights = ReadValues(ar, heightBytes, g.rowCount);
    k += heightBytes;
    const uint32_t idBytes = ar.ReadU32();
    const uint32_t idEntrySize = ar.ReadU32();
    k += 8;
    ReadCellIds(ar, g.cellIds, idBytes, idEntrySize);
    k += idBytes;
    k += slices.Read(ar, 6);
    for (int32_t& v : g.frontOptions) v = ar.ReadI32();
    g.frontOptions[5] = 1;  // drawing is always allowed after an open
    k += 36;

    // Each default cell is read over a new grid's, so that a value its record
    // leaves out means the same whichever table the grid held before.
    for (size_t i = 0; i < g.defaultCells.size(); ++i)
        g.defaultCells[i] = NewDefaultCell(i != kNormalDefault);
    // Records 0 and 1 are read whatever their stored size; records 2 and 3 only when their size is
    // above 0, so a zero size leaves the fresh default cell. k adds the stored size, not the bytes
    // read.
    const uint32_t d1 = ar.ReadU32();
    ReadDefaultCell(ar, g.defaultCells[0], nullptr);
    k += 4 + d1 + slices.Read(ar, 7);
    const uint32_t d2 = ar.ReadU32();
    k += 4 + slices.Read(ar, 8);
    ReadDefaultCell(ar, g.defaultCells[1], nullptr);
    k += d2 + slices.Read(ar, 9);
    const uint32_t d3 = ar.ReadU32();
    k += 4 + slices.Read(ar, 10);
    if (d3 > 0) ReadDefaultCell(ar, g.defaultCells[2], nullptr);
    k += d3;
    const uint32_t d4 = ar.ReadU32();
    k += 4 + slices.Read(ar, 11);
    if (d4 > 0) ReadDefaultCell(ar, g.defaultCells[3], nullptr);
    k += d4 + slices.Read(ar, 12);

    // On a mismatch the counts, sizes, ids and default cells read so far stay in g.
    if (!PasswordFieldMatches(slices.Field(), password)) return -2;

    ReadTreeColumns(ar, g.treeColumns);
    k += 4;
    for (int32_t& v : g.options) v = ar.ReadI32();
    // Values with any bit above 0x00FFFFFF are replaced with the host's window colours: -1, read
    // as 0xFFFFFFFF, becomes kWindowColor in entry 26.
    if (static_cast<uint32_t>(g.options[26]) > 0x00FFFFFF)
        g.options[26] = static_cast<int32_t>(host::kWindowColor);
    if (static_cast<uint32_t>(g.options[27]) > 0x00FFFFFF)
        g.options[27] = static_cast<int32_t>(host::kWindowTextColor);
    // 35 options of 4 bytes each.
    k += 140;
    g.sortTypes.clear();
    const uint32_t sortBytes = ar.ReadU32();
    if (sortBytes > ar.Remaining()) throw ArchiveFailure("byte count beyond the document");
    // Whole 8-byte entries are read and the remainder of the byte count is skipped.
    for (uint32_t i = 0; i < sortBytes / 8; ++i) {
        SortTypeEntry e;
        e.column = ar.ReadI32();
        e.type = ar.ReadI32();
        g.sortTypes.push_back(e);
    }
    ar.Skip(sortBytes % 8);
    k += 4 + sortBytes;

    const std::string version = g.header.Version();
    // For versions at or below "03.41" these fields keep what g already held.
    if (IsFormatVersionAbove(version, "03.41")) {
        g.rowSetRefFlags = ar.ReadU16();
        g.columnSetRefFlags = ar.ReadU16();
        g.reserved16 = ar.ReadU16();
        k += 6;
        // A count of 0 leaves the list as it was; otherwise the list's reader gives the bytes k
        // adds.
        if (ReadCount(ar) != 0) k += ReadRecordList(ar, g.dataBindings, kDataBindingEndTag);
        k += 4;
        if (ReadCount(ar) != 0) k += ReadRecordList(ar, g.connections, kConnectionEndTag);
        k += 4;
        const uint32_t settingSize = ar.ReadU32();
        k += 4;
        if (settingSize != 0) {
            // A record whose own size runs past its end tag is passed to its
            // end, so that what follows it is read from its place.
            const size_t start = ar.Position();
            const uint32_t ownSize = ReadDefaultSetting(ar, g.defaultSetting);
            const size_t consumed = ar.Position() - start;
            if (ownSize > consumed) ar.Skip(ownSize - consumed);
            k += settingSize;
        }
    }
    // Read only when the format version is above "03.51".
    if (IsFormatVersionAbove(version, "03.51")) {
        ReadUserFunctions(ar, g.userFunctions);
        ReadUserConstants(ar, g.userConstants);
    }
    // When k reaches or passes the stored size nothing is skipped.
    if (size > k) ar.Skip(size - k);
    return 1;
}

}  // namespace

uint32_t GetGridSettingsSize(const GridModel& g) {
    // The fixed part is 322 bytes; to it come 4 per width and height, 40 per cell id, 8 per sort
    // type and the sizes of the default cells, record lists and default setting. A new grid's 51
    // widths and 101 heights add 608.
    uint64_t size = 322;
    size += 4 * (g.columnWidths.size() + g.rowHeights.size());
    size += kCellIdEntrySize * g.cellIds.size();
    for (int i = 0; i < 4; ++i)
        size += GetDefaultCellRecordSize(g.defaultCells[static_cast<size_t>(i)],
                                         g.DefaultCellReference(i));
    size += 8 * g.sortTypes.size();
    size += GetRecordListSize(g.dataBindings);
    size += GetRecordListSize(g.connections);
    size += GetDefaultSettingSize(g.defaultSetting);
    return static_cast<uint32_t>(size);
}

int16_t SerializeGridSettings(DocumentArchive& ar, GridModel& grid, const std::string& password) {
    // Writing always gives 1; reading gives 1, or -2 on a password mismatch.
    return ar.IsStoring() ? WriteSection(ar, grid, password) : ReadSection(ar, grid, password);
}

}  // namespace tabledoc
