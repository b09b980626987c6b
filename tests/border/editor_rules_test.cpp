/*
 * Tests the border editor's rules, which run without any window. The rules turn a size box's text
 * into a value, a message or a correction, and filter its keys. They map a mouse release point to
 * a grid cell and advance every cell in a pressed-to-released rectangle. Stepper clicks move a
 * text box only while the stepper's own position moves.
 */
#include "border/editor_rules.h"

#include <gtest/gtest.h>

#include "border/pattern.h"

namespace border {
namespace {

struct SizeCase {
    const char* text;
    SizeField field;
    SizeEdit::Kind kind;
    int value;
    const char* replaceText;
    const char* message;
};

// Empty text is ignored, and 0 or digits with leading zeros are applied as they are. A value above
// the limit, 24 wide or 8 high, is applied at the limit, with the box's text replaced. Text that
// is not an integer, or that overflows, is refused with a message quoting it. A negative value is
// refused with a message naming the field.
TEST(BorderEditorRules, SizeTexts) {
    using K = SizeEdit::Kind;
    const SizeCase cases[] = {
        {"", SizeField::Width, K::Ignore, 0, "", ""},
        {"12", SizeField::Width, K::Apply, 12, "", ""},
        {"24", SizeField::Width, K::Apply, 24, "", ""},
        {"30", SizeField::Width, K::Apply, 24, "24", ""},
        {"9", SizeField::Height, K::Apply, 8, "8", ""},
        {"8", SizeField::Height, K::Apply, 8, "", ""},
        {"0", SizeField::Width, K::Apply, 0, "", ""},
        {"007", SizeField::Height, K::Apply, 7, "", ""},
        {"99999999999", SizeField::Width, K::Refuse, 0, "",
         "“99999999999”不是有效的整数值"},
        {"abc", SizeField::Width, K::Refuse, 0, "", "“abc”不是有效的整数值"},
        {"1 2", SizeField::Height, K::Refuse, 0, "", "“1 2”不是有效的整数值"},
        {"-", SizeField::Height, K::Refuse, 0, "", "“-”不是有效的整数值"},
        {"-3", SizeField::Width, K::Refuse, 0, "", "宽度不能小于0!"},
        {"-1", SizeField::Height, K::Refuse, 0, "", "高度不能小于0!"},
    };
    for (const auto& c : cases) {
        const SizeEdit e = EvaluateSizeText(c.text, c.field);
        EXPECT_EQ(e.kind, c.kind) << c.text;
        EXPECT_EQ(e.value, c.value) << c.text;
        EXPECT_EQ(e.replaceText, c.replaceText) << c.text;
        EXPECT_EQ(e.message, c.message) << c.text;
    }
}

// Digits pass, as do the codes 1, 3, 8, 22, 24 and 26. Letters, signs, space, carriage return,
// characters past ASCII and the code 2 are refused.
TEST(BorderEditorRules, DigitFilter) {
    for (char32_t key : {U'0', U'5', U'9', char32_t{1}, char32_t{3}, char32_t{8}, char32_t{22},
                         char32_t{24}, char32_t{26}})
        EXPECT_TRUE(SizeKeyPasses(key)) << static_cast<int>(key);
    for (char32_t key : {U'a', U'-', U'+', U' ', U'\r', char32_t{0x80}, U'宽', char32_t{2}})
        EXPECT_FALSE(SizeKeyPasses(key)) << static_cast<int>(key);
}

// The cases fit a 21-pixel pitch: x = 20 is still column 0 and x = 21 is column 1. Points beyond
// the grid clamp to its last cell, so y = 50 in a two-row grid gives row 1.
TEST(BorderEditorRules, ReleaseCellsStayInsideTheGrid) {
    struct Case {
        int x, y, columns, rows;
        GridCell cell;
    };
    const Case cases[] = {
        {0, 0, 24, 8, {0, 0}},      {20, 20, 24, 8, {0, 0}},  // a grid line belongs to the cell
                                                              // before it
        {21, 21, 24, 8, {1, 1}},    {503, 167, 24, 8, {23, 7}}, {502, 166, 24, 8, {23, 7}},
        {900, 900, 24, 8, {23, 7}},  // right of and below the grid
        {-40, -5, 24, 8, {0, 0}},    // left of and above it
        {300, 30, 1, 1, {0, 0}},     // a grid of one cell when the size is 0
        {100, 50, 5, 2, {4, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReleaseCell(c.x, c.y, c.columns, c.rows), c.cell) << c.x << "," << c.y;
}

TEST(BorderEditorRules, PressAndReleaseAdvanceTheRectangle) {
    core::Prgrm p = core::NewProgram();
    p.rim_data.fill(0);
    SetCell(p, 1, 2, 3);
    SetCell(p, 2, 3, 7);
    // The press at (2, 1) and the release at (0, 3) are ordered into the corners (0, 1) and (2,
    // 3). Every cell in that rectangle advances: 0 to 1, while the 3 and the 7 both become 0.
    const auto [low, high] = AdvanceCells(p, {2, 1}, {0, 3});
    EXPECT_EQ(low, (GridCell{0, 1}));
    EXPECT_EQ(high, (GridCell{2, 3}));
    for (int c = 0; c < 24; ++c) {
        for (int r = 0; r < 8; ++r) {
            uint8_t expected = 0;
            if (c <= 2 && r >= 1 && r <= 3) expected = 1;
            if (c == 1 && r == 2) expected = 0;  // yellow becomes black
            if (c == 2 && r == 3) expected = 0;  // a 7 becomes black
            EXPECT_EQ(Cell(p, c, r), expected) << c << "," << r;
        }
    }
    // Four clicks bring a cell back.
    for (int i = 0; i < 4; ++i) AdvanceCells(p, {23, 7}, {23, 7});
    EXPECT_EQ(Cell(p, 23, 7), 0);
    // Cells beyond the 24 x 8 are never written.
    AdvanceCells(p, {20, 5}, {40, 12});
    EXPECT_EQ(Cell(p, 23, 7), 1);
}

// A stepper starts at position 0 and moves one step per click, up to 100 or down to -100. The box
// follows by one each time: 12 clicked up 150 times stops at 12 + 100 = 112.
TEST(BorderEditorRules, SteppersMoveTheirBoxOnlyWhileTheirPositionMoves) {
    struct Case {
        const char* start;
        bool up;
        int clicks;
        const char* end;
    };
    const Case cases[] = {
        {"12", true, 10, "22"},    {"-2", false, 1, "-3"},    {"0", false, 2, "-2"},
        {"12", true, 150, "112"},  {"12", false, 150, "-88"}, {"0", true, 101, "100"},
        {"0", false, 101, "-100"}, {"-2", true, 200, "98"},   {"-2", false, 200, "-102"},
    };
    for (const auto& c : cases) {
        Stepper stepper;
        std::string box = c.start;
        for (int i = 0; i < c.clicks; ++i)
            if (auto next = stepper.Click(c.up, box)) box = *next;
        EXPECT_EQ(box, c.end) << c.start << (c.up ? " up " : " down ") << c.clicks;
    }
    // At an end a click the other way steps back by one.
    Stepper stepper;
    std::string box = "0";
    for (int i = 0; i < 120; ++i)
        if (auto next = stepper.Click(true, box)) box = *next;
    EXPECT_EQ(stepper.Position(), 100);
    // At the end a further click the same way returns none and leaves the box alone.
    EXPECT_EQ(stepper.Click(true, box), std::nullopt);
    EXPECT_EQ(stepper.Click(false, box), "99");
}

}  // namespace
}  // namespace border
