// One page through SerializeByEffect (plane encoding included) into a memory
// sink, per effect and card family, on full-width pages of 1800 x 128 and
// 400 x 128. Bytes processed are the card data bytes written.
#include <benchmark/benchmark.h>

#include "encode/sector_sink.h"
#include "encode/serialize_by_effect.h"

namespace {

struct Setup {
    const char* model;
    const char* fold;
};

// Fills two of each pixel's three bytes from its position and leaves the first as the new bitmap
// holds it: at x=4, y=0, (4^0)&4 is 4 and (4+0)%3 is 1, so both become 0xFF; at x=3, y=0 both
// become 0.
platform::Bitmap Page(int w, int h) {
    platform::Bitmap page(w, h);
    for (int y = 0; y < h; ++y) {
        auto row = page.Row(y);
        for (int x = 0; x < w; ++x) {
            const auto at = static_cast<std::size_t>(x) * 3;
            row[at + 1] = ((x ^ y) & 4) ? 0xFF : 0;
            row[at + 2] = ((x + y) % 3) ? 0xFF : 0;
        }
    }
    return page;
}

// The page width comes from the benchmark's argument; screen, window and page are all 128 rows
// high at that width, so the page fills the window.
void SerializePage(benchmark::State& state, const char* model, int effect) {
    const int width = static_cast<int>(state.range(0));
    core::Scrn screen;
    screen.Type = model;
    screen.MS = "脱机+单色";
    screen.SM = "16扫";
    screen.ZL = "直行";
    screen.w = width;
    screen.h = 128;
    core::Neir window;
    window.typet = "图文";
    window.w = width;
    window.h = 128;
    const platform::Bitmap page = Page(width, 128);
    encode::MemorySectorSink sink;
    encode::WindowRowMasks masks;
    encode::PagePlaneBuffers buffers;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // Cleared each round so that only this round's page is counted in the bytes added below.
        sink.Clear();
        const auto r =
            encode::SerializeByEffect(effect, page, window, {screen, sink, masks, buffers});
        // A failed serialization ends the benchmark with the failure's message.
        if (!r.ok()) state.SkipWithError(r.failure().message.c_str());
        bytes += sink.Bytes().size();
        benchmark::DoNotOptimize(sink.Bytes().data());
    }
    // The total covers every iteration, so the reported rate is card bytes written per second.
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Defines one benchmark per model and effect number, and registers it at widths 1800 and 400.
#define OFFLINE_BENCH(name, model, effect)   \
    void name(benchmark::State& state) {     \
        SerializePage(state, model, effect); \
    }                                        \
    BENCHMARK(name)->Arg(1800)->Arg(400)

OFFLINE_BENCH(NewerBandRows, "QM-D", 0);
OFFLINE_BENCH(OlderBandRows, "QM-B", 0);
OFFLINE_BENCH(ColumnsLeftToRight, "QM-B", 21);
OFFLINE_BENCH(ColumnsRightToLeft, "QM-B", 22);
OFFLINE_BENCH(ColumnBlinds, "QM-B", 13);
OFFLINE_BENCH(ColumnPairsFromEdges, "QM-B", 17);
OFFLINE_BENCH(ColumnPairsFromCentre, "QM-B", 15);
OFFLINE_BENCH(RowsBottomUp, "QM-B", 3);
OFFLINE_BENCH(RowsTopDown, "QM-B", 4);
OFFLINE_BENCH(RowsScrollUp, "QM-B", 19);
OFFLINE_BENCH(RowsScrollDown, "QM-B", 20);
OFFLINE_BENCH(RowPairsFromCentre, "QM-B", 16);
OFFLINE_BENCH(RowPairsFromEdges, "QM-B", 18);
OFFLINE_BENCH(FallingRows, "QM-B", 25);

}  // namespace
