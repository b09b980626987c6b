/*
 * Builds the GridModel fixtures used by the table-document tests and gathers them in SampleGrids,
 * which the reopen test saves and reopens one by one. Each builder starts from EditorGrid and then
 * sets chosen cells, sections and lists, and FullGrid merges the cells and sections of
 * FormulaGrid, MergedGrid and PrintGrid. Lists that name cells, such as mergeOrigins, formulaCells
 * and cellIds, are filled by hand next to the cells' own fields. As a result, a fixture's lists
 * agree with its cells only where the builder sets both.
 */
#pragma once
// Grids that exercise every part of a table document; their saved bytes are
// also the seed corpus of the document fuzzer.

#include <string>
#include <utility>
#include <vector>

#include "tabledoc/cell_section.h"
#include "tabledoc/formula_record.h"
#include "tabledoc/grid_model.h"

namespace tabledoc::test {

// What the table editor makes of a grid: its own counts and sizes, the
// selection colour and the default setting of its tables.
inline GridModel EditorGrid(int32_t rows, int32_t columns) {
    GridModel g;
    g.rowCount = rows;
    g.columnCount = columns;
    // One width per column and one height per row, so both vectors always have exactly as many
    // entries as the counts passed in.
    g.columnWidths.assign(static_cast<size_t>(columns), 40);
    g.rowHeights.assign(static_cast<size_t>(rows), 18);
    g.options[20] = 0x00B28F73;
    g.defaultSetting.nBorderFlags = 15;
    // Every entry of arCellBorder gets the same three values.
    for (CellBorder& b : g.defaultSetting.arCellBorder) b = {0xFFFF, 0, 1};
    // A black background and text colour 0xFFFF; WhiteFixedCellGrid and the reopen tests compare
    // cell colours against these two.
    g.defaultSetting.crCellBgColor = 0;
    g.defaultSetting.crTextColor = 0xFFFF;
    return g;
}

inline void SetText(GridModel& g, int32_t row, int32_t column, const std::string& gbk) {
    // The bytes are stored as given, with no conversion, so callers must pass text already in the
    // form a document holds.
    g.CellAt(row, column).plain.text = gbk;
}

inline GridModel MergedGrid() {
    GridModel g = EditorGrid(6, 5);
    // Marks all four cells of rows 1–2 and columns 2–3 as one block: each cell records the origin
    // (1, 2) and the range {1, 2, 2, 3}, but only the origin itself has mergeOrigin set to 1.
    for (int32_t r = 1; r <= 2; ++r)
        for (int32_t c = 2; c <= 3; ++c) {
            CellBase& b = g.CellAt(r, c).base;
            b.merged = 1;
            b.mergeOrigin = (r == 1 && c == 2) ? 1 : 0;
            b.originColumn = 2;
            b.originRow = 1;
            b.mergeRange = {1, 2, 2, 3};
        }
    // The origin list is set by hand; the reopen test takes its expected merge list from what
    // reading finds, so this entry must agree with the cells above.
    g.mergeOrigins = {{1, 2}};
    SetText(g, 1, 2, "\xBA\xCF\xB2\xA2");  // 合并
    CellBase& bordered = g.CellAt(4, 1).base;
    // Only the left and bottom flags are set, while two border entries carry their own colours and
    // widths.
    bordered.borderFlags = CBF_LEFT | CBF_BOTTOM;
    bordered.borders[0] = {0x0000FF, 0, 2};
    bordered.borders[3] = {0x00FF00, 1, 1};
    return g;
}

inline GridModel FontGrid() {
    GridModel g = EditorGrid(4, 4);
    Cell& cell = g.CellAt(1, 1);
    cell.plain.text = "\xD7\xD6\xCC\xE5";  // 字体
    FontRecord bold = DefaultCellFont();
    bold.lfWeight = 700;
    bold.SetFaceName("\xBA\xDA\xCC\xE5");  // 黑体
    cell.plain.font = bold;
    // The XML asks for italic while the FontRecord above is bold and not italic, so the two are
    // kept apart and must both survive a save.
    cell.base.fontXml =
        "<font charset=\"134\" fontname=\"Arial\" italic=\"1\" orientation=\"0\" strikeout=\"0\" "
        "underline=\"0\" weight=\"400\" fontsize=\"9\"/>";
    cell.plain.textColor = 0x0000FF;
    cell.plain.ownTextColor = 1;
    // Black, the same as the default setting's background, but marked as the cell's own, so a
    // writer cannot skip it as redundant.
    cell.plain.backColor = 0;
    cell.plain.ownBackColor = 1;
    cell.plain.format = 0x25;
    cell.plain.wrap = 1;
    FontRecord italic = DefaultCellFont();
    italic.lfItalic = 1;
    // Only the fixed-row default cell gets the italic font; the other default cells keep
    // DefaultCellFont.
    g.defaultCells[kFixedRowDefault].SetFont(italic);
    g.defaultSetting.strFontXml = "<font fontname=\"SimSun\"/>";
    return g;
}

inline FormulaToken OperandToken(uint16_t kind) {
    FormulaToken t;
    t.type = 3;
    t.item = NewFormulaItem(FormulaItemTagForType(3));
    t.item->operandKind = kind;
    // One field is filled per operand kind, and any kind other than 1–4 falls to operandValue16,
    // so OperandToken(5) covers that path.
    switch (kind) {
        case 1:
            t.item->cells = {2, 3, -1, -1};
            break;
        case 2:
            t.item->cells = {1, 1, 3, 2};
            break;
        case 3:
            t.item->number = 2.5;
            break;
        case 4:
            t.item->operandText = "txt";
            break;
        default:
            t.item->operandValue16 = 7;
            break;
    }
    return t;
}

inline GridModel FormulaGrid() {
    GridModel g = EditorGrid(5, 5);
    // Plain texts in the cells that the operand token of kind 1 and the cell text "5" go with.
    SetText(g, 1, 1, "2");
    SetText(g, 1, 2, "3");
    Cell& f = g.CellAt(2, 2);
    SetCellKind(g, 2, 2, kFormulaCell);
    f.plain.text = "5";
    FormulaToken op = OperandToken(1);
    FormulaToken plus;
    plus.type = 1;
    plus.value = 43;
    plus.item = NewFormulaItem(FormulaItemTagForType(1));
    plus.item->code = 2;
    plus.item->small1 = 1;
    plus.item->small3 = 0;
    plus.item->text = "+";
    FormulaToken fn;
    fn.type = 2;
    fn.item = NewFormulaItem(FormulaItemTagForType(2));
    fn.item->code = 9;
    fn.item->small2 = 5;
    FormulaToken four;
    four.type = 4;
    four.item = NewFormulaItem(FormulaItemTagForType(4));
    four.item->code = 1;
    four.item->small3 = 2;
    FormulaToken empty;  // type 0: written so that it reads back
    // The list holds at least one token of each type from 0 to 4 and operands of kinds 1 through
    // 5, so each item layout is written and read.
    f.formula.tokens = {
        op,   plus, OperandToken(2), OperandToken(3), OperandToken(4), OperandToken(5), fn,
        four, empty};
    f.formula.reserved32 = 4;
    f.formula.reservedText = "";
    // A formula cell that has no tokens and no text; the cell-section test shows such a cell is
    // still written.
    Cell& bare = g.CellAt(3, 3);
    SetCellKind(g, 3, 3, kFormulaCell);
    (void)bare;
    // Listed in row-major order, the order CellSectionTest expects reading to rebuild.
    g.formulaCells = {{2, 2}, {3, 3}};
    return g;
}

inline GridModel PrintGrid() {
    GridModel g = EditorGrid(3, 3);
    PrintSettings& p = g.print;
    p.headerFooter[0].text = "abc";
    p.headerFooter[4].text = "\xD2\xB3\xC2\xEB";  // 页码
    p.headerFooter[4].font.lfUnderline = 1;
    // Only the first two of the four values are non-zero.
    p.mode.orientationToPaperWidth = {2, 9, 0, 0};
    p.mode.dmCopies = 2;
    p.mode.dmDeviceName[0] = 'P';
    p.page.margins = {10, 12, 10, 12, 6, 6};
    p.page.pixelsPerMmX = 23.6;
    p.options = {1, 0, 1, 1, 1, 2};
    p.printerName[0] = 'Q';
    p.reservedBlock[63] = 9;
    p.reservedNumber2 = -5;
    p.reservedTexts[1] = "reserved";
    p.reservedReal = 0.5;
    g.properties.company = "company";
    // Set to an empty string on purpose, so the round trip covers an empty text between non-empty
    // ones.
    g.properties.title = "";
    g.properties.number6 = -1;
    g.properties.text9 = "nine";
    return g;
}

// Everything at once: every section, every list, every cell kind.
inline GridModel FullGrid() {
    // FormulaGrid is 5 x 5 and every cell that MergedGrid touches lies in rows 1, 2 and 4, so each
    // of them fits.
    GridModel g = FormulaGrid();
    const GridModel merged = MergedGrid();
    for (const auto& [pos, cell] : merged.cells) {
        Cell& target = g.CellAt(pos.first, pos.second);
        target.base = cell.base;
        // An empty text is not copied over, so FormulaGrid's texts in the same cells stay.
        if (!cell.plain.text.empty()) target.plain.text = cell.plain.text;
    }
    // PrintGrid is built twice, once for each section copied from it.
    g.print = PrintGrid().print;
    g.properties = PrintGrid().properties;
    g.header.firstValue = 3;
    g.header.reserved6 = 1.5;
    g.header.block3[8] = 'z';
    g.reservedA = 11;
    g.reservedB = 12;
    // The id list entry and the cell's own id are set together and must name the same cell.
    g.cellIds = {{3, 2, "A1"}};
    g.CellAt(3, 2).base.id = "A1";
    g.sortTypes = {{4, 0}};
    g.rowSetRefFlags = 1;
    g.columnSetRefFlags = 2;
    g.reserved16 = 3;
    g.treeColumns = {{"<control treerow=\"0,1\" ></control>", 1, 0, {}}};
    g.dataBindings = {{{{0, 8001, "ab"}}}, {}};
    g.connections = {{{{0, 9501, std::string("\x01\x02\x03\x04", 4)}}}};
    // The second function has an empty name and a value of 0; GridListsTest shows a zero value is
    // left out of the written entry.
    g.userFunctions = {{"SUM2", 2, {}}, {"", 0, {}}};
    g.userConstants = {{"PI", 3.14, {}}, {"ZERO", 0, {}}};
    g.defaultSetting.nRowHeight = 20;
    g.defaultSetting.strReserved = "r";
    g.frontOptions[7] = 5;
    g.options[3] = 6;
    Cell& button = g.CellAt(4, 4);
    SetCellKind(g, 4, 4, kButtonCell);
    // Entries go into layers[0], so this needs SetCellKind to have given the button cell at least
    // one layer.
    button.layers[0].entries = {{0, 3801, std::string("\x05\0\0\0", 4)}};
    button.base.tip = 0;
    Cell& tree = g.CellAt(0, 3);
    SetCellKind(g, 0, 3, kTreeCell);
    tree.layers[0].entries = {{0, 3901, "x"}};
    Cell& combo = g.CellAt(0, 4);
    SetCellKind(g, 0, 4, kCheckComboCell);
    combo.plain.text = "combo";
    // Indexing layers[1] needs SetCellKind to have given this kind at least two layers.
    combo.layers[1].entries = {{0, 3101, "yy"}};
    Cell& other = g.CellAt(1, 0);
    // A cell with kind -1 keeps its raw bytes in passedOver; the cell-section test expects it to
    // read back with kind -1.
    other.kind = -1;
    other.passedOver = std::string("\x04\0\0\0\x01\x02\x03\x04\xCF\x07\0\0", 12);
    Cell& number = g.CellAt(0, 0);
    // With dataType 1 the cell is a number cell, so the value lives in plain.number.
    number.base.dataType = 1;
    number.plain.number = 12.75;
    return g;
}

// A large table with a bit of everything spread over its cells: texts short
// and long, colours, borders, fonts, numbers, merges, kept unknown tags,
// cells of every class, and cells that carry nothing.
inline GridModel LargeGrid() {
    // 500 rows by 20 columns gives 10000 cells, and i runs over them in row-major order from 0 to
    // 9999.
    GridModel g = EditorGrid(500, 20);
    g.fixedRowCount = 1;
    g.fixedColumnCount = 1;
    const int32_t kinds[] = {kComboCell,     kCheckCell,  kCheckComboCell, kDateTimeCell,
                             kNumericCell,   kButtonCell, kTreeCell,       kUrlCell,
                             kSuperEditCell, kFormulaCell};
    for (int32_t r = 0; r < g.rowCount; ++r)
        for (int32_t c = 0; c < g.columnCount; ++c) {
            const int32_t i = r * g.columnCount + c;
            Cell& cell = g.CellAt(r, c);
            // Each 23rd cell is skipped, i = 0 among them, so cell (0, 0) stays out of the map.
            if (i % 23 == 0) continue;  // a cell that carries nothing
            cell.plain.text = i % 17 == 0
                                  ? "\xB1\xED\xB8\xF1 long text of cell " + std::to_string(i)
                                  : "cell " + std::to_string(i);
            if (i % 3 == 0) {
                cell.plain.textColor = 0x0000FF;
                cell.plain.ownTextColor = 1;
            }
            if (i % 5 == 0) {
                cell.plain.backColor = 0;
                cell.plain.ownBackColor = 1;
            }
            // i % 16 covers all 16 combinations of the four side flags.
            cell.base.borderFlags = static_cast<uint32_t>(i % 16);
            for (int side = 0; side < 4; ++side)
                cell.base.borders[static_cast<size_t>(side)] = {0xFFFF - i, side % 2, 1 + side};
            if (i % 7 == 0) {
                FontRecord font = DefaultCellFont();
                font.lfWeight = 700;
                cell.plain.font = font;
            }
            if (i % 11 == 0) {
                cell.base.dataType = 1;
                cell.plain.number = i * 0.25;
            }
            if (i % 13 == 0) cell.base.fontXml = "<font fontname=\"SimSun\"/>";
            if (i % 19 == 0) {
                cell.base.unknown = {{1005, 1500, "kept"}};
                cell.plain.unknown = {{0, 2500, std::string("\x01\0\x02", 3)}};
            }
            if (i % 97 == 0) {
                // Every 97th cell gets a class in turn; for example i = 873 = 9 * 97, at row 43
                // and column 13, takes kinds[9], which is kFormulaCell.
                const int32_t kind = kinds[static_cast<size_t>(i / 97) % std::size(kinds)];
                SetCellKind(g, r, c, kind);
                if (kind == kFormulaCell) {
                    cell.formula.tokens = {OperandToken(1), OperandToken(3)};
                    // Appended as the loop meets the cell, so formulaCells stays in row-major
                    // order.
                    g.formulaCells.emplace_back(r, c);
                } else if (!cell.layers.empty()) {
                    cell.layers.back().entries = {{0, 3999, "layer"}};
                }
            }
        }
    // A merged block of 3 x 2 cells every 50 rows.
    for (int32_t top = 10; top < g.rowCount; top += 50) {
        for (int32_t r = top; r < top + 3; ++r)
            for (int32_t c = 4; c < 6; ++c) {
                CellBase& b = g.CellAt(r, c).base;
                b.merged = 1;
                b.mergeOrigin = (r == top && c == 4) ? 1 : 0;
                b.originColumn = 4;
                b.originRow = top;
                b.mergeRange = {top, 4, top + 2, 5};
            }
        // As in MergedGrid, the origin is listed by hand to match the cells' own merge fields.
        g.mergeOrigins.emplace_back(top, 4);
    }
    return g;
}

// White where the grid would show another colour without it: the fixed
// default cells, a cell of the fixed row, a normal cell over the black default
// setting, and a cell whose text colour is the default cell's although the
// default setting gives yellow.
inline GridModel WhiteFixedCellGrid() {
    GridModel g = EditorGrid(4, 4);
    // Relies on the fixed default-cell indices running contiguously from kFixedColumnDefault to
    // kFixedBothDefault.
    for (int i = kFixedColumnDefault; i <= kFixedBothDefault; ++i)
        g.defaultCells[static_cast<size_t>(i)].plain.backColor = host::kWindowColor;
    auto white = [&g](int32_t row, int32_t column) {
        PlainCell& p = g.CellAt(row, column).plain;
        p.backColor = host::kWindowColor;
        // Marking the colour as the cell's own is what makes it differ from the cells whose white
        // is only kept.
        p.ownBackColor = 1;
    };
    white(0, 2);
    white(2, 2);
    PlainCell& black = g.CellAt(3, 3).plain;
    // The text colour equals the default cell's rather than the default setting's 0xFFFF, and it
    // is marked as the cell's own.
    black.textColor = host::kWindowTextColor;
    black.ownTextColor = 1;
    return g;
}

// Values a cell keeps that it does not show: the text of a number cell and
// the number of a text cell, the colour of tag 1011 and the state word of tag
// 1017, and borders of sides whose flag is clear, in a cell and in the
// default setting.
inline GridModel KeptFieldsGrid() {
    GridModel g = EditorGrid(4, 4);
    Cell& number = g.CellAt(1, 1);
    number.base.dataType = 1;
    number.plain.number = 2.5;
    number.plain.text = "\xC7\xB0\xBA\xF3";  // 前后
    Cell& text = g.CellAt(1, 2);
    text.plain.text = "ab";
    // Negative zero: the sign bit must survive the round trip even though the cell shows text.
    text.plain.number = -0.0;
    Cell& state = g.CellAt(2, 1);
    state.base.otherColor = 0x00123456;
    state.base.stateWord = 0x18;  // read-only and fixed
    // Set together with stateWord so that the two agree.
    state.base.readOnly = true;
    Cell& sides = g.CellAt(2, 2);
    // Only flag 1 is set, while borders[2] is given values as well.
    sides.base.borderFlags = 1;
    sides.base.borders[0] = {0xFF, 0, 2};
    sides.base.borders[2] = {0xFF00, 1, 1};
    // 15 & ~4 = 11, so one side flag of the default setting is clear while its arCellBorder
    // entries stay filled.
    g.defaultSetting.nBorderFlags = 15 & ~4;
    return g;
}

inline std::vector<std::pair<std::string, GridModel>> SampleGrids() {
    // A plain GridModel rather than EditorGrid, so this sample holds the settings of a new grid.
    GridModel empty;
    return {{"empty_grid", empty},
            {"merged_cells", MergedGrid()},
            {"fonts", FontGrid()},
            {"formulas", FormulaGrid()},
            {"print_settings", PrintGrid()},
            {"full", FullGrid()},
            {"white_fixed_cell", WhiteFixedCellGrid()},
            {"kept_fields", KeptFieldsGrid()}};
}

}  // namespace tabledoc::test
