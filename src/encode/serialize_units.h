#pragma once
// Plane positions the serialisers read: column units (whole plane bytes of a
// column in a scan row) and single pixels for the row records.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "encode/serialize_orders.h"

namespace encode {

// Offset of a column inside a scan row of a layout whose column groups of C
// columns (1, 8 or 16) take (F + 1) x C bytes each.
class ColumnOffsets {
  public:
    ColumnOffsets(int folds, int group)
        : shift_(static_cast<unsigned>(std::countr_zero(static_cast<unsigned>(group)))),
          mask_(static_cast<std::size_t>(group - 1)),
          step_(static_cast<std::size_t>(folds + 1) << shift_) {}

    std::size_t operator()(int column) const {
        const auto c = static_cast<std::size_t>(column);
        return (c >> shift_) * step_ + (c & mask_);
    }

  private:
    unsigned shift_;
    std::size_t mask_;
    std::size_t step_;
};

class ColumnUnits {
  public:
    explicit ColumnUnits(const SerializeInput& in)
        : red_(in.planes.red),
          green_(in.layout.dual ? in.planes.green : nullptr),
          folds_(in.layout.older ? in.layout.Folds() : 0),
          group_(in.layout.older ? in.layout.Group() : 1),
          offsets_(folds_, group_),
          rowBytes_(static_cast<std::size_t>(folds_ + 1) *
                    static_cast<std::size_t>(in.planes.stride)),
          out_(in.out) {}

    // Position of the column's first byte in scan row 0, which is also the
    // column address word of the fold layouts.
    std::size_t Base(int column) const { return offsets_(column); }

    void PutUnit(int column, int scanRow) const {
        const std::size_t b = Base(column) + rowBytes_ * static_cast<std::size_t>(scanRow);
        for (int k = 0; k <= folds_; ++k) out_.Put(red_[b + static_cast<std::size_t>(k * group_)]);
        if (green_)
            for (int k = 0; k <= folds_; ++k)
                out_.Put(green_[b + static_cast<std::size_t>(k * group_)]);
    }

    // All scan rows of a column, gathered first so that the stream takes them
    // as one run (at most 16 scan rows of 4 bytes, twice in dual colour).
    void PutColumn(int column, int scanRows) const {
        std::array<uint8_t, 16 * 4 * 2> bytes;
        std::size_t n = 0;
        const std::size_t base = Base(column);
        for (int j = 0; j < scanRows && j < 16; ++j) {
            const std::size_t b = base + rowBytes_ * static_cast<std::size_t>(j);
            for (int k = 0; k <= folds_ && k < 4; ++k)
                bytes[n++] = red_[b + static_cast<std::size_t>(k * group_)];
            if (green_)
                for (int k = 0; k <= folds_ && k < 4; ++k)
                    bytes[n++] = green_[b + static_cast<std::size_t>(k * group_)];
        }
        out_.PutRange(bytes.data(), n);
    }

    void PutAddress(int column) const { out_.PutWord(static_cast<uint16_t>(Base(column))); }

  private:
    const uint8_t* red_;
    const uint8_t* green_;
    int folds_;
    int group_;
    ColumnOffsets offsets_;
    std::size_t rowBytes_;
    SectorStream& out_;
};

// Where a pixel row lies in the older cards' layouts.
struct RowPosition {
    int scanRow;  // s
    int segment;  // j: the row's place in its fold group, in byte order
    int band;     // r div G
};

inline RowPosition RowPositionOf(const SerializeLayout& layout, int row) {
    const int g = layout.bandHeight;
    const int s = layout.scanRows;
    const int k = (row % g) / s;
    return {row % s, layout.lowerFirst ? layout.Folds() - k : k, row / g};
}

}  // namespace encode
