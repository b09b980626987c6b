// 飘落 on the older cards: the rows from the bottom up, all sent as the top
// row, each record framed by two row-mask blocks in which the window's rows
// get marked one by one, from the bottom up, during the second half.

#include <algorithm>

#include "encode/serialize_row_record.h"

namespace encode {
namespace {

class FallingMasks {
  public:
    FallingMasks(const SerializeInput& in, const RowRecords& records, WindowRowMasks& masks)
        : in_(in), records_(records), masks_(masks) {}

    void Mark() {
        const int row = BottomRow() - marked_++;
        const int band = row / in_.layout.bandHeight;
        if (band < 8)
            masks_.working[static_cast<std::size_t>(records_.MaskByte(row))] |=
                static_cast<uint8_t>(1u << band);
    }

    void PutBlock() const {
        const int g = std::min(in_.layout.bandHeight, 16);
        for (int i = 0; i < 16; ++i)
            in_.out.Put(i < g ? masks_.working[static_cast<std::size_t>(i)] : uint8_t{0});
    }

    int BottomRow() const { return in_.window.y + in_.window.h - 1; }

  private:
    const SerializeInput& in_;
    const RowRecords& records_;
    WindowRowMasks& masks_;
    int marked_ = 0;
};

}  // namespace

void SerializeFallingRows(const SerializeInput& in, WindowRowMasks& masks) {
    masks.working = masks.saved;
    if (!in.layout.HasRowRecords() || in.window.h <= 0) return;
    const RowRecords records(in);
    FallingMasks blocks(in, records, masks);
    const int top = in.window.y;
    const int h = in.window.h;
    const bool straight = in.layout.fold == FoldKind::Straight;
    for (int r = blocks.BottomRow(); r >= top; --r) {
        if (straight) records.PutAddress(top);
        if (r < top + h / 2) blocks.Mark();
        blocks.PutBlock();
        if (!straight) records.PutAddress(top);
        records.PutColumns(r, top);
        if (r < top + (h + 1) / 2) blocks.Mark();
        blocks.PutBlock();
    }
}

}  // namespace encode
