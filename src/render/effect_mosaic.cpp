// The mosaics: every tile row uncovers g tiles per step in the shuffled column
// order of its row of the start-up tables. The tables have rows for the top
// 128 px; tile row r further down takes table row r mod (the table's rows),
// so every row still follows a shuffled order and completes with the others.
#include <span>

#include "core/globals.h"
#include "render/effect_branches.h"

namespace render {

namespace {

template <class Table>
bool UncoverTiles(const EffectStep& s, const Table& table, int tile) {
    const int n = static_cast<int>(table[0].size());
    const int rows = static_cast<int>(table.size());
    const int tileRows = s.H() / tile + (s.H() % tile != 0 ? 1 : 0);
    for (int r = 0; r < tileRows; ++r) {
        const auto& order = table[static_cast<size_t>(r % rows)];
        for (int j = 0; j < s.g; ++j) {
            const int i = s.p + j;
            if (i >= n) break;
            const int c = order[static_cast<size_t>(i)];
            CopyBand(s, {c * tile, r * tile, c * tile + tile, r * tile + tile});
        }
    }
    return s.p >= n;
}

}  // namespace

bool Mosaic(const EffectStep& s, int tile) {
    if (tile == 8) return UncoverTiles(s, core::MosaicOrderSmall, tile);
    if (tile == 16) return UncoverTiles(s, core::MosaicOrderMedium, tile);
    return UncoverTiles(s, core::MosaicOrderLarge, tile);
}

}  // namespace render
