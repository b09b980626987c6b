#pragma once
// Plane positions the serialisers read: column units (whole plane bytes of a
// column in a scan row) and single pixels for the row records.

#include <cstddef>
#include <cstdint>

#include "encode/serialize_orders.h"

namespace encode {

class ColumnUnits {
  public:
    explicit ColumnUnits(const SerializeInput& in)
        : red_(in.planes.red),
          green_(in.layout.dual ? in.planes.green : nullptr),
          folds_(in.layout.older ? in.layout.Folds() : 0),
          group_(in.layout.older ? in.layout.Group() : 1),
          rowBytes_(static_cast<std::size_t>(folds_ + 1) *
                    static_cast<std::size_t>(in.planes.stride)),
          out_(in.out) {}

    // Position of the column's first byte in scan row 0, which is also the
    // column address word of the fold layouts.
    std::size_t Base(int column) const {
        const auto c = static_cast<std::size_t>(column);
        const auto g = static_cast<std::size_t>(group_);
        return (c / g) * static_cast<std::size_t>(folds_ + 1) * g + c % g;
    }

    void PutUnit(int column, int scanRow) const {
        const std::size_t b = Base(column) + rowBytes_ * static_cast<std::size_t>(scanRow);
        for (int k = 0; k <= folds_; ++k) out_.Put(red_[b + static_cast<std::size_t>(k * group_)]);
        if (green_)
            for (int k = 0; k <= folds_; ++k)
                out_.Put(green_[b + static_cast<std::size_t>(k * group_)]);
    }

    void PutAddress(int column) const { out_.PutWord(static_cast<uint16_t>(Base(column))); }

  private:
    const uint8_t* red_;
    const uint8_t* green_;
    int folds_;
    int group_;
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
