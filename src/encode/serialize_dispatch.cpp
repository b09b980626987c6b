// Which member writes a page, by entry effect and card family: one row per
// member and the effect codes the older cards write in its order.
#include <array>

#include "encode/serialize_orders.h"

namespace encode {

namespace {

using M = SerializerMember;
using Writer = void (*)(const SerializeInput& in, WindowRowMasks& masks);

struct SerializerRow {
    int effectCode;  // the older cards' entry effect; kAnyOtherEffect for the default
    M member;
    Writer write;
};

constexpr int kAnyOtherEffect = -1;

// The newer cards write every page in band-row order; the older ones pick by
// effect, the band-row order for any effect without a row here (翻页, 垂直百叶,
// 闪烁, 随机, animation frames ...).
constexpr std::array<SerializerRow, 15> kSerializers = {{
    {kAnyOtherEffect, M::BandRows,
     [](const SerializeInput& in, WindowRowMasks&) { SerializeBandRows(in); }},
    {1, M::ColumnsLeftToRightWithRange,  // 左覆盖
     [](const SerializeInput& in, WindowRowMasks&) { SerializeColumnsLeftToRight(in, true); }},
    {2, M::ColumnsRightToLeft,  // 右覆盖
     [](const SerializeInput& in, WindowRowMasks&) { SerializeColumnsRightToLeft(in); }},
    {3, M::RowsBottomUp,  // 上覆盖
     [](const SerializeInput& in, WindowRowMasks&) { SerializeRowsBottomUp(in); }},
    {4, M::RowsTopDown,  // 下覆盖
     [](const SerializeInput& in, WindowRowMasks&) { SerializeRowsTopDown(in); }},
    {13, M::ColumnBlinds,  // 水平百叶
     [](const SerializeInput& in, WindowRowMasks&) { SerializeColumnBlinds(in); }},
    {15, M::ColumnPairsFromCentre,  // 左右对开
     [](const SerializeInput& in, WindowRowMasks&) { SerializeColumnPairsFromCentre(in); }},
    {16, M::RowPairsFromCentre,  // 上下对开
     [](const SerializeInput& in, WindowRowMasks&) { SerializeRowPairsFromCentre(in); }},
    {17, M::ColumnPairsFromEdges,  // 左右闭合
     [](const SerializeInput& in, WindowRowMasks&) { SerializeColumnPairsFromEdges(in); }},
    {18, M::RowPairsFromEdges,  // 上下闭合
     [](const SerializeInput& in, WindowRowMasks&) { SerializeRowPairsFromEdges(in); }},
    {19, M::RowsScrollUp,  // 上移
     [](const SerializeInput& in, WindowRowMasks&) { SerializeRowsScrollUp(in); }},
    {20, M::RowsScrollDown,  // 下移
     [](const SerializeInput& in, WindowRowMasks&) { SerializeRowsScrollDown(in); }},
    {21, M::ColumnsLeftToRight,  // 左移
     [](const SerializeInput& in, WindowRowMasks&) { SerializeColumnsLeftToRight(in, false); }},
    {22, M::ColumnsRightToLeft,  // 右移: the order of 右覆盖
     [](const SerializeInput& in, WindowRowMasks&) { SerializeColumnsRightToLeft(in); }},
    {25, M::FallingRows,  // 飘落
     [](const SerializeInput& in, WindowRowMasks& masks) { SerializeFallingRows(in, masks); }},
}};

const SerializerRow& DefaultRow() {
    return kSerializers.front();
}

}  // namespace

SerializerMember SerializerFor(int effectCode, bool olderModel) {
    if (!olderModel) return DefaultRow().member;
    for (const SerializerRow& row : kSerializers)
        if (row.effectCode == effectCode && effectCode != kAnyOtherEffect) return row.member;
    return DefaultRow().member;
}

void SerializePlanes(SerializerMember member, const SerializeInput& in, WindowRowMasks& masks) {
    for (const SerializerRow& row : kSerializers) {
        if (row.member == member) {
            row.write(in, masks);
            break;
        }
    }
    in.out.Finish();
}

}  // namespace encode
