// Opens the input as a table document into a grid that already holds a
// table. Whatever the bytes, the open must not crash, a failed or refused
// open must leave the table as it was, and a document that opens must save
// and open again to the same table (cells and settings as the grid shows and
// keeps them), whose second save gives the same bytes as the first.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "table_state.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_document.h"

namespace {

tabledoc::GridModel Previous() {
    tabledoc::GridModel model;
    model.CellAt(1, 1).plain.text = "previous";
    return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const std::string previousBytes = [] {
        tabledoc::GridModel m = Previous();
        return tabledoc::SaveGridDocument(m, "");
    }();
    tabledoc::Grid grid;
    grid.Model() = Previous();
    const int32_t result = grid.OpenBytes(bytes, "");
    const std::string saved = tabledoc::SaveGridDocument(grid.Model(), "");
    if (result != 1) {
        if (saved != previousBytes) std::abort();
        return 0;
    }
    tabledoc::Grid again;
    if (again.OpenBytes(saved, "") != 1) std::abort();
    if (tabledoc::SaveGridDocument(again.Model(), "") != saved) std::abort();
    const std::string first = tabledoc::test::TableState(grid.Model());
    const std::string second = tabledoc::test::TableState(again.Model());
    if (first != second) {
        std::fprintf(stderr, "opened:\n%s\nopened again:\n%s\n", first.c_str(), second.c_str());
        std::abort();
    }
    return 0;
}
