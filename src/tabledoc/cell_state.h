#pragma once
// The state of one cell as a table document carries it: the base state every
// cell has, the plain-cell state (value, colours, format, font ...), the
// formula of a formula cell, and for the other cell classes the tags of their
// own, kept as they were read.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tabledoc/font_record.h"
#include "tabledoc/host_profile.h"
#include "tabledoc/tagged_record.h"

namespace tabledoc {

// CellKind: the code of a cell's class.
enum CellKindCode : int32_t {
    kPlainCell = 0,
    kComboCell = 1,
    kCheckCell = 2,
    kCheckComboCell = 3,
    kDateTimeCell = 4,
    kNumericCell = 5,
    kButtonCell = 6,
    kTreeCell = 7,
    kRadioBoxCell = 8,
    kUrlCell = 9,
    kSuperEditCell = 10,
    kFormulaCell = 11,
    kOtherCell = -1,
};

// CellBorderFlags.
enum CellBorderFlags : uint32_t { CBF_LEFT = 1, CBF_TOP = 2, CBF_RIGHT = 4, CBF_BOTTOM = 8 };

struct CellBorder {
    int32_t crLineColor = 0;
    int32_t nLineStyle = 0;
    int32_t nLineWidth = 0;
    bool operator==(const CellBorder& o) const {
        return crLineColor == o.crLineColor && nLineStyle == o.nLineStyle &&
               nLineWidth == o.nLineWidth;
    }
};

inline constexpr uint32_t kStateReadOnly = 8;

inline constexpr uint32_t kFreshSelectionColor = 0x00F5ECEA;

struct CellBase {
    uint32_t borderFlags = 0;
    std::array<CellBorder, 4> borders{};  // left, top, right, bottom
    int32_t ellipsis = 0;
    int32_t tip = 1;
    int32_t mergeOrigin = 0;
    int32_t ownSelectionColor = 0;
    uint32_t selectionColor = kFreshSelectionColor;
    uint32_t otherColor = host::kButtonFaceColor;  // tag 1011, which nothing shows
    int32_t hidden = 0;
    int32_t merged = 0;
    int32_t originColumn = -1;
    int32_t originRow = -1;
    std::array<int32_t, 4> mergeRange{-1, -1, -1, -1};  // start row, start col, end row, end col
    int32_t dataType = 0;                               // 0 text, 1 number
    bool readOnly = false;
    // Tag 1017, the grid's mask of cell states; its read-only flag follows
    // `readOnly` (kStateReadOnly).
    std::optional<uint32_t> stateWord;
    std::string fontXml;
    std::string formatXml;
    std::string displayText;
    std::string id;
    std::string memo;
    std::string tipText;
    std::vector<UnknownTag> unknown;
};

inline constexpr int32_t kDefaultCellFormat = 0x8824;

struct PlainCell {
    int32_t inputLimit = 0;
    double maxLimit = 0;
    double minLimit = 0;
    int32_t wrap = 0;
    uint32_t backColor = host::kWindowColor;
    int32_t ownBackColor = 0;
    std::optional<uint32_t> textColor;  // none: the default cell's
    int32_t ownTextColor = 0;
    int32_t fixedBackColor = -1;
    double number = 0;
    std::string text;
    int32_t itemData = 0;
    std::optional<int32_t> format;  // none: the default cell's
    int32_t picture = -1;
    int32_t inputType = 0;
    int32_t margin = -1;
    std::optional<FontRecord> font;  // none: the default cell's
    std::vector<UnknownTag> unknown;
};

// An item of a formula token. Its layout is named by the tag that carries it
// in the token: 10003/10007 (types 1, 5), 10004 (type 2), 10005 (operand),
// 10006 (type 4).
struct FormulaItem {
    uint32_t itemTag = 0;
    // Types 1, 2, 4 and 5.
    uint16_t code = 0;
    int8_t small1 = 0;
    int8_t small2 = 0;
    int8_t small3 = -1;
    uint16_t value16 = 0;
    std::optional<std::string> text;
    // Operand.
    uint16_t operandKind = 0;
    std::array<int32_t, 4> cells{-1, -1, -1, -1};
    double number = 0;
    std::string operandText;
    uint16_t operandValue16 = 0;
    int8_t reservedByte = -1;
    uint16_t reserved16 = 0;
    std::optional<std::string> reservedText;
    std::vector<UnknownTag> unknown;
};

struct FormulaToken {
    uint16_t type = 0;
    uint16_t value = 0;
    std::optional<FormulaItem> item;
    std::vector<UnknownTag> unknown;
};

struct FormulaState {
    uint8_t reservedA = 1;
    uint8_t reservedB = 1;
    std::vector<FormulaToken> tokens;
    int32_t reserved32 = -1;
    uint16_t reserved16 = 0;
    std::optional<std::string> reservedText;
    int8_t reservedC = -1;
    std::vector<UnknownTag> unknown;
};

// One level of the record of a cell class other than plain and formula: the
// tags of its own, kept as read, and its end tag.
struct ClassLayer {
    uint32_t endTag = 0;
    std::vector<UnknownTag> entries;
};

struct Cell {
    int32_t kind = kPlainCell;
    CellBase base;
    PlainCell plain;
    FormulaState formula;            // kind 11
    std::vector<ClassLayer> layers;  // kinds 1 to 10, innermost first
    std::string passedOver;          // kinds outside the table: the bytes as read
};

}  // namespace tabledoc
