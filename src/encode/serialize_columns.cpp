// Column orders of the older cards: the band-row order's units, column by
// column, in the order of the horizontal entry effects.

#include "encode/serialize_units.h"

namespace encode {
namespace {

void PutAllScanRows(const ColumnUnits& units, int column, int scanRows) {
    units.PutColumn(column, scanRows);
}

// 左覆盖 in the 7-fold layouts: a group of 8 columns is 64 consecutive bytes
// of a scan row, so the window is one run of positions through its groups.
void PutSevenFoldRange(const SerializeInput& in) {
    const WindowArea& win = in.window;
    if (win.w <= 0) return;
    const int lastColumn = win.x + win.w - 1;
    const std::size_t first = static_cast<std::size_t>((win.x / 8) * 64 + win.x % 8);
    const std::size_t last = static_cast<std::size_t>((lastColumn / 8) * 64 + lastColumn % 8 + 56);
    const std::size_t rowBytes = 8 * static_cast<std::size_t>(in.planes.stride);
    const uint8_t* green = in.layout.dual ? in.planes.green : nullptr;
    for (std::size_t i = first; i <= last; ++i)
        for (int j = 0; j < in.layout.scanRows; ++j) {
            const std::size_t at = i + rowBytes * static_cast<std::size_t>(j);
            in.out.Put(in.planes.red[at]);
            if (green) in.out.Put(green[at]);
        }
}

bool WritesAddresses(const SerializeLayout& layout) {
    return layout.fold != FoldKind::Straight;
}

}  // namespace

void SerializeColumnsLeftToRight(const SerializeInput& in, bool byteRange) {
    if (!in.layout.HasColumnUnits()) {
        if (byteRange) PutSevenFoldRange(in);
        return;
    }
    const ColumnUnits units(in);
    for (int c = in.window.x; c < in.window.x + in.window.w; ++c)
        PutAllScanRows(units, c, in.layout.scanRows);
}

void SerializeColumnsRightToLeft(const SerializeInput& in) {
    if (!in.layout.HasColumnUnits()) return;
    const ColumnUnits units(in);
    for (int c = in.window.x + in.window.w - 1; c >= in.window.x; --c)
        PutAllScanRows(units, c, in.layout.scanRows);
}

void SerializeColumnBlinds(const SerializeInput& in) {
    if (!in.layout.HasColumnUnits()) return;
    const ColumnUnits units(in);
    const int passes = in.layout.fold == FoldKind::OneFold16 ? 16 : 8;
    const int end = in.window.x + in.window.w;
    for (int p = 0; p < passes; ++p)
        for (int c = in.window.x + p; c < end; c += passes)
            PutAllScanRows(units, c, in.layout.scanRows);
}

void SerializeColumnPairsFromEdges(const SerializeInput& in) {
    if (!in.layout.HasColumnUnits() || in.window.w <= 0) return;
    const ColumnUnits units(in);
    const WindowArea& win = in.window;
    const int middle = win.x + win.w / 2;
    // In the 3-fold layouts the right column still counts one step further in.
    const int rightLimit = in.layout.fold == FoldKind::ThreeFold8 ? middle - 1 : middle;
    for (int s = 0; s <= win.w / 2; ++s) {
        const int left = win.x + s;
        const int right = win.x + win.w - 1 - s;
        if (WritesAddresses(in.layout)) {
            units.PutAddress(left);
            units.PutAddress(right);
        }
        for (int j = 0; j < in.layout.scanRows; ++j) {
            if (left <= middle) units.PutUnit(left, j);
            if (right >= rightLimit) units.PutUnit(right, j);
        }
    }
}

void SerializeColumnPairsFromCentre(const SerializeInput& in) {
    if (!in.layout.HasColumnUnits() || in.window.w <= 0) return;
    const ColumnUnits units(in);
    const WindowArea& win = in.window;
    const int middle = win.x + win.w / 2;
    const int lastColumn = win.x + win.w - 1;
    for (int s = 0; s <= win.w / 2; ++s) {
        const int right = middle + s;  // may be one past the window: address only
        const int left = middle - s;
        if (WritesAddresses(in.layout)) {
            units.PutAddress(right);
            units.PutAddress(left);
        }
        for (int j = 0; j < in.layout.scanRows; ++j) {
            if (right <= lastColumn) units.PutUnit(right, j);
            if (left >= win.x) units.PutUnit(left, j);
        }
    }
}

}  // namespace encode
