// Row-record orders of the older cards: the order of the records is the
// vertical entry effect.

#include "encode/serialize_row_record.h"

namespace encode {
namespace {

// Seven-fold layouts have no row records and a window of no height has no rows, so every order
// here writes nothing for them.
bool HasRows(const SerializeInput& in) {
    return in.layout.HasRowRecords() && in.window.h > 0;
}
int TopRow(const SerializeInput& in) {
    return in.window.y;
}
int BottomRow(const SerializeInput& in) {
    return in.window.y + in.window.h - 1;
}
int MiddleRow(const SerializeInput& in) {
    // For an even height this is the row just below the centre: y = 10, h = 4 gives 12, the third
    // of rows 10 to 13.
    return in.window.y + in.window.h / 2;
}

}  // namespace

void SerializeRowsBottomUp(const SerializeInput& in) {
    if (!HasRows(in)) return;
    const RowRecords records(in);
    for (int r = BottomRow(in); r >= TopRow(in); --r) records.PutRecord(r, r);
}

void SerializeRowsTopDown(const SerializeInput& in) {
    if (!HasRows(in)) return;
    const RowRecords records(in);
    for (int r = TopRow(in); r <= BottomRow(in); ++r) records.PutRecord(r, r);
}

void SerializeRowsScrollUp(const SerializeInput& in) {
    if (!HasRows(in)) return;
    const RowRecords records(in);
    // Each row in turn, from the top, is addressed as the window's bottom row, so the rows enter
    // through that one target row.
    for (int r = TopRow(in); r <= BottomRow(in); ++r) records.PutRecord(r, BottomRow(in));
}

void SerializeRowsScrollDown(const SerializeInput& in) {
    if (!HasRows(in)) return;
    const RowRecords records(in);
    // Mirror of the scroll up: rows go bottom first, and each is addressed as the window's top
    // row.
    for (int r = BottomRow(in); r >= TopRow(in); --r) records.PutRecord(r, TopRow(in));
}

void SerializeRowPairsFromCentre(const SerializeInput& in) {
    if (!HasRows(in)) return;
    const RowRecords records(in);
    const int top = TopRow(in);
    const int bottom = BottomRow(in);
    // a walks down and b walks up from the same row, so the middle row is sent twice; y = 0, h = 4
    // (middle 2) sends rows 2, 2, 3, 1, then 0 once a has passed the bottom.
    for (int a = MiddleRow(in), b = MiddleRow(in); a <= bottom || b >= top; ++a, --b) {
        if (a <= bottom) records.PutRecord(a, a);
        if (b >= top) records.PutRecord(b, b);
    }
}

void SerializeRowPairsFromEdges(const SerializeInput& in) {
    if (!HasRows(in)) return;
    const RowRecords records(in);
    const int middle = MiddleRow(in);
    // The loop stops only once both ends have crossed the middle; y = 0, h = 4 sends 0, 3, 1, 2,
    // then 2 again, because a reaches the middle while b has already passed it.
    for (int a = TopRow(in), b = BottomRow(in); !(a > middle && b < middle); ++a, --b) {
        if (a <= middle) records.PutRecord(a, a);
        if (b >= middle) records.PutRecord(b, b);
    }
}

}  // namespace encode
