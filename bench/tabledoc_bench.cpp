// Save and open of a table of 500 rows and 20 columns, every cell with a
// text, a colour and a border, as a full table of the editor would be.
#include <benchmark/benchmark.h>

#include <string>

#include "tabledoc/grid.h"
#include "tabledoc/grid_document.h"

namespace {

tabledoc::GridModel LargeGrid() {
    tabledoc::GridModel g;
    g.rowCount = 500;
    g.columnCount = 20;
    g.columnWidths.assign(20, 40);
    g.rowHeights.assign(500, 18);
    for (int32_t r = 0; r < g.rowCount; ++r)
        for (int32_t c = 0; c < g.columnCount; ++c) {
            tabledoc::Cell& cell = g.CellAt(r, c);
            cell.plain.text = "cell " + std::to_string(r * 100 + c);
            cell.plain.textColor = 0x00FF;
            cell.base.borderFlags = tabledoc::CBF_LEFT;
            cell.base.borders[0] = {0xFFFF, 0, 1};
        }
    return g;
}

void BM_SaveGridDocument(benchmark::State& state) {
    tabledoc::GridModel g = LargeGrid();
    for (auto _ : state) benchmark::DoNotOptimize(tabledoc::SaveGridDocument(g, ""));
}
BENCHMARK(BM_SaveGridDocument);

void BM_OpenGridDocument(benchmark::State& state) {
    tabledoc::GridModel g = LargeGrid();
    const std::string doc = tabledoc::SaveGridDocument(g, "");
    const tabledoc::GridModel current;
    for (auto _ : state) benchmark::DoNotOptimize(tabledoc::OpenGridDocument(doc, "", current));
}
BENCHMARK(BM_OpenGridDocument);

}  // namespace
