/*
 * Fills the three mosaic order tables from one shared generator in table order, so every table
 * after the first depends on how many numbers the rows before it drew.
 */
#include "core/mosaic_orders.h"

#include <numeric>
#include <span>
#include <utility>

#include "core/globals.h"
#include "platform/random15.h"

namespace core {

namespace {

void ShuffleRow(std::span<int32_t> row, platform::Random15& random) {
    // Each row starts as the identity, so it stays a permutation of 0..N-1 whatever the swaps
    // pick.
    std::iota(row.begin(), row.end(), 0);
    for (size_t i = 1; i < row.size(); ++i)
        std::swap(row[i], row[static_cast<size_t>(random.Next()) % (i + 1)]);
}

}  // namespace

void FillMosaicOrders() {
    platform::Random15 random;
    for (auto& row : MosaicOrderSmall) ShuffleRow(row, random);
    for (auto& row : MosaicOrderMedium) ShuffleRow(row, random);
    for (auto& row : MosaicOrderLarge) ShuffleRow(row, random);
}

}  // namespace core
