#pragma once
// The flowing-border styles each card model offers, with the code the card
// takes for each, and what a program's border comes to on its screen's
// model. The program page, the build and the window placement all read this
// one list. A style the model does not have is no border at all: it builds,
// draws and takes a margin exactly as "无".
//
// The record keeps the style, the pattern and its size as the user or the
// file gave them; the thickness the windows keep clear is worked out here
// wherever it is needed, never stored over them.

#include <cstdint>
#include <span>
#include <string_view>

#include "core/screen_records.h"

namespace core {

struct BorderStyle {
    std::string_view name;
    uint8_t code = 0;
};

// The card models whose programs take fixed border styles and no pattern
// (the card draws its own border and the windows keep no margin).
bool IsFixedStyleModel(std::string_view model);

// The styles a program on `model` offers, "无" first, in the card's order.
std::span<const BorderStyle> BorderStylesOf(std::string_view model);

// Whether `style` is one of the styles of `model`.
bool ModelHasBorderStyle(std::string_view model, std::string_view style);

// The card's code of the style; 0 (as "无") for a style the model lacks.
uint8_t BorderStyleCode(std::string_view model, std::string_view style);

// Whether the program's border is built for the card: a style other than
// "无" that its model has.
bool BorderIsBuilt(const Prgrm& program, std::string_view model);

// The pattern as the card and the preview take it: at most 24 x 8 cells.
int32_t PatternColumns(const Prgrm& program);
int32_t PatternRows(const Prgrm& program);

// The band the border takes along each edge of the screen, which the windows
// keep clear: the pattern's rows for a built border of a pattern model, 0
// otherwise (no border, a style the model lacks, a fixed-style model).
int32_t BorderThickness(const Prgrm& program, std::string_view model);
int32_t BorderThickness(const Prgrm& program, const Scrn& screen);

}  // namespace core
