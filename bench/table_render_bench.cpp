// A table with a text in every cell rendered into 64-pixel pages: the time for
// 1000 rows should stay within about twice the time for 500 (no reopening or
// re-walking of the table per page). A table at both its limits (100000 rows,
// 10000 columns) costs the cells its pages show: with no sizes of its own
// (a document of 2 KB) nothing shows and it takes milliseconds; of 2-pixel
// cells in the largest window, the pages kept (2^27 pixels) are full of cells
// and the rows past them cost nothing.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <string>

#include "platform/fonts.h"
#include "render/table_document.h"
#include "render/table_renderer.h"
#include "render/table_text.h"
#include "tabledoc/grid_members.h"

namespace {

tabledoc::GridModel TableOfRows(int rows) {
    tabledoc::GridModel m = render::NewTableGrid({}).Model();
    tabledoc::RowSetCount(m, rows + 1);
    tabledoc::ColumnSetCount(m, 9);
    for (int c = 1; c <= 8; ++c) tabledoc::ColumnSetWidth(m, c, 32);
    for (int r = 1; r <= rows; ++r) {
        tabledoc::RowSetHeight(m, r, 16);
        for (int c = 1; c <= 8; ++c) render::SetCellTextUtf8(m, r, c, "表" + std::to_string(r));
    }
    render::ApplyEditorGridDefaults(m, {});
    return m;
}

void BM_RenderTablePages(benchmark::State& state) {
    const tabledoc::GridModel m = TableOfRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto pages = render::RenderTablePages(m, 256, 64, {});
        benchmark::DoNotOptimize(pages);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RenderTablePages)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity();

// The largest table: every row `extent` high and every column `extent` wide
// (0: none of its own, as a document without sizes gives).
tabledoc::GridModel LargestTable(int extent) {
    tabledoc::GridModel m = render::NewTableGrid({}).Model();
    m.rowCount = tabledoc::kMaxGridRows;
    m.columnCount = tabledoc::kMaxGridColumns;
    m.rowHeights.assign(extent == 0 ? 0 : static_cast<size_t>(m.rowCount), extent);
    m.columnWidths.assign(extent == 0 ? 0 : static_cast<size_t>(m.columnCount), extent);
    return m;
}

void BM_RenderLargestTable(benchmark::State& state) {
    const tabledoc::GridModel m = LargestTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto pages = render::RenderTablePages(m, 1800, 512, {});
        benchmark::DoNotOptimize(pages);
    }
}
BENCHMARK(BM_RenderLargestTable)->Arg(0)->Arg(2)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
