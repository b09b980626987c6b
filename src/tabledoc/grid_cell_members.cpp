// The members that read and set one cell's value, colours, font, format and
// borders, and the grid's default colours and border.
#include <algorithm>
#include <array>
#include <vector>

#include "tabledoc/font_text.h"
#include "tabledoc/grid_members.h"

namespace tabledoc {

namespace {

// Colours keep their low 24 bits; masking also keeps a grid default non-negative, the sign the
// getters read as set.
constexpr uint32_t kMaxColor = 0x00FFFFFF;

// One of the default cells, chosen by whether the row lies among the fixed rows and the column
// among the fixed columns.
const DefaultCell& DefaultCellOf(const GridModel& m, int32_t row, int32_t column) {
    const int index = DefaultCellIndexFor(row < m.fixedRowCount, column < m.fixedColumnCount);
    return m.defaultCells[static_cast<size_t>(index)];
}

// The cell to change, or null outside the grid.
Cell* Writable(GridModel& m, int32_t row, int32_t column) {
    return InsideGrid(m, row, column) ? &m.CellAt(row, column) : nullptr;
}

// Entry index of the first side of a mask: left, top, right, bottom.
int SideIndex(uint32_t sides) {
    // Bit 0 is left, 1 top, 2 right, 3 bottom, and the lowest set bit wins: sides 6 (top and
    // right) gives 1, and a mask without any of the four bits gives -1.
    for (int i = 0; i < 4; ++i)
        if (sides & (1u << i)) return i;
    return -1;
}

// The facing side across side i (left <-> right, top <-> bottom).
int Facing(int side) {
    return (side + 2) % 4;
}

void SetSide(CellBase& b, int side, const CellBorder& entry) {
    b.borderFlags |= 1u << side;
    b.borders[static_cast<size_t>(side)] = entry;
}

// The cells just across one side of the cell, or of its merged block.
std::vector<CellPosition> Neighbours(const GridModel& m, int32_t row, int32_t column, int side) {
    // An unmerged cell counts as a block of one. For a block of rows 2 to 3 and columns 4 to 6,
    // side 2 gives (2,7) and (3,7); positions may lie outside the grid, so callers check them.
    CellRange r = CellGetMergeRange(m, row, column);
    if (r.IsNone()) r = {row, column, row, column};
    std::vector<CellPosition> cells;
    if (side == 0 || side == 2) {
        const int32_t c = side == 0 ? r.startColumn - 1 : r.endColumn + 1;
        for (int32_t rr = r.startRow; rr <= r.endRow; ++rr) cells.emplace_back(rr, c);
    } else {
        const int32_t rr = side == 1 ? r.startRow - 1 : r.endRow + 1;
        for (int32_t c = r.startColumn; c <= r.endColumn; ++c) cells.emplace_back(rr, c);
    }
    return cells;
}

}  // namespace

std::string CellGetValue(const GridModel& m, int32_t row, int32_t column) {
    const Cell* cell = m.FindCell(row, column);
    return cell == nullptr ? std::string() : cell->plain.text;
}

void CellSetValue(GridModel& m, int32_t row, int32_t column, const std::string& value) {
    if (Cell* cell = Writable(m, row, column)) {
        // A text ends at a zero byte in the document: one typed into the
        // cell is dropped, as the rest of the text would be.
        std::string& text = cell->plain.text;
        text = value;
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
        cell->base.dataType = 0;
    }
}

uint32_t CellGetTextColor(const GridModel& m, int32_t row, int32_t column) {
    const Cell* cell = m.FindCell(row, column);
    // The cell's own colour counts only when its flag is set and a colour is present; next a grid
    // default of 0 or more; then the default cell's colour.
    if (cell != nullptr && cell->plain.ownTextColor != 0 && cell->plain.textColor)
        return *cell->plain.textColor;
    if (m.defaultSetting.crTextColor >= 0)
        return static_cast<uint32_t>(m.defaultSetting.crTextColor);
    return DefaultCellOf(m, row, column).TextColor();
}

void CellSetTextColor(GridModel& m, int32_t row, int32_t column, uint32_t color) {
    if (Cell* cell = Writable(m, row, column)) {
        cell->plain.textColor = color & kMaxColor;
        cell->plain.ownTextColor = 1;
    }
}

uint32_t CellGetBackColor(const GridModel& m, int32_t row, int32_t column) {
    const Cell* cell = m.FindCell(row, column);
    // Same order as the text colour, but the back colour needs only its flag.
    if (cell != nullptr && cell->plain.ownBackColor != 0) return cell->plain.backColor;
    if (m.defaultSetting.crCellBgColor >= 0)
        return static_cast<uint32_t>(m.defaultSetting.crCellBgColor);
    return DefaultCellOf(m, row, column).plain.backColor;
}

void CellSetBackColor(GridModel& m, int32_t row, int32_t column, uint32_t color) {
    if (Cell* cell = Writable(m, row, column)) {
        cell->plain.backColor = color & kMaxColor;
        cell->plain.ownBackColor = 1;
    }
}

std::string CellGetTextFontProperty(const GridModel& m, int32_t row, int32_t column,
                                    const std::string& name) {
    const Cell* cell = m.FindCell(row, column);
    // A property the cell's font text lacks comes from the default cell's font, not from the
    // cell's other properties.
    if (cell != nullptr)
        if (auto own = FontTextProperty(cell->base.fontXml, name)) return *own;
    return FontRecordProperty(DefaultCellOf(m, row, column).font, name);
}

void CellSetTextFontProperty(GridModel& m, int32_t row, int32_t column, const std::string& name,
                             const std::string& value) {
    // Name and value are stored as given, with no check of the name.
    if (Cell* cell = Writable(m, row, column))
        cell->base.fontXml = WithFontTextProperty(cell->base.fontXml, name, value);
}

int32_t CellGetAlign(const GridModel& m, int32_t row, int32_t column) {
    const Cell* cell = m.FindCell(row, column);
    // A format of -1 counts as none, so setting -1 goes back to the default cell's format.
    if (cell != nullptr && cell->plain.format && *cell->plain.format != -1)
        return *cell->plain.format;
    return DefaultCellOf(m, row, column).Format();
}

void CellSetAlign(GridModel& m, int32_t row, int32_t column, int32_t flags) {
    if (Cell* cell = Writable(m, row, column)) cell->plain.format = flags;
}

int32_t CellIsTextWrap(const GridModel& m, int32_t row, int32_t column) {
    const Cell* cell = m.FindCell(row, column);
    // Wrap reads back as -1 or 0, and the setter stores any non-zero value as -1.
    return cell != nullptr && cell->plain.wrap != 0 ? -1 : 0;
}

void CellSetTextWrap(GridModel& m, int32_t row, int32_t column, int32_t wrap) {
    if (Cell* cell = Writable(m, row, column)) cell->plain.wrap = wrap != 0 ? -1 : 0;
}

bool CellSetBorder(GridModel& m, int32_t row, int32_t column, uint32_t sides, int32_t style,
                   uint32_t color, int32_t width) {
    // Refused with nothing changed: outside the grid, a mask with none of the four bits or a bit
    // above them, a colour above 0x7FFFFFFF, a style outside 0 to 4, or a width below 1.
    if (!InsideGrid(m, row, column) || sides < 1 || sides > 15 || color > 0x7FFFFFFF || style < 0 ||
        style >= 5 || width < 1)
        return false;
    // Only style 0 keeps a width, capped at 3, and other styles get 1: style 0 with width 5 stores
    // 3, and style 2 with width 4 stores 1.
    const CellBorder entry{static_cast<int32_t>(color), style, style == 0 ? std::min(width, 3) : 1};
    for (int side = 0; side < 4; ++side) {
        if (!(sides & (1u << side))) continue;
        // Each neighbour across the side that is inside the grid and not fixed gets the facing
        // side, so both cells hold the shared edge.
        SetSide(m.CellAt(row, column).base, side, entry);
        for (const auto& [r, c] : Neighbours(m, row, column, side))
            if (InsideGrid(m, r, c) && !m.IsFixed(r, c))
                SetSide(m.CellAt(r, c).base, Facing(side), entry);
    }
    return true;
}

CellBorder CellGetBorder(const GridModel& m, int32_t row, int32_t column, uint32_t sides) {
    const int side = SideIndex(sides);
    if (side < 0) return {0, 0, 0};
    // Only the lowest requested side is read: the cell's own border, then the grid's default
    // border, then an empty one; default cells are not consulted.
    const Cell* cell = m.FindCell(row, column);
    if (cell != nullptr && (cell->base.borderFlags & (1u << side)))
        return cell->base.borders[static_cast<size_t>(side)];
    if (m.defaultSetting.nBorderFlags & (1u << side))
        return m.defaultSetting.arCellBorder[static_cast<size_t>(side)];
    return {0, 0, 0};
}

void GridSetDefCellBorder(GridModel& m, uint32_t sides, int32_t style, int32_t width,
                          uint32_t color) {
    sides &= 15;
    // Flags are only added, never cleared, and nothing is checked, unlike in CellSetBorder.
    m.defaultSetting.nBorderFlags = static_cast<uint16_t>(m.defaultSetting.nBorderFlags | sides);
    // The interface passes style and width as 16-bit values.
    const CellBorder entry{static_cast<int32_t>(color), static_cast<int16_t>(style),
                           static_cast<int16_t>(width)};
    for (int side = 0; side < 4; ++side)
        if (sides & (1u << side)) m.defaultSetting.arCellBorder[static_cast<size_t>(side)] = entry;
}

void SetGridDefCellBgColor(GridModel& m, uint32_t color) {
    m.defaultSetting.crCellBgColor = static_cast<int32_t>(color & kMaxColor);
}

void SetGridDefCellTextColor(GridModel& m, uint32_t color) {
    m.defaultSetting.crTextColor = static_cast<int32_t>(color & kMaxColor);
}

void SetGridDefSelBgColor(GridModel& m, uint32_t color) {
    // Stored unmasked in options[20] and given back unchanged by GridDefSelBgColor.
    m.options[20] = static_cast<int32_t>(color);
}

uint32_t GridDefSelBgColor(const GridModel& m) {
    return static_cast<uint32_t>(m.options[20]);
}

}  // namespace tabledoc
