// Band-row order: the plane rows one after another, each the window's
// columns left to right.

#include "encode/serialize_units.h"

namespace encode {

void SerializeBandRows(const SerializeInput& in) {
    const SerializeLayout& layout = in.layout;
    if (layout.older && !layout.HasColumnUnits()) return;  // 7-fold: no order defined
    const ColumnUnits units(in);
    const int rows = layout.older ? layout.scanRows : layout.bandHeight;
    const int first = in.window.x;
    // The dynamic-data window of the newer cards sends its whole rendered
    // strip, also where it runs past the window's own width.
    const int end =
        (!layout.older && in.window.dynamicData) ? in.planes.stride : in.window.x + in.window.w;
    if (end <= first) return;
    if (layout.fold == FoldKind::Straight && !layout.dual) {
        // One plane byte per column: each band row is one run of the plane.
        const auto stride = static_cast<std::size_t>(in.planes.stride);
        for (int j = 0; j < rows; ++j)
            in.out.PutRange(in.planes.red + static_cast<std::size_t>(j) * stride +
                                static_cast<std::size_t>(first),
                            static_cast<std::size_t>(end - first));
        return;
    }
    for (int j = 0; j < rows; ++j)
        for (int c = first; c < end; ++c) units.PutUnit(c, j);
}

}  // namespace encode
