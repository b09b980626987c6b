/*
 * Writes and reads the cell section: a run of entries, each a kind, row and column followed by
 * that kind's record, ended by kCellSectionEnd. A known class kind is a chain of tagged layers
 * wrapped around a CellRecord, or directly around a CellBaseRecord for button and tree cells. Each
 * layer has its own end tag and keeps only the entries read into it. Formula cells use their own
 * record, and a cell of an unknown kind keeps its record bytes as read. Reading rejects entries
 * outside the grid or out of order, and records merge origins and formula cells on the grid.
 */
#include "tabledoc/cell_section.h"

#include <array>
#include <vector>

#include "tabledoc/archive.h"
#include "tabledoc/cell_base_record.h"
#include "tabledoc/cell_record.h"
#include "tabledoc/formula_record.h"

namespace tabledoc {

namespace {

// A name's index in this array is the kind CellKindFromClassName returns for it.
constexpr std::array<std::string_view, 12> kClassNames{
    "CGridCell",         "CGridCellCombo",   "CGridCellCheck",     "CGridCellCheckCombo",
    "CGridCellDateTime", "CGridCellNumeric", "CGridBtnCell",       "CGridTreeCell",
    "CGridCellRadioBox", "CGridURLCell",     "CGridCellSuperEdit", "CGridCellFormula"};

bool KnownKind(int32_t kind) {
    // Negative kinds and kinds past kFormulaCell are unknown; their records are kept as raw bytes.
    return kind >= 0 && kind <= kFormulaCell;
}

// The end tags of a class's own levels, innermost first.
std::vector<uint32_t> ClassLevels(int32_t kind) {
    // Innermost first means layers[0] wraps the base record: a check-combo cell is 3300 around its
    // CellRecord, then 3200 around that. Kinds with no case get no layers.
    switch (kind) {
        case kComboCell:
            return {3300};
        case kCheckCell:
            return {3100};
        case kCheckComboCell:
            return {3300, 3200};
        case kDateTimeCell:
            return {3400};
        case kNumericCell:
            return {3500};
        case kButtonCell:
            return {3900};
        case kTreeCell:
            return {4000, 4100};
        case kUrlCell:
            return {3800};
        case kSuperEditCell:
            return {3700};
        default:
            return {};
    }
}

bool NestsBaseDirectly(int32_t kind) {
    return kind == kButtonCell || kind == kTreeCell;
}

// A class record of `depth` levels: level 0 is the CellRecord (or, for the
// classes built on the base class, the CellBaseRecord).
uint32_t ClassRecordSize(const Cell& cell, const CellDefaults& d, size_t depth) {
    // Each depth wraps the one below: a tree cell at depth 2 is the 4100 layer around the 4000
    // layer around a CellBaseRecord.
    if (depth == 0)
        return NestsBaseDirectly(cell.kind) ? GetCellBaseRecordSize(cell.base)
                                            : GetCellRecordSize(cell.base, cell.plain, d);
    EntryList entries;
    entries.Restore(cell.layers[depth - 1].entries);
    return TaggedSize(ClassRecordSize(cell, d, depth - 1), entries);
}

// Gives the size written (ClassRecordSize of the same depth).
uint32_t WriteClassRecord(DocumentArchive& ar, const Cell& cell, const CellDefaults& d,
                          size_t depth) {
    if (depth == 0)
        return NestsBaseDirectly(cell.kind) ? WriteCellBase(ar, cell.base)
                                            : WriteCellRecord(ar, cell.base, cell.plain, d);
    EntryList entries;
    entries.Restore(cell.layers[depth - 1].entries);
    // The nested writer writes the level below inside this one and returns its size.
    return WriteTaggedRecord(ar, entries, cell.layers[depth - 1].endTag,
                             [&] { return WriteClassRecord(ar, cell, d, depth - 1); });
}

void ReadClassRecord(DocumentArchive& ar, Cell& cell, const MergeOriginSink& mergeOrigin,
                     size_t depth, uint64_t* runningCount) {
    if (depth == 0) {
        if (NestsBaseDirectly(cell.kind))
            ReadCellBase(ar, cell.base, runningCount, mergeOrigin);
        else
            ReadCellRecord(ar, cell.base, cell.plain, runningCount, mergeOrigin);
        return;
    }
    ClassLayer& layer = cell.layers[depth - 1];
    const uint32_t size = ar.ReadU32();
    // Same shape as the other tagged readers; the count starts at 4 for this record's size field.
    if (runningCount) *runningCount += size;
    uint64_t count = 4;
    ReadClassRecord(ar, cell, mergeOrigin, depth - 1, &count);
    if (size <= 8) {
        ar.ReadU32();  // the end tag
        return;
    }
    ReadTaggedEntries(ar, size, count, layer.endTag, layer.entries,
                      [](uint32_t, uint32_t) { return false; });
}

void PrepareLayers(Cell& cell) {
    // Clearing first leaves exactly one empty layer per level, even for a cell that had others.
    cell.layers.clear();
    for (uint32_t endTag : ClassLevels(cell.kind)) cell.layers.push_back(ClassLayer{endTag, {}});
}

// A cell whose kind was set without its levels gets empty ones.
Cell WithLevels(const Cell& cell) {
    // Existing layers keep their entries by index; extra layers are dropped and missing ones come
    // in empty.
    Cell copy = cell;
    std::vector<ClassLayer> levels;
    const std::vector<uint32_t> tags = ClassLevels(cell.kind);
    for (size_t i = 0; i < tags.size(); ++i)
        levels.push_back(ClassLayer{
            tags[i], i < cell.layers.size() ? cell.layers[i].entries : std::vector<UnknownTag>{}});
    copy.layers = std::move(levels);
    return copy;
}

bool LevelsMatch(const Cell& cell) {
    return cell.layers.size() == ClassLevels(cell.kind).size();
}

// Gives the record's size (GetCellRecordSizeFor the cell).
uint32_t WriteRecord(DocumentArchive& ar, const Cell& cell, const CellDefaults& d) {
    // A known kind whose layers do not fit it is written through a copy that has the right levels,
    // so a kind set without them still gives a readable record.
    if (KnownKind(cell.kind) && !LevelsMatch(cell)) return WriteRecord(ar, WithLevels(cell), d);
    if (cell.kind == kFormulaCell) return WriteFormulaCellRecord(ar, cell, d);
    if (KnownKind(cell.kind)) return WriteClassRecord(ar, cell, d, cell.layers.size());
    // The kept bytes are count, record and trailing value; with none kept, eight zero bytes give
    // count 0 and a zero value.
    if (cell.passedOver.empty())
        ar.WriteBytes(std::string(8, '\0'));  // an empty record passed over: count 0, one value
    else
        ar.WriteBytes(cell.passedOver);
    return static_cast<uint32_t>(cell.passedOver.size());
}

void ReadEntry(DocumentArchive& ar, GridModel& grid, int32_t kind, int32_t row, int32_t column) {
    Cell cell;
    const auto origin = [&grid](int32_t r, int32_t c) { grid.mergeOrigins.emplace_back(r, c); };
    // A radio-box cell is read as a plain cell, so it gets no layers.
    if (kind == kRadioBoxCell) kind = kPlainCell;  // no class of that name: the plain cell reads it
    cell.kind = kind;
    if (kind == kFormulaCell) {
        ReadFormulaCellRecord(ar, cell, origin);
        // Each formula cell's position is listed on the grid as it is read.
        grid.formulaCells.emplace_back(row, column);
    } else if (KnownKind(kind)) {
        PrepareLayers(cell);
        // nullptr because no enclosing record counts this one's size.
        ReadClassRecord(ar, cell, origin, cell.layers.size(), nullptr);
    } else {
        // A class this grid does not know: its record is passed over by the
        // count in front of it and kept as read.
        const uint32_t n = ar.ReadU32();
        // The count is encoded again in front of the bytes, then the trailing value, so
        // WriteRecord writes back what was read.
        std::string bytes = le::U32(n) + ar.ReadBytes(n);
        bytes += le::U32(ar.ReadU32());
        cell.passedOver = std::move(bytes);
    }
    // A later entry at the same position would replace the cell, but ReadCells rejects repeats
    // first.
    grid.cells[{row, column}] = std::move(cell);
}

bool InsideGrid(const GridModel& grid, int32_t row, int32_t column) {
    return row >= 0 && column >= 0 && row < grid.rowCount && column < grid.columnCount;
}

int16_t WriteCells(DocumentArchive& ar, const GridModel& grid) {
    for (const auto& [pos, cell] : grid.cells) {
        const auto [row, column] = pos;
        // Cells outside the grid are not written, since ReadCells would reject them.
        if (!InsideGrid(grid, row, column)) continue;
        // The entry's start is kept so an empty plain cell can be taken back whole, header
        // included.
        const size_t entryStart = ar.Position();
        ar.WriteI32(cell.kind);
        ar.WriteI32(row);
        ar.WriteI32(column);
        const uint32_t size = WriteRecord(ar, cell, grid.DefaultsFor(row, column));
        // A plain cell that carries nothing has no entry.
        if (size == 0 && cell.kind == kPlainCell) ar.DropFrom(entryStart);
    }
    // The end marker goes last; 1 is the result given on success.
    ar.WriteI32(kCellSectionEnd);
    return 1;
}

int16_t ReadCells(DocumentArchive& ar, GridModel& grid) {
    grid.cells.clear();
    bool first = true;
    CellPosition previous{0, 0};
    for (;;) {
        const int32_t kind = ar.ReadI32();
        // Any kind at or above kCellSectionEnd ends the section, not only the marker itself.
        if (kind >= kCellSectionEnd) return 1;
        const int32_t row = ar.ReadI32();
        const int32_t column = ar.ReadI32();
        const CellPosition pos{row, column};
        // Entries come in rising row-major order inside the grid; one that
        // does not could never be matched to its cell.
        if (!InsideGrid(grid, row, column) || (!first && pos <= previous))
            throw ArchiveFailure("cell entry out of place");
        ReadEntry(ar, grid, kind, row, column);
        previous = pos;
        first = false;
    }
}

}  // namespace

int32_t CellKindFromClassName(std::string_view className) {
    for (size_t i = 0; i < kClassNames.size(); ++i)
        if (kClassNames[i] == className) return static_cast<int32_t>(i);
    return kOtherCell;
}

int32_t GetCellKind(const GridModel& grid, int32_t row, int32_t column) {
    // Outside the grid gives kOtherCell; a position without a stored cell is plain.
    if (!InsideGrid(grid, row, column)) return kOtherCell;
    const Cell* cell = grid.FindCell(row, column);
    return cell ? cell->kind : kPlainCell;
}

int32_t SetCellKind(GridModel& grid, int32_t row, int32_t column, int32_t kind) {
    // Radio-box kind is refused because reading turns it into a plain cell.
    if (!InsideGrid(grid, row, column) || !KnownKind(kind) || kind == kRadioBoxCell) return 0;
    Cell& cell = grid.CellAt(row, column);
    // Setting the same kind keeps the cell's layers and bytes as they are.
    if (cell.kind == kind) return 1;
    cell.kind = kind;
    // Raw bytes and layers from the old kind are discarded; the formula state survives only for a
    // formula cell.
    cell.passedOver.clear();
    PrepareLayers(cell);
    if (kind != kFormulaCell) cell.formula = FormulaState{};
    return 1;
}

uint32_t GetCellRecordSizeFor(const GridModel& grid, int32_t row, int32_t column,
                              const Cell& cell) {
    const CellDefaults d = grid.DefaultsFor(row, column);
    if (cell.kind == kFormulaCell) return GetFormulaCellRecordSize(cell, d);
    // Sizes a copy with the right levels, as WriteRecord writes it.
    if (KnownKind(cell.kind) && !LevelsMatch(cell))
        return GetCellRecordSizeFor(grid, row, column, WithLevels(cell));
    if (KnownKind(cell.kind)) return ClassRecordSize(cell, d, cell.layers.size());
    return static_cast<uint32_t>(cell.passedOver.size());
}

int16_t SerializeCells(DocumentArchive& ar, GridModel& grid) {
    // The archive's direction alone decides whether the section is written or read.
    return ar.IsStoring() ? WriteCells(ar, grid) : ReadCells(ar, grid);
}

}  // namespace tabledoc
