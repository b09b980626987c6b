/*
 * Writes and reads the grid document's print settings field by field, in one fixed order: printer
 * mode, page setup, header and footer texts with their fonts, options, printer and driver names,
 * then reserved fields. SerializePrintSettings picks the direction from the archive. Reading takes
 * a leading size and stops early when it is 0. It then skips any bytes the known fields did not
 * cover, so a longer section still leaves the archive after its end. GetPrintSettingsSize gives
 * the size a written section takes.
 */
#include "tabledoc/print_settings_section.h"

#include <cstring>

#include "tabledoc/archive.h"
#include "tabledoc/font_record.h"

namespace tabledoc {

namespace {

void WriteMode(DocumentArchive& ar, const PrinterMode& m) {
    WriteBlock(ar, m.dmDeviceName);
    ar.WriteU16(m.dmSpecVersion);
    ar.WriteU16(m.dmDriverVersion);
    ar.WriteU16(m.dmSize);
    ar.WriteU16(m.dmDriverExtra);
    ar.WriteU32(m.dmFields);
    // The eight bytes of orientationToPaperWidth go out here and again in the dmPosition place;
    // ReadMode reads both and keeps the second.
    for (int16_t v : m.orientationToPaperWidth) ar.WriteI16(v);
    ar.WriteI16(m.dmScale);
    ar.WriteI16(m.dmCopies);
    ar.WriteI16(m.dmDefaultSource);
    ar.WriteI16(m.dmPrintQuality);
    // dmPosition: the same eight bytes again.
    for (int16_t v : m.orientationToPaperWidth) ar.WriteI16(v);
    ar.WriteI16(m.dmColor);
    ar.WriteI16(m.dmDuplex);
    ar.WriteI16(m.dmYResolution);
    ar.WriteI16(m.dmTTOption);
    ar.WriteI16(m.dmCollate);
    WriteBlock(ar, m.dmFormName);
    ar.WriteU16(m.dmLogPixels);
    ar.WriteU32(m.dmBitsPerPel);
    ar.WriteU32(m.dmPelsWidth);
    ar.WriteU32(m.dmPelsHeight);
    ar.WriteU32(m.dmDisplayFlags);
    ar.WriteU32(m.dmDisplayFrequency);
}

void ReadMode(DocumentArchive& ar, PrinterMode& m) {
    ReadBlock(ar, m.dmDeviceName);
    m.dmSpecVersion = ar.ReadU16();
    m.dmDriverVersion = ar.ReadU16();
    m.dmSize = ar.ReadU16();
    m.dmDriverExtra = ar.ReadU16();
    m.dmFields = ar.ReadU32();
    for (int16_t& v : m.orientationToPaperWidth) v = ar.ReadI16();
    m.dmScale = ar.ReadI16();
    m.dmCopies = ar.ReadI16();
    m.dmDefaultSource = ar.ReadI16();
    m.dmPrintQuality = ar.ReadI16();
    for (int16_t& v : m.orientationToPaperWidth) v = ar.ReadI16();  // the second copy holds
    m.dmColor = ar.ReadI16();
    m.dmDuplex = ar.ReadI16();
    m.dmYResolution = ar.ReadI16();
    m.dmTTOption = ar.ReadI16();
    m.dmCollate = ar.ReadI16();
    ReadBlock(ar, m.dmFormName);
    m.dmLogPixels = ar.ReadU16();
    m.dmBitsPerPel = ar.ReadU32();
    m.dmPelsWidth = ar.ReadU32();
    m.dmPelsHeight = ar.ReadU32();
    m.dmDisplayFlags = ar.ReadU32();
    m.dmDisplayFrequency = ar.ReadU32();
}

void WritePage(DocumentArchive& ar, const PageSetup& p) {
    for (int32_t v : p.margins) ar.WriteI32(v);
    ar.WriteDouble(p.pixelsPerMmX);
    ar.WriteDouble(p.pixelsPerMmY);
    ar.WriteI32(p.offsetX);
    ar.WriteI32(p.offsetY);
}

void ReadPage(DocumentArchive& ar, PageSetup& p) {
    for (int32_t& v : p.margins) v = ar.ReadI32();
    p.pixelsPerMmX = ar.ReadDouble();
    p.pixelsPerMmY = ar.ReadDouble();
    p.offsetX = ar.ReadI32();
    p.offsetY = ar.ReadI32();
}

// Gives 1, as ReadSection does; the field order here must match ReadSection's exactly, since
// nothing in the bytes marks where one field ends.
int16_t WriteSection(DocumentArchive& ar, const PrintSettings& p) {
    WriteMode(ar, p.mode);
    WritePage(ar, p.page);
    for (const HeaderFooterText& t : p.headerFooter) {
        WriteCountedText(ar, t.text);
        WriteFontRecord(ar, t.font);
    }
    for (int32_t v : p.options) ar.WriteI32(v);
    WriteBlock(ar, p.printerName);
    WriteBlock(ar, p.driverName);
    WriteBlock(ar, p.reservedBlock);
    ar.WriteI32(p.reservedNumber1);
    ar.WriteI16(p.reservedNumber2);
    ar.WriteI32(p.reservedNumber3);
    for (const std::string& t : p.reservedTexts) WriteCountedText(ar, t);
    ar.WriteDouble(p.reservedReal);
    return 1;
}

int16_t ReadSection(DocumentArchive& ar, PrintSettings& p) {
    // The mode is reset before the size is read, so a section of size 0 leaves a default mode
    // while the page, texts and other fields keep what they held.
    ResetPrinterMode(p.mode);
    const uint32_t size = ar.ReadU32();
    if (size == 0) return 1;
    const size_t start = ar.Position();
    ReadMode(ar, p.mode);
    ReadPage(ar, p.page);
    for (HeaderFooterText& t : p.headerFooter) {
        t.text = ReadCountedText(ar);
        ReadFontRecord(ar, t.font);
    }
    for (int32_t& v : p.options) v = ar.ReadI32();
    ReadBlock(ar, p.printerName);
    ReadBlock(ar, p.driverName);
    ReadBlock(ar, p.reservedBlock);
    p.reservedNumber1 = ar.ReadI32();
    p.reservedNumber2 = ar.ReadI16();
    p.reservedNumber3 = ar.ReadI32();
    for (size_t i = 0; i < p.reservedTexts.size(); ++i)
        p.reservedTexts[i] = ReadCountedText(ar, kPrintReservedTextCapacity[i] - 1);
    p.reservedReal = ar.ReadDouble();
    const size_t read = ar.Position() - start;
    // Bytes past the known fields are skipped: a size of 700 after 650 bytes read skips 50. A size
    // smaller than what was read skips nothing.
    if (size > read) ar.Skip(size - read);
    return 1;
}

}  // namespace

void ResetPrinterMode(PrinterMode& mode) {
    mode = PrinterMode{};
}

uint32_t GetPrintSettingsSize(const PrintSettings& p) {
    // A fixed 598 bytes plus each header or footer text's length with one font record, plus each
    // reserved text's length; a 5-byte header text adds 5 + FontRecord::kSize.
    uint32_t size = 550 + 48;
    for (const HeaderFooterText& t : p.headerFooter)
        size += static_cast<uint32_t>(t.text.size()) + FontRecord::kSize;
    for (const std::string& t : p.reservedTexts) size += static_cast<uint32_t>(t.size());
    return size;
}

int16_t SerializePrintSettings(DocumentArchive& ar, PrintSettings& print) {
    return ar.IsStoring() ? WriteSection(ar, print) : ReadSection(ar, print);
}

}  // namespace tabledoc
