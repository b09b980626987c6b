// A large table document: it holds, in order, an entry for every cell that
// carries something with the cell's text; the writer keeps producing the bytes
// it always has; and the document opens and saves back to the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "sample_grids.h"
#include "tabledoc/cell_section.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_document.h"
#include "test_bytes.h"

namespace tabledoc {
namespace {

// FNV-1a, 64 bits.
uint64_t Checksum(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    return h;
}

// The head of a cell's entry in the cell section: kind, row, column.
std::string EntryHead(int32_t kind, int32_t row, int32_t column) {
    return test::U32(static_cast<uint32_t>(kind)) + test::U32(static_cast<uint32_t>(row)) +
           test::U32(static_cast<uint32_t>(column));
}

TEST(LargeDocumentTest, HoldsEveryCellsEntryAndTextInRowMajorOrder) {
    GridModel grid = test::LargeGrid();
    const std::string doc = SaveGridDocument(grid, "");
    EXPECT_EQ(doc.substr(0, 11), std::string("DAZI\0"
                                             "03.61\0",
                                             11));
    size_t at = 71;
    int entries = 0;
    for (int32_t r = 0; r < grid.rowCount; ++r)
        for (int32_t c = 0; c < grid.columnCount; ++c) {
            const auto cell = grid.cells.find({r, c});
            if (cell == grid.cells.end()) continue;
            if (GetCellRecordSizeFor(grid, r, c, cell->second) == 0 &&
                cell->second.kind == kPlainCell)
                continue;  // carries nothing: no entry
            at = doc.find(EntryHead(cell->second.kind, r, c), at);
            ASSERT_NE(at, std::string::npos) << "no entry for the cell " << r << ", " << c;
            ++entries;
            // A plain text cell's text, as the format keeps it: its length with
            // the closing zero, then the bytes and the zero.
            const std::string& text = cell->second.plain.text;
            if (text.empty() || cell->second.kind != kPlainCell || cell->second.base.dataType != 0)
                continue;
            const auto kept = test::U32(static_cast<uint32_t>(text.size() + 1)) + text + '\0';
            at = doc.find(kept, at);
            ASSERT_NE(at, std::string::npos) << "no text " << text << " for " << r << ", " << c;
        }
    EXPECT_GT(entries, 9000);
    EXPECT_NE(doc.find(test::U32(static_cast<uint32_t>(kCellSectionEnd)), at), std::string::npos);
}

// Each record and section of the format is pinned field by field on small
// documents (document_test, records_test, sections_test). This pins the
// writer's bytes for a large and varied document as one, so a change made for
// speed (buffers, reserving, writing in pieces) cannot change a byte unseen.
// The figures change only with a change of the format, which changes those
// field-by-field pins too; they are never simply taken again.
TEST(LargeDocumentTest, WriterKeepsItsBytes) {
    GridModel grid = test::LargeGrid();
    const std::string doc = SaveGridDocument(grid, "");
    EXPECT_EQ(doc.size(), 1546700u);
    EXPECT_EQ(Checksum(doc), 8970456254654799669ull);
}

TEST(LargeDocumentTest, OpensAndSavesTheSameBytes) {
    GridModel grid = test::LargeGrid();
    const std::string doc = SaveGridDocument(grid, "");
    Grid opened;
    ASSERT_EQ(opened.OpenBytes(doc, ""), 1);
    EXPECT_EQ(opened.Model().cells.at({1, 4}).plain.text, "cell 24");
    GridModel reopened = opened.Model();
    EXPECT_TRUE(SaveGridDocument(reopened, "") == doc);
}

}  // namespace
}  // namespace tabledoc
