#pragma once
// GridSettingsSection: counts, column widths, row heights, cell ids, the four
// default cells, option values, sort types, the default setting and the lists,
// with the password check text in twelve slices between them.

#include <cstdint>
#include <string>

#include "tabledoc/grid_model.h"

namespace tabledoc {

class DocumentArchive;

uint32_t GetGridSettingsSize(const GridModel& grid);
// Writes the section's content (the body writes its size), or reads the
// size and the content. Reading gives -2 when the password does not match.
int16_t SerializeGridSettings(DocumentArchive& ar, GridModel& grid, const std::string& password);

}  // namespace tabledoc
