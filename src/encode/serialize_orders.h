#pragma once
// The members of the effect serialiser family, over planes that are already
// encoded. Each writes the plane bytes of the window in the order its entry
// effect needs, as a byte stream that SectorStream cuts into sectors; the
// caller finishes the stream. SerializeByEffect (serialize_by_effect.h) is
// the entry point that encodes a page and picks the member.

#include "encode/sector_stream.h"
#include "encode/serialize_layout.h"

namespace encode {

struct SerializeInput {
    const PagePlanes& planes;
    const SerializeLayout& layout;
    const WindowArea& window;
    SectorStream& out;
};

// Band-row order: every page of the newer cards, most effects of the older.
void SerializeBandRows(const SerializeInput& in);

// Column orders (older cards). byteRange: 左覆盖 also covers the 7-fold
// layouts, as one run of plane bytes through the window's column groups.
void SerializeColumnsLeftToRight(const SerializeInput& in, bool byteRange);
void SerializeColumnsRightToLeft(const SerializeInput& in);
void SerializeColumnBlinds(const SerializeInput& in);
void SerializeColumnPairsFromEdges(const SerializeInput& in);
void SerializeColumnPairsFromCentre(const SerializeInput& in);

// Row-record orders (older cards).
void SerializeRowsBottomUp(const SerializeInput& in);
void SerializeRowsTopDown(const SerializeInput& in);
void SerializeRowsScrollUp(const SerializeInput& in);
void SerializeRowsScrollDown(const SerializeInput& in);
void SerializeRowPairsFromCentre(const SerializeInput& in);
void SerializeRowPairsFromEdges(const SerializeInput& in);

// 飘落 (older cards): row records framed by row-mask blocks.
void SerializeFallingRows(const SerializeInput& in, WindowRowMasks& masks);

enum class SerializerMember {
    BandRows,
    ColumnsLeftToRightWithRange,  // 左覆盖
    ColumnsLeftToRight,           // 左移
    ColumnsRightToLeft,
    ColumnBlinds,
    ColumnPairsFromEdges,
    ColumnPairsFromCentre,
    RowsBottomUp,
    RowsTopDown,
    RowsScrollUp,
    RowsScrollDown,
    RowPairsFromCentre,
    RowPairsFromEdges,
    FallingRows,
};

// The member that writes a page of this entry effect: the band-row order for
// every page of the newer cards; by effect for the older ones.
SerializerMember SerializerFor(int effectCode, bool olderModel);

// Runs the member's order over the planes and finishes the stream.
void SerializePlanes(SerializerMember member, const SerializeInput& in, WindowRowMasks& masks);

}  // namespace encode
