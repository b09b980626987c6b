// Which member writes a page, by entry effect and card family.

#include "encode/serialize_orders.h"

namespace encode {

SerializerMember SerializerFor(int effectCode, bool olderModel) {
    using M = SerializerMember;
    if (!olderModel) return M::BandRows;
    switch (effectCode) {
        case 1:
            return M::ColumnsLeftToRightWithRange;  // 左覆盖
        case 2:
            return M::ColumnsRightToLeft;  // 右覆盖
        case 3:
            return M::RowsBottomUp;  // 上覆盖
        case 4:
            return M::RowsTopDown;  // 下覆盖
        case 13:
            return M::ColumnBlinds;  // 水平百叶
        case 15:
            return M::ColumnPairsFromCentre;  // 左右对开
        case 16:
            return M::RowPairsFromCentre;  // 上下对开
        case 17:
            return M::ColumnPairsFromEdges;  // 左右闭合
        case 18:
            return M::RowPairsFromEdges;  // 上下闭合
        case 19:
            return M::RowsScrollUp;  // 上移
        case 20:
            return M::RowsScrollDown;  // 下移
        case 21:
            return M::ColumnsLeftToRight;  // 左移
        case 22:
            return M::ColumnsRightToLeft;  // 右移
        case 25:
            return M::FallingRows;  // 飘落
        default:
            return M::BandRows;  // 翻页, 垂直百叶, 闪烁, 随机, animation frames ...
    }
}

void SerializePlanes(SerializerMember member, const SerializeInput& in, WindowRowMasks& masks) {
    using M = SerializerMember;
    switch (member) {
        case M::BandRows:
            SerializeBandRows(in);
            break;
        case M::ColumnsLeftToRightWithRange:
            SerializeColumnsLeftToRight(in, true);
            break;
        case M::ColumnsLeftToRight:
            SerializeColumnsLeftToRight(in, false);
            break;
        case M::ColumnsRightToLeft:
            SerializeColumnsRightToLeft(in);
            break;
        case M::ColumnBlinds:
            SerializeColumnBlinds(in);
            break;
        case M::ColumnPairsFromEdges:
            SerializeColumnPairsFromEdges(in);
            break;
        case M::ColumnPairsFromCentre:
            SerializeColumnPairsFromCentre(in);
            break;
        case M::RowsBottomUp:
            SerializeRowsBottomUp(in);
            break;
        case M::RowsTopDown:
            SerializeRowsTopDown(in);
            break;
        case M::RowsScrollUp:
            SerializeRowsScrollUp(in);
            break;
        case M::RowsScrollDown:
            SerializeRowsScrollDown(in);
            break;
        case M::RowPairsFromCentre:
            SerializeRowPairsFromCentre(in);
            break;
        case M::RowPairsFromEdges:
            SerializeRowPairsFromEdges(in);
            break;
        case M::FallingRows:
            SerializeFallingRows(in, masks);
            break;
    }
    in.out.Finish();
}

}  // namespace encode
