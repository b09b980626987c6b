#pragma once
// What the border editor's controls do to a program's pattern, apart from the
// widgets: the width and height boxes, the press-and-release rectangle on the
// pattern grid, and the steppers of the text stamp.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/screen_records.h"

namespace border {

enum class SizeField { Width, Height };

// The most a field takes: 24 columns, 8 rows.
int SizeLimit(SizeField field);

struct SizeEdit {
    enum class Kind { Ignore, Refuse, Apply } kind = Kind::Ignore;
    int value = 0;            // Apply: the size to store
    std::string replaceText;  // Apply: the box's new text when it changed ("24", "8")
    std::string message;      // Refuse: what to tell the user
};

// A box's text: empty changes nothing; not a whole number, or negative, is
// refused with a message and changes nothing; above the limit becomes the
// limit (the box shows it); otherwise the value applies, 0 included.
SizeEdit EvaluateSizeText(std::string_view text, SizeField field);

// The digit filter of the number boxes: digits and the control codes select
// all, copy, backspace, paste, cut and undo pass; everything else is dropped.
bool SizeKeyPasses(char32_t key);

// Stores an applied size into the program (rim_w or rim_h).
void StoreSize(core::Prgrm& program, SizeField field, int value);
// Whether the program holds that size already, so that storing it changes nothing.
bool HoldsSize(const core::Prgrm& program, SizeField field, int value);

// The grid's count for a size: at least one column or row.
inline int GridCount(int size) {
    return size < 1 ? 1 : size;
}

// Cells at a 21-pixel pitch (20 pixels and a grid line).
inline constexpr int kCellSize = 20;
inline constexpr int kCellPitch = kCellSize + 1;

struct GridCell {
    int column = 0;
    int row = 0;
    bool operator==(const GridCell&) const = default;
};

// The cell under a point of a grid of `columns` x `rows`; a point outside
// ends in the nearest first or last column or row.
GridCell CellAt(int x, int y, int columns, int rows);

// The cell a release at (x, y) ends on: a point at the right or bottom edge of
// the grid is brought back inside, as the grid takes it, then held to it.
GridCell ReleaseCell(int x, int y, int columns, int rows);

// Advances every cell of the rectangle between two cells (either order) by
// one colour: 0 -> 1 -> 2 -> 3 -> 0, any other value -> 0. Returns the
// rectangle as (lower, higher). Cells beyond 24 x 8 are never touched.
std::pair<GridCell, GridCell> AdvanceCells(core::Prgrm& program, GridCell start, GridCell end);

// An up-down beside a number box: its own position in -100 .. 100, starting at
// 0. A click steps the box by one only when the position moves.
class Stepper {
  public:
    static constexpr int kMin = -100;
    static constexpr int kMax = 100;
    int Position() const { return position_; }
    // The box's new text after a click on the upper (up) or lower arrow, or
    // none when the position is at its end. The box's text must be a whole
    // number (the boxes are written only by their steppers).
    std::optional<std::string> Click(bool up, const std::string& boxText);

  private:
    int position_ = 0;
};

}  // namespace border
