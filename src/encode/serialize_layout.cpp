/*
 * Builds the serialisers' view of the encoder's plane layout and answers the fold questions the
 * orders ask. SerializeLayoutOf copies the band height and family flags for every card, but only
 * older cards get their scan rows, the lower-first flag and a fold kind; newer ones keep the
 * straight default, with scan rows equal to the band height. Folds, Group and UnitBytes are all
 * read from that one fold kind.
 */
#include "encode/serialize_layout.h"

#include <algorithm>

#include "core/record_texts.h"

namespace encode {

using namespace core::texts;

int SerializeLayout::Folds() const {
    switch (fold) {
        case FoldKind::Straight:
            return 0;
        case FoldKind::OneFold8:
        case FoldKind::OneFold16:
            return 1;
        case FoldKind::ThreeFold8:
            return 3;
        case FoldKind::SevenFold8:
            return 7;
    }
    // Reached only if fold holds a value outside the enumerators; such a layout counts as
    // unfolded.
    return 0;
}

int SerializeLayout::Group() const {
    switch (fold) {
        case FoldKind::Straight:
            return 1;
        case FoldKind::OneFold16:
            return 16;
        default:
            return 8;
    }
}

int SerializeLayout::UnitBytes() const {
    // Worked example: ThreeFold8 gives 3 + 1 = 4 bytes per column in each scan row, the most that
    // ColumnUnits::PutColumn copies per row.
    return Folds() + 1;
}

SerializeLayout SerializeLayoutOf(const PlaneLayout& planes, bool olderModel, bool dual) {
    SerializeLayout layout;
    layout.older = olderModel;
    layout.dual = dual;
    layout.bandHeight = planes.bandHeight;
    layout.scanRows = olderModel ? planes.scanRows : planes.bandHeight;
    if (!olderModel) return layout;
    layout.lowerFirst = planes.lowerFirst;
    switch (planes.folds) {
        case 0:
            layout.fold = FoldKind::Straight;
            break;
        case 1:
            // Only a one-fold layout can have 16-column groups; any other column group count falls
            // back to 8.
            layout.fold = planes.columnGroup == 16 ? FoldKind::OneFold16 : FoldKind::OneFold8;
            break;
        case 3:
            layout.fold = FoldKind::ThreeFold8;
            break;
        // Any fold count other than 0, 1 or 3, whether 7 or something unexpected, becomes the
        // seven-fold 8-column layout, which has no column units or row records.
        default:
            layout.fold = FoldKind::SevenFold8;
            break;
    }
    return layout;
}

bool SerializesDualColour(std::string_view mode) {
    return mode == kModeOfflineDual || mode == kModeOfflineDualPartitioned;
}

void WindowRowMasks::Store(const uint8_t* bytes, std::size_t count) {
    working.fill(0);
    // Bytes beyond the 16 are dropped, and a short input leaves the rest zero; copying into saved
    // afterwards gives the falling order its per-page starting point.
    std::copy_n(bytes, std::min(count, working.size()), working.begin());
    saved = working;
}

}  // namespace encode
