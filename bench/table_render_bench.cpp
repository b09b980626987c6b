// A table with a text in every cell rendered into 64-pixel pages: the time for
// 1000 rows should stay within about twice the time for 500 (no reopening or
// re-walking of the table per page).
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
