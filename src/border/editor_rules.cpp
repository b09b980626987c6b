/*
 * Rules of the border editor's inputs: checking size text and storing it clamped, filtering keys
 * in the size boxes, mapping grid pixels to cells, cycling the classes of a dragged rectangle of
 * cells, and a bounded stepper that increments the number in its box.
 */
#include "border/editor_rules.h"

#include <algorithm>
#include <charconv>

#include "border/pattern.h"
#include "core/conversion_messages.h"

namespace border {

namespace {

// A whole number as the class library converts it: an optional sign and
// decimal digits, within 32 bits.
std::optional<int32_t> WholeNumber(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // A second sign is refused here, since from_chars for an integer would take a leading '-'
    // itself.
    if (digits.empty() || digits.front() == '-' || digits.front() == '+') return std::nullopt;
    // The text is parsed as 64 bits so that "-2147483648" reads as 2147483648 and, once negated,
    // lands exactly on INT32_MIN.
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string NotAnInteger(std::string_view text) {
    return core::NotAValidValue(text);
}

}  // namespace

int SizeLimit(SizeField field) {
    return field == SizeField::Width ? kMaxColumns : kMaxRows;
}

SizeEdit EvaluateSizeText(std::string_view text, SizeField field) {
    if (text.empty()) return {};
    const auto value = WholeNumber(text);
    if (!value) return {SizeEdit::Kind::Refuse, 0, {}, NotAnInteger(text)};
    if (*value < 0)
        return {SizeEdit::Kind::Refuse,
                0,
                {},
                field == SizeField::Width ? "宽度不能小于0!" : "高度不能小于0!"};
    const int limit = SizeLimit(field);
    // An over-limit size is applied at the limit, and the box is given the limit's text to show.
    if (*value > limit) return {SizeEdit::Kind::Apply, limit, std::to_string(limit), {}};
    return {SizeEdit::Kind::Apply, *value, {}, {}};
}

bool SizeKeyPasses(char32_t key) {
    if (key >= U'0' && key <= U'9') return true;
    // Only digits and six control codes pass, so a sign can never be typed into a size box.
    return key == 1 || key == 3 || key == 8 || key == 22 || key == 24 || key == 26;
}

namespace {

// Clamping before the narrowing cast keeps a negative or large value from wrapping.
uint8_t StoredSize(SizeField field, int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, SizeLimit(field)));
}

}  // namespace

void StoreSize(core::Prgrm& program, SizeField field, int value) {
    (field == SizeField::Width ? program.rim_w : program.rim_h) = StoredSize(field, value);
}

bool HoldsSize(const core::Prgrm& program, SizeField field, int value) {
    // The value is compared after the same clamping, so any value above the limit matches a stored
    // limit.
    return (field == SizeField::Width ? program.rim_w : program.rim_h) == StoredSize(field, value);
}

GridCell CellAt(int x, int y, int columns, int rows) {
    const auto index = [](int pixel, int count) {
        // A negative pixel maps to cell 0. A count of zero is treated as one, so the result is 0
        // and never -1.
        return std::clamp(pixel < 0 ? 0 : pixel / kCellPitch, 0, std::max(count, 1) - 1);
    };
    return {index(x, columns), index(y, rows)};
}

GridCell ReleaseCell(int x, int y, int columns, int rows) {
    const int width = GridCount(columns) * kCellPitch;
    const int height = GridCount(rows) * kCellPitch;
    // A release within the grid's last two pixels, or past them, is pulled back inside so that it
    // lands on the last cell.
    if (x > width - 2) x = width - 5;
    if (y > height - 2) y = height - 5;
    return CellAt(x, y, columns, rows);
}

std::pair<GridCell, GridCell> AdvanceCells(core::Prgrm& program, GridCell start, GridCell end) {
    GridCell low{std::min(start.column, end.column), std::min(start.row, end.row)};
    GridCell high{std::max(start.column, end.column), std::max(start.row, end.row)};
    // Only the clipped range is changed, but the returned corners are the unclipped ordered ones.
    const int lastColumn = std::min(high.column, kMaxColumns - 1);
    const int lastRow = std::min(high.row, kMaxRows - 1);
    for (int c = std::max(low.column, 0); c <= lastColumn; ++c) {
        for (int r = std::max(low.row, 0); r <= lastRow; ++r) {
            const uint8_t v = Cell(program, c, r);
            // Classes cycle 0→1→2→3→0, and any value above 3 also goes back to 0.
            SetCell(program, c, r, static_cast<uint8_t>(v < 3 ? v + 1 : 0));
        }
    }
    return {low, high};
}

std::optional<std::string> Stepper::Click(bool up, const std::string& boxText) {
    const int next = position_ + (up ? 1 : -1);
    // At either bound, or with box text that is not a whole number, the position stays as it was.
    if (next < kMin || next > kMax) return std::nullopt;
    const auto value = WholeNumber(boxText);
    if (!value) return std::nullopt;
    position_ = next;
    // The sum is done in 64 bits, so a box holding INT32_MAX gives "2147483648" rather than
    // overflowing.
    return std::to_string(static_cast<int64_t>(*value) + (up ? 1 : -1));
}

}  // namespace border
