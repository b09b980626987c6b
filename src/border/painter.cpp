/*
 * Renders a program's border pattern onto a preview surface, either a platform bitmap or a
 * QPainter. MakeBorderTiles turns the pattern into four oriented tiles, BorderPlacements lays them
 * around the surface, and PaintBorder draws each tile at its place once BorderIsDrawn agrees.
 * BorderProgramNode picks the program node for a selected tree node, and RimToForm2 paints it with
 * its parent screen's model.
 */
#include "border/painter.h"

#include "border/pattern.h"
#include "core/border_styles.h"
#include "platform/canvas.h"

namespace border {

namespace {

platform::Bitmap WhiteTile(int width, int height) {
    platform::Bitmap tile(width, height);
    // A zero width or height gives an empty bitmap, which is left unfilled.
    if (!tile.IsEmpty()) tile.Fill(0xFFFFFF);
    return tile;
}

void Colour(platform::Bitmap& tile, int x, int y, uint8_t cell) {
    if (const auto colour = CellColour(cell)) tile.SetPixel(x, y, *colour);
}

const platform::Bitmap& TileOf(const BorderTiles& tiles, Edge edge) {
    switch (edge) {
        case Edge::Top:
            return tiles.top;
        case Edge::Bottom:
            return tiles.bottom;
        case Edge::Left:
            return tiles.left;
        case Edge::Right:
            return tiles.right;
    }
    return tiles.top;
}

const std::string& ModelOf(const core::DocumentNode& programNode) {
    // A node without a screen gets this static empty model, so the returned reference stays valid
    // after the call.
    static const std::string none;
    const core::DocumentNode* screen = programNode.Parent();
    return screen != nullptr && screen->Screen() != nullptr ? screen->Screen()->Type : none;
}

}  // namespace

BorderTiles MakeBorderTiles(const core::Prgrm& program) {
    const int w = PatternWidth(program);
    const int h = PatternHeight(program);
    BorderTiles tiles{WhiteTile(w, h), WhiteTile(w, h), WhiteTile(h, w), WhiteTile(h, w)};
    if (w == 0 || h == 0) return tiles;
    for (int n = 0; n < h; ++n) {
        for (int i = 0; i < w; ++i) {
            const uint8_t cell = Cell(program, i, n);
            // Each tile keeps row 0 on the outer edge: the bottom turns the pattern 180 degrees,
            // the left 90 counter-clockwise, the right 90 clockwise. With w 3 and h 2, cell (0, 0)
            // lands at top (0, 0), bottom (2, 1), left (0, 2) and right (1, 0).
            Colour(tiles.top, i, n, cell);
            Colour(tiles.bottom, w - 1 - i, h - 1 - n, cell);
            Colour(tiles.left, n, w - 1 - i, cell);
            Colour(tiles.right, h - 1 - n, i, cell);
        }
    }
    return tiles;
}

std::vector<TilePlacement> BorderPlacements(int width, int height, int w, int h) {
    std::vector<TilePlacement> placements;
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return placements;
    // Runs step by the tile length. With width 100 and a 24 x 8 pattern, top and bottom tiles
    // start at x 0, 24, 48, 72 and 96, so the last reaches past the surface.
    for (int x = 0; x < width; x += w) {
        placements.push_back({Edge::Top, x, 0});
        placements.push_back({Edge::Bottom, x, height - h});
    }
    // Side tiles are h wide and w tall, so they step by w and the right run starts at width - h.
    // Pushed after the runs, they are drawn over the corners.
    for (int y = 0; y < height; y += w) {
        placements.push_back({Edge::Left, 0, y});
        placements.push_back({Edge::Right, width - h, y});
    }
    return placements;
}

bool BorderIsDrawn(const core::Prgrm& program, const std::string& model) {
    if (!core::BorderIsBuilt(program, model) || core::IsFixedStyleModel(model)) return false;
    return PatternWidth(program) > 0 && PatternHeight(program) > 0;
}

void PaintBorder(const core::Prgrm& program, const std::string& model, platform::Bitmap& surface) {
    // Only this overload checks for an empty surface; the QPainter one relies on BorderPlacements
    // returning nothing for a size without pixels.
    if (!BorderIsDrawn(program, model) || surface.IsEmpty()) return;
    const BorderTiles tiles = MakeBorderTiles(program);
    for (const TilePlacement& p : BorderPlacements(surface.Width(), surface.Height(),
                                                   PatternWidth(program), PatternHeight(program))) {
        const platform::Bitmap& tile = TileOf(tiles, p.edge);
        platform::CopyPixels(surface, {p.x, p.y, p.x + tile.Width(), p.y + tile.Height()}, tile,
                             {0, 0, tile.Width(), tile.Height()});
    }
}

void PaintBorder(const core::Prgrm& program, const std::string& model, QPainter& painter,
                 QSize surface) {
    if (!BorderIsDrawn(program, model)) return;
    const BorderTiles tiles = MakeBorderTiles(program);
    for (const TilePlacement& p : BorderPlacements(surface.width(), surface.height(),
                                                   PatternWidth(program), PatternHeight(program)))
        painter.drawImage(p.x, p.y, TileOf(tiles, p.edge).Image());
}

core::DocumentNode* BorderProgramNode(core::DocumentNode* selected) {
    if (selected == nullptr) return nullptr;
    switch (selected->Level()) {
        case core::NodeLevel::Screen:
            // A screen shows its first program; a screen without children gives null.
            return selected->ChildCount() > 0 ? &selected->Child(0) : nullptr;
        case core::NodeLevel::Program:
            return selected;
        case core::NodeLevel::Window:
            return selected->Parent();
    }
    return nullptr;
}

void RimToForm2(core::DocumentNode* programNode, platform::Bitmap& surface) {
    if (programNode == nullptr || programNode->Program() == nullptr) return;
    PaintBorder(*programNode->Program(), ModelOf(*programNode), surface);
}

void RimToForm2(core::DocumentNode* programNode, QPainter& painter, QSize surface) {
    if (programNode == nullptr || programNode->Program() == nullptr) return;
    PaintBorder(*programNode->Program(), ModelOf(*programNode), painter, surface);
}

}  // namespace border
