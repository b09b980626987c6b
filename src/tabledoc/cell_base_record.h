#pragma once
// CellBaseRecord: the base state every cell has (borders, merge state,
// switches, six texts), a tagged record with end tag 1999.

#include <cstdint>
#include <functional>

#include "tabledoc/cell_state.h"

namespace tabledoc {

class DocumentArchive;

inline constexpr uint32_t kCellBaseEndTag = 1999;

uint32_t GetCellBaseRecordSize(const CellBase& base);
// Gives the size written.
uint32_t WriteCellBase(DocumentArchive& ar, const CellBase& base);
// Reads one record into `base`; adds the size as read to `runningCount` when
// given. `mergeOrigin` is told the (row, column) of a merge origin read.
void ReadCellBase(DocumentArchive& ar, CellBase& base, uint64_t* runningCount,
                  const std::function<void(int32_t row, int32_t column)>& mergeOrigin = {});

}  // namespace tabledoc
