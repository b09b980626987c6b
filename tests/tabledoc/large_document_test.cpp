// A large table document: the writer keeps producing the bytes it does
// (size and checksum of the document it writes since it keeps every value a
// cell holds), and the document opens and saves back to the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "sample_grids.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_document.h"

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
