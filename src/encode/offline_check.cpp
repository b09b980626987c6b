/*
 * Validates an offline data file sector by sector and reports its findings as an OfflineCheck,
 * which can also be written as JSON. Checker::Run checks the header sector first, then follows one
 * of two layouts chosen by the mode byte. The program layout holds programs back to back, each a
 * descriptor with its windows. The partition layout holds whole frames followed by clock blocks.
 * Each check stops at its first failure through Fail, which records a single reason, so result_
 * keeps whatever was gathered up to that point. Sector numbers stored in the file are card
 * sectors, that is file sectors plus kCardSectorOffset.
 */
#include "encode/offline_check.h"

#include <algorithm>
#include <sstream>

#include "core/record_texts.h"
#include "encode/card_settings.h"
#include "encode/plane_layout.h"

namespace encode {

using namespace core::texts;

namespace {

class Checker {
  public:
    explicit Checker(std::span<const uint8_t> file) : file_(file) {}

    // sound is set only after the header passes, and then to the layout check's result.
    OfflineCheck Run() {
        if (CheckHeader()) {
            const bool ok = result_.layout == "program" ? CheckPrograms() : CheckPartition();
            result_.sound = ok;
        }
        return result_;
    }

  private:
    std::span<const uint8_t> SectorAt(uint64_t s) const {
        return file_.subspan(static_cast<std::size_t>(s * kSectorSize), kSectorSize);
    }
    // Always returns false, so a check can return Fail(...) directly; every caller returns at
    // once, so the first reason stays.
    bool Fail(std::string reason) {
        result_.reason = std::move(reason);
        return false;
    }
    static std::string N(uint64_t v) { return std::to_string(v); }

    // Fills sectors, width, height, mode and layout as it goes, so a header that fails late still
    // reports the earlier fields.
    bool CheckHeader() {
        if (file_.empty()) return Fail("empty file");
        if (file_.size() % kSectorSize != 0)
            return Fail("size " + N(file_.size()) + " is not a whole number of sectors");
        const uint64_t sectors = file_.size() / kSectorSize;
        if (sectors < kHeaderSectors) return Fail("shorter than the two header sectors");
        // Keeps EndCard, the file's end in card numbering, inside u32, since the header's u32
        // fields are compared against it.
        if (sectors > UINT32_MAX - kCardSectorOffset) return Fail("file too large");
        result_.sectors = static_cast<uint32_t>(sectors);
        const auto h = SectorAt(0);
        if (!(h[508] == 0x55 && h[509] == 0xAA && h[510] == 0x55 && h[511] == 0xAA))
            return Fail("header end marker 55 AA 55 AA missing");
        // Width is stored in units of 8, as EncodeCardSettings writes it.
        result_.width = GetU16(h, 0) * 8;
        result_.height = GetU16(h, 2);
        if (result_.width == 0 || result_.height == 0) return Fail("header gives an empty screen");
        // Byte 116 is the name length, which the settings block caps at 20 bytes.
        if (h[116] > 20) return Fail("screen name length " + N(h[116]) + " above 20");
        result_.modeCode = h[6];
        // Modes 5 and 6 select programs and modes 3 and 4 select frames; mode 4 doubles the frame
        // size in CheckFrames.
        if (h[6] == 5 || h[6] == 6) {
            result_.layout = "program";
        } else if (h[6] == 3 || h[6] == 4) {
            result_.layout = "partition";
        } else {
            return Fail("mode byte " + N(h[6]) + " is not an offline mode");
        }
        const auto second = SectorAt(1);
        if (std::any_of(second.begin(), second.end(), [](uint8_t b) { return b != 0; }))
            return Fail("second header sector is not zero");
        return true;
    }

    // File length plus kCardSectorOffset: the card sector just past the file.
    uint64_t EndCard() const { return uint64_t{result_.sectors} + kCardSectorOffset; }

