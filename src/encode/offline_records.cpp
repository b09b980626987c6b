/*
 * Turns the screen, program, page and window records into the fixed records of the offline data
 * file. Number texts go through DecimalValue, and code texts go through the lookup tables. Every
 * header path goes through HeaderSettings, so a bad gateway or DNS text never stops a header,
 * while a bad card address does. The two Finish functions hand the settings block to the file's
 * patch methods, together with the program count or the clock block table.
 */
#include "encode/offline_records.h"

#include <charconv>

#include "encode/card_settings.h"
#include "encode/code_tables.h"
#include "encode/offline_window.h"

namespace encode {
namespace {

// Keeps only the low byte of the value: 300 becomes 44, and -1 becomes 255.
uint8_t Low(int32_t v) {
    return static_cast<uint8_t>(v & 0xFF);
}
// Any nonzero byte becomes 1, so the descriptor's flags are only 0 or 1.
uint8_t Flag(uint8_t v) {
    return v ? 1 : 0;
}

// The settings block that the header takes its bytes from. The header leaves
// the gateway and DNS fields out, so their texts (typed in unchecked) must not
// stop a send: only the card address is converted.
core::Result<CardSettingsBlock> HeaderSettings(const core::Scrn& screen) {
    // Works on a copy, so the caller's screen keeps its gateway and DNS texts.
    core::Scrn withoutNetwork = screen;
    withoutNetwork.WGMAC.clear();
    withoutNetwork.DNS.clear();
    return EncodeCardSettings(withoutNetwork, std::nullopt);
}

}  // namespace

// Trims only spaces (not tabs) at both ends and drops one leading plus sign. For example, " +42 "
// gives 42, while "4x", "" and numbers outside int32 all give none.
std::optional<int32_t> DecimalValue(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing text that from_chars stopped at. The empty check covers a
    // text that was all spaces.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

core::Result<HeaderBytes> ScreenHeaderOf(const core::Scrn& screen) {
    const auto settings = HeaderSettings(screen);
    if (!settings.ok()) return settings.failure();
    return ScreenHeaderFromSettings(settings.value());
}

bool FinishProgramModeHeader(OfflineDataFile& file, const core::Scrn& screen,
                             uint32_t programCount) {
    const auto settings = HeaderSettings(screen);
    return settings.ok() && file.PatchProgramModeHeader(settings.value(), programCount);
}

bool FinishPartitionHeader(OfflineDataFile& file, const core::Scrn& screen,
                           const core::ClockLayout& clocks, uint32_t firstClockCardSector) {
    const auto settings = HeaderSettings(screen);
    return settings.ok() &&
           file.PatchPartitionHeader(settings.value(), firstClockCardSector,
                                     ClockBlockTableOf(clocks, firstClockCardSector));
}

// A storage text that is no number gives none. A negative number gives false.
std::optional<bool> FitsCardStorage(std::string_view sdSize, uint64_t fileBytes) {
    const auto kilobytes = DecimalValue(sdSize);
    if (!kilobytes) return std::nullopt;
    // The sign test comes before the cast, so a negative kilobyte count cannot wrap to a huge
    // unsigned value.
    return *kilobytes >= 0 && static_cast<uint64_t>(*kilobytes) >= NeededCardKilobytes(fileBytes);
}

uint64_t NeededCardKilobytes(uint64_t fileBytes) {
    // Adds the bytes of the reserved sectors before the offline data, then divides with
    // truncation, so a final partial kilobyte is not counted: 2047 bytes need 1.
    return (fileBytes + uint64_t{kCardSectorOffset} * kSectorSize) / 1024;
}

ProgramDescriptor ProgramDescriptorOf(const core::Prgrm& p, const core::SectorSpan& sectors,
                                      std::string_view model,
                                      const std::array<uint32_t, 4>& windowFileSectors) {
    ProgramDescriptor d;
    // A program set to play over gets 0 regardless of Time. Otherwise only the low 16 bits are
    // kept: 70000 becomes 4464, and -1 becomes 65535.
    d.playSeconds = p.Over ? 0 : static_cast<uint16_t>(DecimalValue(p.Time).value_or(0) & 0xFFFF);
    d.firstCardSector = OfflineDataFile::CardSector(static_cast<uint32_t>(sectors.firstSector));
    d.sectorCount = static_cast<uint32_t>(sectors.sectorCount);
    // A zero file sector stays 0 instead of being converted to a card sector.
    for (std::size_t i = 0; i < 4; ++i)
        d.windowCardSectors[i] =
            windowFileSectors[i] ? OfflineDataFile::CardSector(windowFileSectors[i]) : 0;
    // The border style code depends on the card model as well as the style text.
    d.borderStyle = LookupBorderStyleCode(model, p.bk);
    d.borderSpeed = Low(p.bk_sd);
    d.clearFirst = Flag(p.bfqqc);
    d.timed = Flag(p.dsbf);
    d.byDate = Flag(p.arq);
    d.year = Low(p.nian);
    d.month = Low(p.yue);
    d.day = Low(p.ri);
    d.byWeekday = Flag(p.axq);
    d.weekday = Low(p.xq);
    d.byTime = Flag(p.asj);
    d.startHour = Low(p.shi);
    d.startMinute = Low(p.fen);
    d.endHour = Low(p.miao);
    d.endMinute = Low(p.miao1);
    return d;
}

// Each text maps through its own table. A stay text that is no number gives 0.
PageHeader ItemPageHeader(std::string_view bj, std::string_view tj, std::string_view sd,
                          std::string_view tl, uint16_t tailWidth) {
    return {LookupBackgroundCode(bj), LookupEffectCode(tj), LookupSpeedCode(sd),
            DecimalValue(tl).value_or(0), tailWidth};
}

PageHeader StaticTextPageHeader(std::string_view bj) {
    return {LookupBackgroundCode(bj), 0, 0, 0, 0};
}

PageHeader AnimationFramePageHeader(std::string_view tl) {
    // The animation frame always carries the fixed frame effect and no background, speed or tail
    // width.
    return {0, kAnimationFrameEffect, 0, DecimalValue(tl).value_or(0), 0};
}

WindowDescriptor WindowDescriptorOf(const core::Scrn& screen, const core::Neir& window,
                                    const core::PictureStore& pictures) {
    const uint8_t kind = WindowKindCode(window);
    uint32_t stripWidth = 0;
    uint16_t digitWidth = 0;
    // Only a dynamic-data window whose content is DHWenb gets strip and digit widths. A missing
    // picture or a negative bitmap width gives a strip width of 0.
    if (window.IsDynamicData()) {
        if (const core::DHWenb* text = window.Content<core::DHWenb>()) {
            const platform::Bitmap* strip = pictures.Find(*text);
            stripWidth = static_cast<uint32_t>(strip != nullptr ? std::max(strip->Width(), 0) : 0);
            digitWidth = text->digitWidth;
        }
    }
    return DescribeWindow(screen, window, kind, stripWidth, digitWidth);
}

ClockBlockTable ClockBlockTableOf(const core::ClockLayout& layout, uint32_t firstCardSector) {
    return MakeClockBlockTable(firstCardSector, layout.blockSectors, layout.partFlags);
}

}  // namespace encode
