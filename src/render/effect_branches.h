#pragma once
// The branches of the transition-effect engine: one function per family,
// each drawing one step of an entering page into the window image and saying
// whether the page is complete. Which branch an effect name runs, and with
// which variant, is the table in effect_table.cpp.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "render/effect_scratch.h"

namespace render {

// One step: `page` enters `image` (both the window's size), p is the progress
// reached so far and g the step that this call adds.
struct EffectStep {
    const platform::Bitmap& page;
    platform::Bitmap& image;
    EffectScratch& scratch;
    int p = 0;
    int g = 0;
    int moveInset = 0;  // the moves' inset k from the window's outline style

    int W() const { return image.Width(); }
    int H() const { return image.Height(); }
};

using EffectBranch = bool (*)(const EffectStep& step, int variant);

// Copies rectangle r of the page into the same rectangle of the image. A
// rectangle whose right (bottom) edge lies before its left (top) edge copies
// the band between the two edges, unmirrored.
void CopyBand(const EffectStep& step, platform::Rect r);
// Copies page rectangle `from` into image rectangle `to` of the same size,
// clipped to both bitmaps.
void CopyPageRect(const EffectStep& step, const platform::Rect& to, const platform::Rect& from);
// Copies the whole page into the image.
void CopyWholePage(const EffectStep& step);

// What a shape's step leaves in a pixel, inside or outside the shape.
enum class Cover {
    Keep,     // the image as it was
    Page,     // the page pixel
    PageAnd,  // the image pixel AND the page pixel
    Black,
    White,
};
struct ShapeCover {
    Cover inside, outside;
    // Where a page smaller than the image does not reach.
    Cover insideBeyond, outsideBeyond;
};
// Covers every row of the image: the columns of runs[y] as `cover.inside`
// says, the others as `cover.outside`. runs has a run for each image row.
void CoverShape(const EffectStep& step, std::span<const platform::RowRun> runs,
                const ShapeCover& cover);
// Each image pixel becomes the bitwise AND of itself and the page pixel.
void CombinePage(const EffectStep& step);

// Sides and corners, in the order the variants of the families use them.
enum Side { kLeft, kRight, kTop, kBottom };
enum Corner { kTopLeft, kBottomLeft, kTopRight, kBottomRight };

// effect_covers.cpp
bool WholePage(const EffectStep& step, int variant);
bool EdgeCover(const EffectStep& step, int side);
bool Blinds(const EffectStep& step, int vertical);
bool SplitOpen(const EffectStep& step, int vertical);
bool CloseIn(const EffectStep& step, int vertical);
bool Move(const EffectStep& step, int side);
// effect_mosaic.cpp; variant: tile size 8, 16 or 32.
bool Mosaic(const EffectStep& step, int tile);
// effect_corners.cpp
bool DiagonalCover(const EffectStep& step, int corner);
bool RightAngleCover(const EffectStep& step, int corner);
bool CornerMove(const EffectStep& step, int corner);
// effect_rotations.cpp; variant: 360, 180 or 90, negative for clockwise.
bool Rotation(const EffectStep& step, int degrees);
// effect_zooms.cpp; variant: a Corner, or kZoomCentre.
inline constexpr int kZoomCentre = 4;
bool Zoom(const EffectStep& step, int anchor);
// effect_shapes.cpp
bool RectangleOut(const EffectStep& step, int variant);
bool RectangleIn(const EffectStep& step, int variant);
bool DiamondOut(const EffectStep& step, int variant);
bool DiamondIn(const EffectStep& step, int variant);
bool CrossOut(const EffectStep& step, int variant);
bool CrossIn(const EffectStep& step, int variant);
bool CircleOut(const EffectStep& step, int variant);
bool CircleIn(const EffectStep& step, int variant);

// An effect name's branch.
struct EffectEntry {
    std::string_view name;
    EffectBranch run;
    int variant;
    // The moves end with the page shifted by their inset; every other branch
    // leaves exactly the page at its completing step.
    bool keepsInset;
};

// The branch of a name, or null for a name without one (the effects only the
// cards play, the empty name, any other text).
const EffectEntry* FindEffect(std::string_view name);

// The inset k of the moves for an outline style: "无" 0, "单线" 1, "双线" 2,
// anything else 3 (the outline painter draws three lines for it); "左移" never
// takes more than 2.
int MoveInset(std::string_view outlineStyle, int side);

}  // namespace render
