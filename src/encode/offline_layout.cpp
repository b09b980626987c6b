/*
 * Encodes and decodes the fixed byte layouts of the offline data file: little-endian integer
 * helpers, the screen header derived from a settings block, program descriptors, page headers,
 * clock block tables and window descriptors. It also builds the column-bound and row-mask lists
 * that go into a window descriptor. Each writer puts every field at a fixed offset into a zeroed
 * sector or a caller's span, and each reader mirrors those offsets. For older cards with a fold,
 * FoldGroupOf and FoldBase turn screen columns into folded positions, which both ColumnBounds and
 * RowMaskBytes use.
 */
#include "encode/offline_layout.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "encode/plane_layout.h"

namespace encode {

void PutU16(std::span<uint8_t> bytes, std::size_t at, uint16_t value) {
    // Low byte first; the caller must leave room for byte at + 1.
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(std::span<uint8_t> bytes, std::size_t at, uint32_t value) {
    // Little-endian, so 0x12345678 becomes 78 56 34 12 from at onward.
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t GetU16(std::span<const uint8_t> bytes, std::size_t at) {
    // The bytes promote to int before the shift, so the high byte is kept.
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

uint32_t GetU32(std::span<const uint8_t> bytes, std::size_t at) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= uint32_t{bytes[at + i]} << (8 * i);
    return v;
}

HeaderBytes ScreenHeaderFromSettings(std::span<const uint8_t, kSectorSize> settingsBlock) {
    HeaderBytes header{};
    // The settings block fills the first sector; the second sector stays zero from the
    // value-initialised array.
    std::copy(settingsBlock.begin(), settingsBlock.end(), header.begin());
    // Clears an inclusive range, so clear(12, 15) zeroes four bytes.
    auto clear = [&](std::size_t from, std::size_t to) {
        std::fill(header.begin() + static_cast<long>(from),
                  header.begin() + static_cast<long>(to) + 1, 0);
    };
    clear(12, 15);    // program count: patched when the build is done
    clear(20, 23);    // first free card sector: patched likewise
    clear(25, 81);    // clock block table of the arbitrary-partition files
    clear(83, 86);    // storage size belongs to the card
    clear(143, 507);  // gateway and DNS are not part of the file
    return header;
}

void CopyHeaderRuntimeBytes(std::span<const uint8_t, kSectorSize> settingsBlock,
                            std::span<uint8_t> headerSector) {
    headerSector[24] = settingsBlock[24];
    // Copies 82-115 and only then zeroes 83-86; swapping these two steps would carry the settings
    // block's storage size into the file.
    std::copy(settingsBlock.begin() + 82, settingsBlock.begin() + 116, headerSector.begin() + 82);
    std::fill(headerSector.begin() + 83, headerSector.begin() + 87, 0);
}

void WriteProgramDescriptor(const ProgramDescriptor& d, std::span<uint8_t> at) {
    // Offsets: 0-1 play seconds, 2-5 first card sector, 6-9 sector count, 10-25 four window card
    // sectors, 26-40 fifteen tail bytes, 41 bytes in all.
    PutU16(at, 0, d.playSeconds);
    PutU32(at, 2, d.firstCardSector);
    PutU32(at, 6, d.sectorCount);
    for (std::size_t i = 0; i < 4; ++i) PutU32(at, 10 + 4 * i, d.windowCardSectors[i]);
    const uint8_t tail[] = {d.borderStyle, d.borderSpeed,
                            d.clearFirst,  d.timed,
                            d.byDate,      d.year,
                            d.month,       d.day,
                            d.byWeekday,   static_cast<uint8_t>(d.weekday == 7 ? 0 : d.weekday),
                            d.byTime,      d.startHour,
                            d.startMinute, d.endHour,
                            d.endMinute};
    std::copy(std::begin(tail), std::end(tail), at.begin() + 26);
}

ProgramDescriptor ReadProgramDescriptor(std::span<const uint8_t> at) {
    ProgramDescriptor d;
    d.playSeconds = GetU16(at, 0);
    d.firstCardSector = GetU32(at, 2);
    d.sectorCount = GetU32(at, 6);
    for (std::size_t i = 0; i < 4; ++i) d.windowCardSectors[i] = GetU32(at, 10 + 4 * i);
    uint8_t* tail[] = {&d.borderStyle, &d.borderSpeed, &d.clearFirst,  &d.timed,     &d.byDate,
                       &d.year,        &d.month,       &d.day,         &d.byWeekday, &d.weekday,
                       &d.byTime,      &d.startHour,   &d.startMinute, &d.endHour,   &d.endMinute};
    // The tail is read back raw, so a Sunday written as 0 reads as 0, not 7.
    for (std::size_t i = 0; i < std::size(tail); ++i) *tail[i] = at[26 + i];
    return d;
}

Sector PageHeaderSector(const PageHeader& h) {
    Sector s{};
    s[0] = h.background;
    // Byte 1 is always 1; stay seconds take bytes 4-7 and tail width bytes 8-9.
    s[1] = 1;
    s[2] = h.effect;
    s[3] = h.speed;
    PutU32(s, 4, static_cast<uint32_t>(h.staySeconds));
    PutU16(s, 8, h.tailWidth);
    return s;
}

ClockBlockTable MakeClockBlockTable(uint32_t firstCardSector,
                                    const std::array<int32_t, 12>& blockSectors,
                                    const std::array<uint8_t, 9>& flags) {
    ClockBlockTable t;
    t.flags = flags;
    uint32_t start = firstCardSector;
    for (std::size_t k = 0; k < 12; ++k) {
        t.starts[k] = start;
        // Running sum in which a negative count adds nothing: first 5000 with counts 3, -1, 2
        // gives starts 5000, 5003, 5003, 5005.
        start += static_cast<uint32_t>(std::max(blockSectors[k], 0));
    }
    return t;
}

void WriteClockBlockTable(const ClockBlockTable& t, std::span<uint8_t> at) {
    for (std::size_t k = 0; k < 12; ++k) PutU32(at, 4 * k, t.starts[k]);
    // 48 bytes of starts, then the nine flags at 48-56, which makes the 57 bytes of
    // kClockBlockTableBytes.
    std::copy(t.flags.begin(), t.flags.end(), at.begin() + 48);
}

ClockBlockTable ReadClockBlockTable(std::span<const uint8_t> at) {
    ClockBlockTable t;
    for (std::size_t k = 0; k < 12; ++k) t.starts[k] = GetU32(at, 4 * k);
    std::copy_n(at.begin() + 48, 9, t.flags.begin());
    return t;
}

Sector WindowDescriptorSector(const WindowDescriptor& d) {
    Sector s{};
    // Words past 30 and masks past 16 are dropped, so they stay within bytes 2-61 and 62-77 and
    // never reach the kind byte at 78.
    s[0] = 0x55;
    s[1] = 0xAA;
    const std::size_t words = std::min<std::size_t>(d.columnBounds.size(), 30);
    for (std::size_t i = 0; i < words; ++i) PutU16(s, 2 + 2 * i, d.columnBounds[i]);
    const std::size_t masks = std::min<std::size_t>(d.rowMasks.size(), 16);
    std::copy_n(d.rowMasks.begin(), masks, s.begin() + 62);
    s[78] = d.kind;
    // A clock window's bytes 87-143 hold its clock block table instead, which
    // the finished build patches in; until then they are 0.
    if (d.kind == static_cast<uint8_t>(WindowKindByte::Clock)) return s;
    // Bytes 79-86 stay zero here for PatchWindowCounts to fill later; byte 88 is left zero.
    s[87] = d.height;
    PutU16(s, 89, d.width);
    if (d.kind == static_cast<uint8_t>(WindowKindByte::DynamicData)) {
        PutU32(s, 91, d.stripWidth);
        PutU16(s, 95, d.digitWidth);
    }
    return s;
}

namespace {

struct FoldGroup {
    int columns;  // g
    int rows;     // r
};

// g and r of a fold text; none for 直行 and texts outside the list.
std::optional<FoldGroup> FoldGroupOf(const std::string& fold) {
    const auto terms = FoldTermsOf(fold);
    if (!terms || terms->folds == 0) return std::nullopt;
    // A fold count of n gives n + 1 rows per group, and a count of zero is treated as no fold.
    return FoldGroup{terms->columnGroup, terms->folds + 1};
}

int FoldBase(const FoldGroup& f, int column) {
    // Gives a column's position once each group of g columns is spread over r rows: with g 8 and r
    // 2, column 19 lies in group 2, so 2 * 16 + 3 = 35.
    return (column / f.columns) * f.columns * f.rows + column % f.columns;
}

// Scan rows that carry a mask byte on the older cards (R), 0 for none.
int OlderMaskRows(const std::string& scan, const std::optional<FoldGroup>& fold) {
    const int rows = ScanRowsOf(scan).value_or(0);
    if (!fold) return rows == 1 ? 0 : rows;  // 直行: 静态 has none
    switch (fold->rows) {
        case 2:
            // Two-row folds accept 8, 4 or 2 scan rows, four-row folds 4 or 2, and other folds
            // only 1; any other scan gives no mask.
            return (rows == 8 || rows == 4 || rows == 2) ? rows : 0;
        case 4:
            return (rows == 4 || rows == 2) ? rows : 0;
        default:
            return rows == 1 ? 1 : 0;
    }
}

}  // namespace

std::vector<uint16_t> ColumnBounds(bool olderModel, const std::string& fold, int x, int w, int y) {
    if (!olderModel)
        return {static_cast<uint16_t>(x), static_cast<uint16_t>(x + w), static_cast<uint16_t>(y)};
    const auto group = FoldGroupOf(fold);
    if (!group) return {static_cast<uint16_t>(x), static_cast<uint16_t>(x + w)};
    const int g = group->columns;
    const int r = group->rows;
    // e is the window's last column, so the end bounds come from it rather than from x + w.
    const int e = x + w - 1;
    const int bx = FoldBase(*group, x);
    const int be = FoldBase(*group, e);
    std::vector<uint16_t> words;
    // Yields 4r - 2 words. With g 8, r 2, x 3 and w 10: e is 12, bx 3 and be 20, giving words 3,
    // 8, 11, then 20, 24, 28. An r of 8 yields 30 words, the most the descriptor holds.
    for (int k = 0; k < r; ++k) {
        words.push_back(static_cast<uint16_t>(bx + k * g));                               // s_k
        if (k + 1 < r) words.push_back(static_cast<uint16_t>(bx - x % g + (k + 1) * g));  // t_k
    }
    for (int k = 0; k < r; ++k) {
        if (k > 0) words.push_back(static_cast<uint16_t>(be - e % g + k * g));  // f_k
        words.push_back(static_cast<uint16_t>(be + k * g));                     // l_k
    }
    return words;
}

std::vector<uint8_t> RowMaskBytes(bool olderModel, const std::string& scan, const std::string& fold,
                                  int bandHeight, int x, const PagePlanes& maskPlanes) {
    const auto w = static_cast<std::size_t>(maskPlanes.stride);
    auto planeByte = [&](std::size_t at) -> uint8_t {
        // Offsets past the plane read as 0, so a band taller than the picture is padded with
        // zeros.
        return at < maskPlanes.size ? maskPlanes.red[at] : uint8_t{0};
    };
    std::vector<uint8_t> masks;
    const auto column = static_cast<std::size_t>(x);
    if (!olderModel) {
        // One byte per row at byte column x, for at most 16 rows, the descriptor's limit.
        for (int i = 0; i < std::min(bandHeight, 16); ++i)
            masks.push_back(planeByte(static_cast<std::size_t>(i) * w + column));
        return masks;
    }
    const auto group = FoldGroupOf(fold);
    const int rows = OlderMaskRows(scan, group);
    if (!group) {
        for (int i = 0; i < rows; ++i)
            masks.push_back(planeByte(static_cast<std::size_t>(i) * w + column));
        return masks;
    }
    const auto g = static_cast<std::size_t>(group->columns);
    const auto r = static_cast<std::size_t>(group->rows);
    const auto s0 = static_cast<std::size_t>(FoldBase(*group, x));
    // Takes rows times r bytes, reading row b * r at folded columns s0 + k * g; two-row folds on
    // an 8-row scan give 16, the descriptor's limit.
    for (std::size_t b = 0; b < static_cast<std::size_t>(rows); ++b)
        for (std::size_t k = 0; k < r; ++k) masks.push_back(planeByte(b * r * w + s0 + k * g));
    return masks;
}

}  // namespace encode
