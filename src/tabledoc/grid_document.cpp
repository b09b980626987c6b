/*
 * Saves a GridModel to document bytes and opens such bytes back into a model. A document is a
 * header, then a body of one-byte markers, then the document properties. In the body, marker 1
 * opens a block holding sized grid settings (marker 2) and print settings (marker 3), marker 4
 * comes before the cells, and marker 5 ends the body. Opening works on a copy of the caller's
 * model and turns any exception into a failed outcome.
 */
#include "tabledoc/grid_document.h"

#include "tabledoc/archive.h"
#include "tabledoc/cell_section.h"
#include "tabledoc/document_header.h"
#include "tabledoc/document_properties.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_settings_section.h"
#include "tabledoc/print_settings_section.h"

namespace tabledoc {

namespace {

enum Marker : uint8_t { kBlock = 1, kGridSettings = 2, kPrintSettings = 3, kCells = 4, kEnd = 5 };

int16_t WriteBody(DocumentArchive& ar, GridModel& grid, const std::string& password) {
    ar.WriteU8(kBlock);
    // The body size counts only the two settings sections; the cells after marker 4 lie outside
    // it.
    ar.WriteU32(GetDocumentBodySize(grid));
    ar.WriteU8(kGridSettings);
    ar.WriteU32(GetGridSettingsSize(grid));
    // A failed grid-settings section stops the write here with -1, before marker 3 is written.
    if (SerializeGridSettings(ar, grid, password) != 1) return -1;
    ar.WriteU8(kPrintSettings);
    ar.WriteU32(GetPrintSettingsSize(grid.print));
    SerializePrintSettings(ar, grid.print);
    return 1;
}

// One block after marker 1; gives 0 to go on with the next marker, or the
// body's result.
int16_t ReadBlock(DocumentArchive& ar, GridModel& grid, const std::string& password) {
    // Each block starts from an empty grid, so cells carried over in the copied model never mix
    // with the document's.
    grid.DeleteAllCells();
    // A block of size 0 ends the body with result 1, and the document properties are then not
    // read.
    if (ar.ReadU32() == 0) return 1;
    if (ar.ReadU8() != kGridSettings) return 0;
    const int16_t settings = SerializeGridSettings(ar, grid, password);
    // Any other result from the grid settings is passed up unchanged and ends the read.
    if (settings != 1) return settings;
    if (ar.ReadU8() != kPrintSettings) return 0;
    if (SerializePrintSettings(ar, grid.print) != 1) return 0;
    // The byte after the print settings is consumed whether or not it is marker 4; in both cases
    // ReadBody then reads the next marker.
    if (ar.ReadU8() == kCells) SerializeCells(ar, grid);
    return 0;
}

int16_t ReadBody(DocumentArchive& ar, GridModel& grid, const std::string& password) {
    // An archive that ends right after the header gives -1.
    if (ar.AtEnd()) return -1;
    uint8_t marker = ar.ReadU8();
    for (;;) {
        if (marker == kEnd) return kEnd;
        // Any byte other than 1 and 5 comes back as a signed byte: 3 gives 3, and 255 gives -1.
        if (marker != kBlock) return static_cast<int8_t>(marker);
        const int16_t result = ReadBlock(ar, grid, password);
        if (result != 0) return result;
        marker = ar.ReadU8();
    }
}

}  // namespace

uint32_t GetDocumentBodySize(const GridModel& grid) {
    return GetGridSettingsSize(grid) + GetPrintSettingsSize(grid.print);
}

std::string SaveGridDocument(GridModel& grid, const std::string& password) {
    DocumentArchive ar = DocumentArchive::ForStoring();
    // About what a cell with a short text, a colour and a border takes, so
    // that the buffer of a large table grows seldom.
    constexpr size_t kTypicalCellBytes = 96;
    // For 1000 cells this asks for 4096 + 96 * 1000 = 100096 more bytes.
    ar.ReserveMore(4096 + kTypicalCellBytes * grid.cells.size());
    SerializeDocumentHeader(ar, grid.header);
    WriteBody(ar, grid, password);
    ar.WriteU8(kCells);
    SerializeCells(ar, grid);
    ar.WriteU8(kEnd);
    SerializeDocumentProperties(ar, grid.properties);
    // A document the grid would refuse to open is never given out to be
    // written: the table could not be opened again.
    if (ar.Position() > kMaxDocumentBytes)
        throw DocumentTooLarge("document larger than the grid opens");
    return ar.TakeWritten();
}

OpenOutcome OpenGridDocument(std::string_view bytes, const std::string& password,
                             const GridModel& current) {
    OpenOutcome outcome;
    try {
        DocumentArchive ar = DocumentArchive::ForLoading(bytes);
        // The merge-origin and formula-cell lists are emptied first, so nothing from `current`
        // remains in them.
        GridModel grid = current;
        grid.mergeOrigins.clear();
        grid.formulaCells.clear();
        const int16_t header = SerializeDocumentHeader(ar, grid.header);
        if (header != 1) {
            outcome.result = header;
            return outcome;
        }
        const int16_t body = ReadBody(ar, grid, password);
        // Only the end marker leads on to the document properties, whose result becomes the
        // outcome.
        if (body == kEnd) {
            outcome.result = SerializeDocumentProperties(ar, grid.properties);
        } else {
            outcome.result = body;
            // A body result of 1 comes only from a block of size 0.
            if (body != 1) return outcome;
        }
        outcome.model = std::move(grid);
    } catch (const std::exception& failure) {
        outcome.result = -1;
        outcome.failed = true;
        // `tooLarge` tells a DocumentTooLarge apart from every other exception.
        outcome.tooLarge = dynamic_cast<const DocumentTooLarge*>(&failure) != nullptr;
        outcome.model.reset();
    }
    return outcome;
}

}  // namespace tabledoc
