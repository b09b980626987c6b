// Effect names to branches. The effects only the cards play ("飘落", the
// lasers, the stretches, the crossings, the multi-point moves) have no row.
#include <array>

#include "core/record_texts.h"
#include "render/effect_branches.h"

namespace render {

namespace {

// Each row gives a name, its branch and the int that branch is called with. Rotation, for example,
// reads a negative value as clockwise and its size as the span, so -180 sweeps two sectors
// clockwise and is complete once p reaches 180. The last column is true only for the four 移 rows,
// and the final row has an empty name and no branch.
constexpr std::array<EffectEntry, 52> kEffects = {{
    {"翻页", WholePage, 0, false},
    {"闪烁3次", WholePage, 0, false},
    {"闪烁5次", WholePage, 0, false},
    {"左覆盖", EdgeCover, kLeft, false},
    {"右覆盖", EdgeCover, kRight, false},
    {"上覆盖", EdgeCover, kTop, false},
    {"下覆盖", EdgeCover, kBottom, false},
    {"左上角覆盖(斜线)", DiagonalCover, kTopLeft, false},
    {"左下角覆盖(斜线)", DiagonalCover, kBottomLeft, false},
    {"右上角覆盖(斜线)", DiagonalCover, kTopRight, false},
    {"右下角覆盖(斜线)", DiagonalCover, kBottomRight, false},
    {"左上角覆盖(直角)", RightAngleCover, kTopLeft, false},
    {"左下角覆盖(直角)", RightAngleCover, kBottomLeft, false},
    {"右上角覆盖(直角)", RightAngleCover, kTopRight, false},
    {"右下角覆盖(直角)", RightAngleCover, kBottomRight, false},
    {"水平百叶", Blinds, 0, false},
    {"垂直百叶", Blinds, 1, false},
    {"左右对开", SplitOpen, 0, false},
    {"上下对开", SplitOpen, 1, false},
    {"左右闭合", CloseIn, 0, false},
    {"上下闭合", CloseIn, 1, false},
    {"上移", Move, kTop, true},
    {"下移", Move, kBottom, true},
    {"左移", Move, kLeft, true},
    {"右移", Move, kRight, true},
    {"左上角移", CornerMove, kTopLeft, false},
    {"右上角移", CornerMove, kTopRight, false},
    {"左下角移", CornerMove, kBottomLeft, false},
    {"右下角移", CornerMove, kBottomRight, false},
    {"马赛克(小)", Mosaic, 8, false},
    {"马赛克(中)", Mosaic, 16, false},
    {"马赛克(大)", Mosaic, 32, false},
    {"左旋360", Rotation, 360, false},
    {"右旋360", Rotation, -360, false},
    {"左旋180", Rotation, 180, false},
    {"右旋180", Rotation, -180, false},
    {"左旋90", Rotation, 90, false},
    {"右旋90", Rotation, -90, false},
    {"由小变大(中间)", Zoom, kZoomCentre, false},
    {"由小变大(左上)", Zoom, kTopLeft, false},
    {"由小变大(右上)", Zoom, kTopRight, false},
    {"由小变大(左下)", Zoom, kBottomLeft, false},
    {"由小变大(右下)", Zoom, kBottomRight, false},
    {"中间向四周(矩形)", RectangleOut, 0, false},
    {"四周向中间(矩形)", RectangleIn, 0, false},
    {"中间向四周(菱形)", DiamondOut, 0, false},
    {"四周向中间(菱形)", DiamondIn, 0, false},
    {"中间向四周(十字)", CrossOut, 0, false},
    {"四周向中间(十字)", CrossIn, 0, false},
    {"中间向四周(圆形)", CircleOut, 0, false},
    {"四周向中间(圆形)", CircleIn, 0, false},
    {"", nullptr, 0, false},  // no branch
}};

}  // namespace

const EffectEntry* FindEffect(std::string_view name) {
    // Without this check an empty name would match the final row, whose branch is null, and that
    // row would be returned as found.
    if (name.empty()) return nullptr;
    // A linear search that returns the first row whose name equals the given one.
    for (const EffectEntry& entry : kEffects)
        if (entry.name == name) return &entry;
    return nullptr;
}

// The three known outline styles give 0, 1 or 2. Any other style gives 2 for the left side and 3
// for every other side, so an unknown style on kTop gives 3.
int MoveInset(std::string_view outlineStyle, int side) {
    if (outlineStyle == core::texts::kOutlineNone) return 0;
    if (outlineStyle == core::texts::kOutlineSingle) return 1;
    if (outlineStyle == core::texts::kOutlineDouble) return 2;
    return side == kLeft ? 2 : 3;
}

}  // namespace render
