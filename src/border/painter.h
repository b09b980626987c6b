#pragma once
// The program's flowing border as the preview shows it: the pattern repeated
// along the four edges of the screen, row 0 on the outer edge and the columns
// in increasing order walking the border clockwise. A still picture of where
// the border's LEDs lie; the card's movement is not imitated.

#include <QPainter>
#include <QSize>
#include <string>
#include <vector>

#include "core/document_tree.h"
#include "core/screen_records.h"
#include "platform/bitmap.h"

namespace border {

// The pattern turned for each edge, w x h (top, bottom) and h x w (left,
// right), white where a cell holds no colour.
struct BorderTiles {
    platform::Bitmap top, bottom, left, right;
};
BorderTiles MakeBorderTiles(const core::Prgrm& program);

enum class Edge { Top, Bottom, Left, Right };

struct TilePlacement {
    Edge edge;
    int x = 0;
    int y = 0;
    bool operator==(const TilePlacement&) const = default;
};

// Where the tiles of a w x h pattern go on a surface of width x height, in
// drawing order: top and bottom runs first, then the sides, which cover the
// corners. Empty for a pattern or surface without pixels.
std::vector<TilePlacement> BorderPlacements(int width, int height, int w, int h);

// Whether the program's border is drawn: not for "无" nor a style the model
// lacks (core::BorderIsBuilt); not for a fixed-style model, whose card draws
// its own border; not for an empty pattern. Reads the record only: the
// pattern and its size stay as the user or the file gave them.
bool BorderIsDrawn(const core::Prgrm& program, const std::string& model);

// The program's border onto a surface (the preview), after BorderIsDrawn.
void PaintBorder(const core::Prgrm& program, const std::string& model, platform::Bitmap& surface);
void PaintBorder(const core::Prgrm& program, const std::string& model, QPainter& painter,
                 QSize surface);

// The program whose border the preview shows for the selected node: a
// screen's first program, a program itself, a window's program; null when
// there is none.
core::DocumentNode* BorderProgramNode(core::DocumentNode* selected);

// `TForm9::RimToForm2` on a surface: nothing for a null node; the model is
// that of the program's screen.
void RimToForm2(core::DocumentNode* programNode, platform::Bitmap& surface);
void RimToForm2(core::DocumentNode* programNode, QPainter& painter, QSize surface);

}  // namespace border
