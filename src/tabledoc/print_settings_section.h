#pragma once
// PrintSettingsSection: the grid's print state (printer mode, margins, header
// and footer texts with their fonts, options, printer and driver names,
// reserved fields), carried from the document read to the next one written.

#include <cstdint>

#include "tabledoc/grid_model.h"

namespace tabledoc {

class DocumentArchive;

uint32_t GetPrintSettingsSize(const PrintSettings& print);
// Writes the section after its size, or reads its size and the section.
int16_t SerializePrintSettings(DocumentArchive& ar, PrintSettings& print);
void ResetPrinterMode(PrinterMode& mode);

}  // namespace tabledoc
