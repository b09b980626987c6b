#pragma once
// The shuffled tile orders of the mosaic effects.

namespace core {

// Fills MosaicOrderSmall, then MosaicOrderMedium, then MosaicOrderLarge: each
// row 0..N-1 shuffled by forward swaps (entry i with entry r mod (i + 1), r a
// 15-bit pseudo-random number) from a generator with a fixed start, so the
// tables are the same at every start.
void FillMosaicOrders();

}  // namespace core
