#pragma once
// The largest table the editor makes. The grid opens no document above
// tabledoc::kMaxDocumentBytes, so a table is only as large as a document of
// that size can hold when every cell carries all the editor gives a cell
// apart from its text: a border on each side, both colours, an alignment,
// wrap, a font of its own and a part in a merged block. Such a table always
// opens again; a text has no bound, so the save checks the document itself.

#include <cstdint>
#include <string>

namespace render {

// Whether a table of `rowCount` by `columnCount` cells (the header row and
// column counted, as the grid counts them) stays within the bound. Only the
// data cells, the ones the user sets, count as cells that carry everything.
bool TableSizeFits(int64_t rowCount, int64_t columnCount);

// Whether a table of `rowsNow` by `columnsNow` cells may become one of `rows`
// by `columns`: a size within the bound, or one that grows in neither
// direction. A table opened past the bound can still be made smaller.
bool TableResizeFits(int64_t rowsNow, int64_t columnsNow, int64_t rows, int64_t columns);

// The most data cells such a table may have, and the message that refuses
// `rows` by `columns` data cells and names the limit.
int64_t MaxTableCells();
std::string TableSizeLimitMessage(int64_t rows, int64_t columns);

}  // namespace render
