#pragma once
// GridDocument: the whole table document (header, body of marked sections,
// document properties), saved from and opened into a GridModel in memory.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tabledoc/grid_model.h"

namespace tabledoc {

// The bytes of the document of `grid`; the grid's header state takes the
// format version text, as every save gives it. Raises DocumentTooLarge for a
// document above kMaxDocumentBytes, which the grid would not open again.
std::string SaveGridDocument(GridModel& grid, const std::string& password);

struct OpenOutcome {
    // 1 read; -1 a failure (`failed` set, the message is due) or nothing after
    // the header; -2 wrong magic or password; -3 header size below 88; any
    // other value the byte where the body expected a marker.
    int16_t result = 1;
    bool failed = false;
    // With `failed`: the document asks for more rows or columns than the
    // grid holds.
    bool tooLarge = false;
    // The model the grid takes: set only when the result is 1.
    std::optional<GridModel> model;
};

// Reads a document into a copy of `current` (which carries the state a grid
// keeps from one document to the next); `current` itself is never touched.
OpenOutcome OpenGridDocument(std::string_view bytes, const std::string& password,
                             const GridModel& current);

uint32_t GetDocumentBodySize(const GridModel& grid);

}  // namespace tabledoc
