#pragma once
// GridModel: everything a table document carries, in memory. One model per
// table item; the table editor and the renderer work on it, and the document
// format reads into and writes from it. Cells are stored sparsely: a position
// without an entry holds a fresh plain cell.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tabledoc/cell_record.h"
#include "tabledoc/cell_state.h"
#include "tabledoc/default_setting_record.h"
#include "tabledoc/document_header.h"
#include "tabledoc/font_record.h"

namespace tabledoc {

struct CellIdEntry {
    int32_t row = 0;
    int32_t column = 0;
    std::string id;  // at most 31 bytes
};

struct SortTypeEntry {
    int32_t column = 0;
    int32_t type = 0;
};

struct TreeColumn {
    std::string description;
    int32_t startRow = 0;
    int32_t value2 = 0;
    std::vector<UnknownTag> unknown;
};

// A data binding or a database connection: tags the grid does not interpret.
struct RawTaggedRecord {
    std::vector<UnknownTag> entries;
};

struct UserFunction {
    std::string name;
    int8_t value = 0;
    std::vector<UnknownTag> unknown;
};

struct UserConstant {
    std::string name;
    double value = 0;
    std::vector<UnknownTag> unknown;
};

struct PrinterMode {
    std::array<char, 32> dmDeviceName{};
    uint16_t dmSpecVersion = 0;
    uint16_t dmDriverVersion = 0;
    uint16_t dmSize = 0;
    uint16_t dmDriverExtra = 0;
    uint32_t dmFields = 0;
    // dmOrientation, dmPaperSize, dmPaperLength, dmPaperWidth; the same bytes
    // as dmPosition.
    std::array<int16_t, 4> orientationToPaperWidth{-1, -1, -1, -1};
    int16_t dmScale = -1;
    int16_t dmCopies = -1;
    int16_t dmDefaultSource = -1;
    int16_t dmPrintQuality = -1;
    int16_t dmColor = -1;
    int16_t dmDuplex = -1;
    int16_t dmYResolution = 0;
    int16_t dmTTOption = -1;
    int16_t dmCollate = 1;
    std::array<char, 32> dmFormName{};
    uint16_t dmLogPixels = 0;
    uint32_t dmBitsPerPel = 0;
    uint32_t dmPelsWidth = 0;
    uint32_t dmPelsHeight = 0;
    uint32_t dmDisplayFlags = 0;
    uint32_t dmDisplayFrequency = 0;
};

struct PageSetup {
    std::array<int32_t, 6> margins{8, 10, 8, 10, 5, 5};  // left, top, right, bottom, header, footer
    double pixelsPerMmX = 0;
    double pixelsPerMmY = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

struct HeaderFooterText {
    std::string text;
    FontRecord font = DefaultCellFont();
};

inline constexpr std::array<size_t, 8> kPrintReservedTextCapacity{64, 256, 64,  64,
                                                                  64, 256, 256, 256};

struct PrintSettings {
    PrinterMode mode;
    PageSetup page;
    std::array<HeaderFooterText, 6> headerFooter{};  // header l/c/r, footer l/c/r
    std::array<int32_t, 6> options{0, 1, 1, 0, 0, 0};
    std::array<char, 128> printerName{};
    std::array<char, 128> driverName{};
    std::array<char, 64> reservedBlock{};
    int32_t reservedNumber1 = 0;
    int16_t reservedNumber2 = 1;
    int32_t reservedNumber3 = 0;
    std::array<std::string, 8> reservedTexts{};
    double reservedReal = 1.0;
};

inline constexpr std::array<size_t, 6> kPropertyTextCapacity{128, 64, 32, 256, 2, 32};

struct DocumentProperties {
    std::string company;
    std::string title;
    std::string author;
    double date = 39649.0;  // 2008-07-20, an OLE Automation date
    std::string text5;
    int32_t number6 = 0;
    std::string text7;
    int32_t number8 = 0;
    std::string text9;
};

using CellPosition = std::pair<int32_t, int32_t>;  // row, column

// Indexes of the four default cells.
enum DefaultCellIndex {
    kNormalDefault = 0,
    kFixedColumnDefault = 1,
    kFixedRowDefault = 2,
    kFixedBothDefault = 3
};

struct GridModel {
    GridModel();

    DocumentHeaderState header;

    // Grid settings.
    int32_t reservedA = 0;
    int32_t reservedB = 0;
    int32_t rowCount = 101;
    int32_t columnCount = 51;
    int32_t fixedRowCount = 1;
    int32_t fixedColumnCount = 1;
    std::vector<int32_t> columnWidths;
    std::vector<int32_t> rowHeights;
    std::vector<CellIdEntry> cellIds;
    std::array<int32_t, 9> frontOptions{1, 1, 1, 1, 1, 1, 1, 0, 1};
    std::array<DefaultCell, 4> defaultCells;
    std::vector<TreeColumn> treeColumns;
    std::array<int32_t, 35> options{};
    std::vector<SortTypeEntry> sortTypes;
    uint16_t rowSetRefFlags = 0;
    uint16_t columnSetRefFlags = 0;
    uint16_t reserved16 = 0;
    std::vector<RawTaggedRecord> dataBindings;
    std::vector<RawTaggedRecord> connections;
    DefaultSetting defaultSetting;
    std::vector<UserFunction> userFunctions;
    std::vector<UserConstant> userConstants;

    PrintSettings print;
    std::map<CellPosition, Cell> cells;
    DocumentProperties properties;

    // Filled by reading: origins of merged blocks and formula cells.
    std::vector<CellPosition> mergeOrigins;
    std::vector<CellPosition> formulaCells;

    bool IsFixed(int32_t row, int32_t column) const {
        return row < fixedRowCount || column < fixedColumnCount;
    }
    // What the record of the cell at (row, column) is compared with.
    CellDefaults DefaultsFor(int32_t row, int32_t column) const;
    // What each default cell's record is compared with.
    CellDefaults DefaultCellReference(int index) const;

    // The cell at a position, created fresh when absent.
    Cell& CellAt(int32_t row, int32_t column);
    const Cell* FindCell(int32_t row, int32_t column) const;

    // Empties the grid as deleting all cells does: no rows, no columns, no
    // cells, and none of the lists that go with them.
    void DeleteAllCells();
};

// Default cell (0..3) a cell at the position takes its looks from.
int DefaultCellIndexFor(bool fixedRow, bool fixedColumn);

}  // namespace tabledoc
