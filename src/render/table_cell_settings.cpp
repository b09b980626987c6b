/*
 * Tells whether a table cell carries anything beyond the grid's defaults. CellHoldsSettings
 * answers yes as soon as one of five checks finds something: text or data, another cell class, its
 * own looks, membership in a merge, or a border side that differs from the grid's default. Only
 * the border check reads the grid as well as the cell; the checks run in that order and stop at
 * the first yes.
 */
#include "render/table_cell_settings.h"

namespace render {

namespace {

bool HoldsText(const tabledoc::Cell& cell) {
    // A non-zero dataType counts, even with every string empty.
    return !cell.plain.text.empty() || !cell.base.displayText.empty() || cell.base.dataType != 0 ||
           !cell.base.memo.empty() || !cell.base.tipText.empty() || !cell.base.id.empty();
}

// Another class of cell (a formula, a check box ...) or what such a class
// carries.
bool HoldsClass(const tabledoc::Cell& cell) {
    return cell.kind != tabledoc::kPlainCell || !cell.formula.tokens.empty() ||
           !cell.layers.empty() || !cell.passedOver.empty();
}

bool HoldsLooks(const tabledoc::Cell& cell) {
    const tabledoc::PlainCell& p = cell.plain;
    const tabledoc::CellBase& b = cell.base;
    return p.ownBackColor != 0 || p.ownTextColor != 0 || p.font.has_value() ||
           p.format.has_value() || p.wrap != 0 || !b.fontXml.empty() || !b.formatXml.empty() ||
           b.ownSelectionColor != 0 || b.hidden != 0 || b.readOnly;
}

bool InBlock(const tabledoc::Cell& cell) {
    const tabledoc::CellBase& b = cell.base;
    // A first mergeRange entry other than -1 counts as merge membership even when both merge
    // fields are zero.
    return b.merged != 0 || b.mergeOrigin != 0 || b.mergeRange[0] != -1;
}

// A side drawn otherwise than the grid draws it on a new cell.
bool HoldsBorder(const tabledoc::GridModel& m, const tabledoc::Cell& cell) {
    // Only sides whose bit is set in the cell's flags are compared. Side 2, for example, tests bit
    // 4. Each such side is compared with the grid's default for that side, or with a
    // default-constructed border when the grid's flags lack the bit. A side whose bit is clear is
    // skipped however its border differs.
    const tabledoc::DefaultSetting& d = m.defaultSetting;
    for (size_t side = 0; side < 4; ++side) {
        const uint32_t bit = 1u << side;
        if ((cell.base.borderFlags & bit) == 0) continue;
        const tabledoc::CellBorder none{};
        const tabledoc::CellBorder& usual =
            (d.nBorderFlags & bit) != 0 ? d.arCellBorder[side] : none;
        if (!(cell.base.borders[side] == usual)) return true;
    }
    return false;
}

}  // namespace

bool CellHoldsSettings(const tabledoc::GridModel& m, const tabledoc::Cell& cell) {
    return HoldsText(cell) || HoldsClass(cell) || HoldsLooks(cell) || InBlock(cell) ||
           HoldsBorder(m, cell);
}

}  // namespace render
