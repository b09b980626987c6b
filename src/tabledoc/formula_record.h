#pragma once
// FormulaCellRecord: a formula cell's CellRecord, its compiled tokens and its
// reserved values (end tag 10299). Tokens and their items are carried as
// stored; nothing here evaluates a formula.

#include <cstdint>

#include "tabledoc/cell_record.h"
#include "tabledoc/cell_state.h"

namespace tabledoc {

class DocumentArchive;

inline constexpr uint32_t kFormulaCellEndTag = 10299;
inline constexpr uint32_t kFormulaTokenEndTag = 10099;

// Item tags of a token by its type (1 to 5).
uint32_t FormulaItemTagForType(uint16_t type);
// A fresh item of the layout its tag names.
FormulaItem NewFormulaItem(uint32_t itemTag);

uint32_t GetFormulaItemSize(const FormulaItem& item);
uint32_t GetFormulaTokenSize(const FormulaToken& token);
void WriteFormulaToken(DocumentArchive& ar, const FormulaToken& token);
void ReadFormulaToken(DocumentArchive& ar, FormulaToken& token);

uint32_t GetFormulaCellRecordSize(const Cell& cell, const CellDefaults& d);
// Gives the size written.
uint32_t WriteFormulaCellRecord(DocumentArchive& ar, const Cell& cell, const CellDefaults& d);
void ReadFormulaCellRecord(DocumentArchive& ar, Cell& cell, const MergeOriginSink& mergeOrigin);

}  // namespace tabledoc