    bool CheckPartition() {
        const auto h = SectorAt(0);
        // The program count at byte 12 must be 0 in this layout, and byte 20 then holds the first
        // clock sector.
        if (GetU32(h, 12) != 0) return Fail("arbitrary-partition file names programs");
        const uint32_t clocks = GetU32(h, 20);
        if (clocks == 0) return Fail("header was never completed (first clock sector 0)");
        // The clock blocks must start after both header sectors and no later than the file's end,
        // in card numbering.
        if (clocks < kCardSectorOffset + kHeaderSectors || clocks > EndCard())
            return Fail("first clock sector " + N(clocks) + " outside the file");
        // The clock table starts at byte 25, right after the offline frame-rate byte.
        result_.clocks = ReadClockBlockTable(h.subspan(25, kClockBlockTableBytes));
        if (!CheckClockTable(result_.clocks, clocks, EndCard(), "header")) return false;
        // Everything between the header and the first clock block is frame data, counted in file
        // sectors.
        return CheckFrames(clocks - kCardSectorOffset - kHeaderSectors);
    }

    // The frames between the header and the clock blocks are whole: each
    // takes the plane size rounded up to 1 KB, per colour plane.
    bool CheckFrames(uint64_t frameSectors) {
        // When the decoder leaves scan or fold unset, 16-scan and the straight fold are used for
        // the band height lookup.
        const CardSettings settings = DecodeCardSettings(SectorAt(0).first<kSectorSize>());
        const auto g = BandHeight(settings.SM ? std::string_view(*settings.SM) : kScan16,
                                  settings.ZL ? std::string_view(*settings.ZL) : kFoldStraight);
        if (!g) return Fail("scan code " + N(SectorAt(0)[4]) + " has no band height");
        const uint64_t plane = uint64_t(result_.width) * uint64_t(*g);
        // Width 128 with band height 16 gives a 2048-byte plane, already whole kilobytes, so 4
        // sectors per frame, or 8 in mode 4. Width 96 with height 8 gives 768 bytes, which rounds
        // up to 1024, so 2 sectors.
        const uint64_t block = (plane + 1023) / 1024 * 1024;
        const uint64_t perFrame = block / kSectorSize * (result_.modeCode == 4 ? 2 : 1);
        // frames is recorded before the remainder check, so a failing file still reports the whole
        // frames found.
        result_.frames = static_cast<uint32_t>(frameSectors / perFrame);
        if (frameSectors % perFrame != 0)
            return Fail(N(frameSectors) + " frame sectors are not whole frames of " + N(perFrame) +
                        " sectors");
        return true;
    }

    bool CheckClockTable(const ClockBlockTable& t, uint64_t first, uint64_t end,
                         const std::string& where) {
        // The first start must be exactly where the caller says the blocks begin. Later starts may
        // repeat, giving an empty block, but never go down, and the last may equal end.
        if (t.starts[0] != first)
            return Fail(where + ": clock table starts at " + N(t.starts[0]) + ", expected " +
                        N(first));
        for (std::size_t k = 1; k < t.starts.size(); ++k)
            if (t.starts[k] < t.starts[k - 1])
                return Fail(where + ": clock block " + N(k) + " starts before the one before it");
        if (t.starts.back() > end) return Fail(where + ": clock blocks run past their end");
        return true;
    }

    bool CheckPrograms() {
        const auto h = SectorAt(0);
        // In this layout byte 20 holds the file's end as a card sector, so a truncated or padded
        // file fails here.
        const uint32_t size = GetU32(h, 20);
        if (size != EndCard())
            return Fail("header says the file ends at card sector " + N(size) + ", it ends at " +
                        N(EndCard()));
        result_.programCount = GetU32(h, 12);
        // Each program takes at least one sector, so more programs than sectors cannot fit; this
        // also bounds the loop below.
        if (result_.programCount > result_.sectors)
            return Fail("program count " + N(result_.programCount) + " exceeds the sectors");
        // Programs follow the header sectors back to back, and each one's sector count moves at to
        // the next.
        uint64_t at = kHeaderSectors;
        for (uint32_t i = 0; i < result_.programCount; ++i) {
            if (at >= result_.sectors) return Fail("program " + N(i) + " starts past the end");
            if (!CheckProgram(i, at)) return false;
            at += result_.programs.back().sectors;
        }
        // Sectors left after the last program are rejected, so the program counts must cover the
        // file exactly.
        if (at != result_.sectors)
            return Fail(N(result_.sectors - at) + " sectors follow the last program");
        return true;
    }

