#pragma once
// Row records of the older cards: one pixel row of the window sent as some
// target row, each column's byte holding that pixel alone in the target
// row's band bit.

#include "encode/serialize_units.h"

namespace encode {

class RowRecords {
  public:
    explicit RowRecords(const SerializeInput& in) : in_(in) {}

    void PutAddress(int targetRow) const {
        const RowPosition at = RowPositionOf(in_.layout, targetRow);
        in_.out.Put(static_cast<uint8_t>(at.scanRow));
        in_.out.Put(static_cast<uint8_t>(at.band));
        if (in_.layout.fold != FoldKind::Straight) {
            in_.out.Put(static_cast<uint8_t>(at.segment * in_.layout.Group()));
            in_.out.Put(0);
        }
    }

    void PutColumns(int sourceRow, int targetRow) const {
        const RowPosition from = RowPositionOf(in_.layout, sourceRow);
        const int toBand = targetRow / in_.layout.bandHeight;
        const bool carried = from.band < 8 && toBand < 8;
        const uint8_t* green = in_.layout.dual ? in_.planes.green : nullptr;
        for (int c = in_.window.x; c < in_.window.x + in_.window.w; ++c) {
            if (!carried) {
                in_.out.Put(0);
                if (green) in_.out.Put(0);
                continue;
            }
            const std::size_t at = PixelByte(from, c);
            in_.out.Put(ColumnByte(in_.planes.red[at], from.band, toBand));
            if (green) in_.out.Put(ColumnByte(green[at], from.band, toBand));
        }
    }

    void PutRecord(int sourceRow, int targetRow) const {
        PutAddress(targetRow);
        PutColumns(sourceRow, targetRow);
    }

    // The byte of the row masks that stands for this row.
    int MaskByte(int row) const {
        const RowPosition at = RowPositionOf(in_.layout, row);
        return at.scanRow * (in_.layout.Folds() + 1) + at.segment;
    }

  private:
    std::size_t PixelByte(const RowPosition& at, int column) const {
        const auto f1 = static_cast<std::size_t>(in_.layout.Folds() + 1);
        const auto group = static_cast<std::size_t>(in_.layout.Group());
        const auto c = static_cast<std::size_t>(column);
        return static_cast<std::size_t>(at.scanRow) * f1 *
                   static_cast<std::size_t>(in_.planes.stride) +
               (c / group) * f1 * group + static_cast<std::size_t>(at.segment) * group + c % group;
    }

    static uint8_t ColumnByte(uint8_t planeByte, int fromBand, int toBand) {
        return static_cast<uint8_t>(((planeByte >> fromBand) & 1u) << toBand);
    }

    const SerializeInput& in_;
};

}  // namespace encode
