/*
 * Lets googletest print character styles and paragraphs readably when a comparison fails; gtest
 * finds these PrintTo overloads by argument-dependent lookup in namespace render.
 */
#pragma once
// Readable test output for rich text values.

#include <ostream>

#include "render/rich_text_model.h"

namespace render {

inline void PrintTo(const CharStyle& s, std::ostream* os) {
    *os << s.font << " " << s.points << (s.bold ? " b" : "") << (s.italic ? " i" : "")
        << (s.underline ? " u" : "") << " #" << std::hex << s.colour;
    // The background is also printed in hex, because the stream is still in std::hex from the line
    // above; std::dec after it puts the stream back to decimal.
    if (s.background) *os << " bg #" << *s.background;
    *os << std::dec;
}

inline void PrintTo(const Paragraph& p, std::ostream* os) {
    *os << "\n  [align " << static_cast<int>(p.style.align) << " rule "
        << static_cast<int>(p.style.rule) << " " << p.style.value << "]";
    for (const TextRun& run : p.runs) {
        *os << " \"" << run.text.toStdString() << "\" (";
        PrintTo(run.style, os);
        *os << ")";
    }
}

}  // namespace render