    bool CheckProgram(uint32_t index, uint64_t at) {
        const std::string where = "program " + N(index);
        const ProgramDescriptor d = ReadProgramDescriptor(SectorAt(at));
        // Each descriptor names its own card sector, which must match where it lies.
        if (d.firstCardSector != at + kCardSectorOffset)
            return Fail(where + " names card sector " + N(d.firstCardSector) + ", it lies at " +
                        N(at + kCardSectorOffset));
        if (d.sectorCount == 0 || at + d.sectorCount > result_.sectors)
            return Fail(where + " has " + N(d.sectorCount) + " sectors, past the end of the file");
        CheckedProgram program{
            static_cast<uint32_t>(at), d.sectorCount, d.playSeconds, d.borderStyle, {}};
        const uint64_t end = at + d.sectorCount;
        std::vector<uint64_t> windows;
        bool gap = false;
        // There are at most four window entries. A zero marks an empty entry and may only be
        // followed by more zeros. Named windows rise strictly and lie inside the program.
        for (std::size_t w = 0; w < 4; ++w) {
            const uint32_t card = d.windowCardSectors[w];
            if (card == 0) {
                gap = true;
                continue;
            }
            if (gap) return Fail(where + ": window " + N(w) + " follows an empty entry");
            if (card < kCardSectorOffset)
                return Fail(where + ": window " + N(w) + " below the file");
            const uint64_t s = card - kCardSectorOffset;
            // The first window must come after the descriptor sector, and each later one after the
            // window before it.
            const uint64_t lowest = windows.empty() ? at + 1 : windows.back() + 1;
            if (s < lowest || s >= end)
                return Fail(where + ": window " + N(w) + " at sector " + N(s) +
                            " lies outside its program");
            // The first window sits either right after the descriptor or after the four-sector
            // border run that begins with it.
            if (windows.empty() && s != at + 1 && s != at + 4)
                return Fail(where + ": first window must follow a run of 1 or 4 sectors");
            windows.push_back(s);
        }
        // The program is pushed before its windows are checked so that CheckWindow can append to
        // programs.back().
        result_.programs.push_back(program);
        for (std::size_t w = 0; w < windows.size(); ++w) {
            const bool last = w + 1 == windows.size();
            // Each window runs up to the next named window; the last runs to the program's end.
            const uint64_t next = last ? end : windows[w + 1];
            // Past the fourth entry further windows may follow unnamed.
            const bool exact = !last || windows.size() < 4;
            if (!CheckWindow(where + " window " + N(w), windows[w], next, exact)) return false;
        }
        return true;
    }

    static bool IsPageHeader(std::span<const uint8_t> s) {
        return s[1] == 1 && s[0] <= 3 && s[3] <= 9 &&
               std::all_of(s.begin() + 10, s.end(), [](uint8_t b) { return b == 0; });
    }

    bool CheckWindow(const std::string& where, uint64_t at, uint64_t next, bool exact) {
        const auto s = SectorAt(at);
        // Every window descriptor opens with 55 AA; its kind is byte 78, with the page and data
        // counts at the layout's fixed offsets.
        if (s[0] != 0x55 || s[1] != 0xAA) return Fail(where + ": descriptor lacks 55 AA");
        CheckedWindow w{static_cast<uint32_t>(at), static_cast<uint32_t>(next - at), s[78],
                        GetU32(s, kWindowPagesAt), GetU32(s, kWindowDataSectorsAt)};
        // span is at least 1 because each window starts before the next window or the program's
        // end, so span - 1 below cannot wrap.
        const uint64_t span = next - at;
        switch (w.kind) {
            // A date/time window keeps its clock blocks from right after the descriptor to the
            // window's end, both in card numbering.
            case 1: {
                const auto t =
                    ReadClockBlockTable(s.subspan(kWindowClockTableAt, kClockBlockTableBytes));
                if (!CheckClockTable(t, at + 1 + kCardSectorOffset, next + kCardSectorOffset,
                                     where))
                    return false;
                break;
            }
            // Dynamic data fills the window after its descriptor. When exact is false a smaller
            // count is accepted, because unnamed windows may follow.
            case 3:
                if (w.dataSectors > span - 1)
                    return Fail(where + ": " + N(w.dataSectors) + " data sectors do not fit");
                if (exact && w.dataSectors != span - 1)
                    return Fail(where + ": dynamic data of " + N(w.dataSectors) +
                                " sectors, the window holds " + N(span - 1));
                break;
            case 0:
                if (!CheckPages(where, w, at, span, exact)) return false;
                break;
            default:
                return Fail(where + ": window kind " + N(w.kind) + " unknown");
        }
        result_.programs.back().windows.push_back(w);
        return true;
    }

    bool CheckPages(const std::string& where, const CheckedWindow& w, uint64_t at, uint64_t span,
                    bool exact) {
        // A window without pages holds only its descriptor and no data.
        if (w.pages == 0) {
            if (w.dataSectors != 0) return Fail(where + ": data sectors without pages");
            if (exact && span != 1) return Fail(where + ": sectors after a window without pages");
            return true;
        }
        // Pages and data must fit after the descriptor; the u64 sum cannot wrap.
        if (uint64_t{w.pages} + w.dataSectors > span - 1)
            return Fail(where + ": " + N(w.pages) + " pages and " + N(w.dataSectors) +
                        " data sectors do not fit in " + N(span - 1) + " sectors");
        if (!IsPageHeader(SectorAt(at + 1))) return Fail(where + ": first page header missing");
        // Data sectors end the window, so the last page header sits just before them: span 10 with
        // 3 data sectors puts it at at + 6, with the data at at + 7 to at + 9.
        if (exact && !IsPageHeader(SectorAt(at + span - 1 - w.dataSectors)))
            return Fail(where + ": last page header not where the data count puts it");
        return true;
    }

    std::span<const uint8_t> file_;
    OfflineCheck result_;
};

}  // namespace

OfflineCheck CheckOfflineData(std::span<const uint8_t> file) {
    // Each call builds a fresh Checker, so no result carries over between files.
    return Checker(file).Run();
}

std::string OfflineCheckJson(const OfflineCheck& c) {
    // Built by hand: only the reason is escaped, and only for quotes and backslashes.
    std::ostringstream o;
    o << "{\"sound\": " << (c.sound ? "true" : "false");
    if (!c.sound) {
        std::string reason;
        for (char ch : c.reason) {
            if (ch == '"' || ch == '\\') reason += '\\';
            reason += ch;
        }
        o << ", \"reason\": \"" << reason << "\"";
    }
    o << ", \"layout\": \"" << c.layout << "\", \"sectors\": " << c.sectors
      << ", \"width\": " << c.width << ", \"height\": " << c.height << ", \"mode\": " << c.modeCode;
    // Frame count and clock starts appear only for the partition layout; programs are always
    // written, and stay empty for that layout.
    if (c.layout == "partition") {
        o << ", \"frames\": " << c.frames << ", \"clockBlocks\": [";
        for (std::size_t k = 0; k < c.clocks.starts.size(); ++k)
            o << (k ? ", " : "") << c.clocks.starts[k];
        o << "]";
    }
    o << ", \"programCount\": " << c.programCount << ", \"programs\": [";
    for (std::size_t i = 0; i < c.programs.size(); ++i) {
        const CheckedProgram& p = c.programs[i];
        // int{} makes the uint8_t border and kind bytes print as numbers rather than characters.
        o << (i ? ", " : "") << "{\"sector\": " << p.sector << ", \"sectors\": " << p.sectors
          << ", \"playSeconds\": " << p.playSeconds << ", \"border\": " << int{p.borderStyle}
          << ", \"windows\": [";
        for (std::size_t k = 0; k < p.windows.size(); ++k) {
            const CheckedWindow& w = p.windows[k];
            o << (k ? ", " : "") << "{\"sector\": " << w.sector << ", \"sectors\": " << w.sectors
              << ", \"kind\": " << int{w.kind} << ", \"pages\": " << w.pages
              << ", \"dataSectors\": " << w.dataSectors << "}";
        }
        o << "]}";
    }
    o << "]}";
    return o.str();
}

}  // namespace encode
