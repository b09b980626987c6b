/*
 * Builds small offline data files for the tests by writing sectors through an OfflineDataFile over
 * a caller's SectorSink. AssembleInto writes the screen header first. For each program it then
 * writes a run: either border data or one blank sector. Next come its windows, each a descriptor
 * sector followed by clock blocks or by page headers and serialised synthetic pages. It then
 * patches the window counts, the program descriptor and finally the mode header. One
 * WindowRowMasks and one PagePlaneBuffers serve every window of a build, so each window's masks
 * replace the previous one's before its pages are serialised.
 */
#include "offline_test_file.h"

#include <map>

#include "encode/border_data.h"
#include "encode/offline_data_file.h"
#include "encode/offline_records.h"
#include "encode/serialize_by_effect.h"
#include "encode/window_frame.h"

namespace encode::testing {

// Sets the model, scan, fold, mode and size from the arguments and fixed values for every other
// field, so tests vary only what decides the layout.
core::Scrn SyntheticScreen(const char* model, const char* scan, const char* fold, int w, int h,
                           const char* mode) {
    core::Scrn s;
    s.Name = "显示屏";
    s.Type = model;
    s.SM = scan;
    s.ZL = fold;
    s.MS = mode;
    s.w = w;
    s.h = h;
    s.IP = "192.168.1.50";
    s.TSMM = "888888";
    s.RG = "R+G";
    s.JX = "正常";
    s.DPL = "6M";
    s.SN = "高";
    s.SC = "高";
    s.SJ = "高";
    s.tj_sd = 12;
    s.sx_sd = 30;
    s.LD_SD_Z = 9;
    return s;
}

// Only type, name, x and size are set; y and all other fields keep the record's defaults.
core::Neir DynamicDataWindow(int x, int w, int h) {
    core::Neir n;
    n.typet = "单行文本";
    n.Name = core::kDynamicDataName;
    n.x = x;
    n.w = w;
    n.h = h;
    return n;
}

namespace {

// A page whose pixels depend on the page and position, framed as the
// compiler frames it.
platform::Bitmap SyntheticPage(const core::Scrn& screen, const SyntheticWindow& w, int page) {
    // The picture covers the whole screen, and only the window's rectangle gets the pattern.
    // Example: page 0, (0,0) gives 0, which is below 2, so it is lit; 0 % 3 == 0, so it uses
    // 0x00FF00. At (1,0), 7 % 5 = 2, so it stays black. Adding the page number shifts the pattern,
    // so pages differ.
    platform::Bitmap picture(screen.w, screen.h);
    picture.Fill(0);
    for (int y = w.y; y < w.y + w.h; ++y)
        for (int x = w.x; x < w.x + w.w; ++x)
            if ((x * 7 + y * 3 + page) % 5 < 2)
                picture.SetPixel(x, y, (x + page) % 3 == 0 ? 0x00FF00 : 0x0000FF);
    // The frame is painted after the pattern, so it overwrites pattern pixels on the window's
    // edge.
    PaintWindowPictureFrameAt(w.biank, w.colour, w.x, w.y, w.w, w.h, picture);
    return picture;
}

// The effect text of a code, as the items keep it.
const char* EffectText(int code) {
    // SmallBorderedFile uses codes 21 and 25. Any code not listed, such as 5, falls back to the
    // default text.
    static const std::map<int, const char*> texts = {
        {1, "左覆盖"},    {2, "右覆盖"},    {3, "上覆盖"},    {4, "下覆盖"},    {13, "水平百叶"},
        {15, "左右对开"}, {16, "上下对开"}, {17, "左右闭合"}, {18, "上下闭合"}, {19, "上移"},
        {20, "下移"},     {21, "左移"},     {22, "右移"},     {25, "飘落"},     {253, "随机"}};
    const auto it = texts.find(code);
    return it == texts.end() ? "翻页" : it->second;
}

core::Neir WindowRecord(const SyntheticWindow& w) {
    core::Neir n;
    // Kind 1 becomes a clock and kind 3 becomes single-line text with the dynamic-data name. Every
    // other kind becomes a picture-text window.
    n.typet = w.kind == 1 ? "时间" : w.kind == 3 ? "单行文本" : "图文";
    n.Name = w.kind == 3 ? core::kDynamicDataName : "窗口";
    n.Biank = w.biank;
    n.BiankColor = w.colour;
    n.x = w.x;
    n.y = w.y;
    n.w = w.w;
    n.h = w.h;
    return n;
}

// Holds the window's descriptor sector, the sector count of its last serialised page, and its page
// count.
struct WindowOutcome {
    uint32_t sector = 0;
    uint32_t dataSectors = 0;
    uint32_t pages = 0;
};

bool AssembleWindow(const core::Scrn& screen, const SyntheticWindow& w, OfflineDataFile& file,
                    WindowRowMasks& masks, PagePlaneBuffers& buffers, WindowOutcome& outcome) {
    const core::Neir window = WindowRecord(w);
    // Read before the descriptor is appended, so it is the descriptor's own sector, which the
    // patches and the program's window table refer to.
    outcome.sector = file.SectorsWritten();
    const WindowDescriptor d = WindowDescriptorOf(screen, window, core::PictureStore{});
    masks.Store(d.rowMasks.data(), d.rowMasks.size());
    if (!file.AppendSector(WindowDescriptorSector(d))) return false;
    if (w.kind == 1) {
        // Clock blocks: a header sector and two data sectors per shown block.
        for (int s = 0; s < 6; ++s)
            if (!file.AppendSector(Sector{})) return false;
        // The table points at the sector right after the descriptor. Clock windows return here, so
        // PatchWindowCounts is never called for them.
        const std::array<int32_t, 12> counts = {3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        return file.PatchWindowClockTable(
            outcome.sector, MakeClockBlockTable(OfflineDataFile::CardSector(outcome.sector + 1),
                                                counts, {1, 0, 1, 0, 0, 0, 0, 0, 0}));
    }
    for (int p = 0; p < w.pages; ++p) {
        // Dynamic-data windows (kind 3) get no page header; the others get one before each page's
        // data.
        if (w.kind != 3 && !file.AppendSector(PageHeaderSector(
                               ItemPageHeader("红", EffectText(w.effect), "五级", "5"))))
            return false;
        const uint32_t before = file.SectorsWritten();
        const auto result = SerializeByEffect(w.effect, SyntheticPage(screen, w, p), window,
                                              {screen, file.Sink(), masks, buffers});
        if (!result.ok()) return false;
        // Overwritten on every page, so it keeps the last page's count. With zero pages it stays
        // 0.
        outcome.dataSectors = file.SectorsWritten() - before;
    }
    outcome.pages = static_cast<uint32_t>(w.pages);
    return file.PatchWindowCounts(outcome.sector, outcome.dataSectors, outcome.pages);
}

}  // namespace

bool AssembleInto(const core::Scrn& screen, const std::vector<SyntheticProgram>& programs,
                  SectorSink& sink) {
    OfflineDataFile file(sink);
    const auto header = ScreenHeaderOf(screen);
    // Nothing is written after a header that could not be built or written.
    if (!header.ok() || !file.WriteHeader(header.value())) return false;
    WindowRowMasks masks;
    PagePlaneBuffers buffers;
    core::Prgrm border = core::NewProgram();
    border.rim_w = 3;
    border.rim_h = 2;
    // Each bordered program gets the same 3 x 2 rim, with each cell holding (i + j) % 4. For
    // example, (2,1) holds 3.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            border.rim_data[core::RimIndex(i, j)] = static_cast<uint8_t>((i + j) % 4);
    for (const SyntheticProgram& program : programs) {
        // The program descriptor is later patched at this first sector of the run.
        const uint32_t first = file.SectorsWritten();
        if (program.border) {
            if (!WriteBorderData(border, screen, sink)) return false;
        } else if (!file.AppendSector(Sector{})) {
            return false;
        }
        core::Prgrm record = core::NewProgram();
        record.Time = "10";
        record.bk = program.border ? "单点顺" : "无";
        core::SectorSpan sectors{static_cast<int32_t>(first), 0};
        std::array<uint32_t, 4> windows{};
        for (std::size_t i = 0; i < program.windows.size(); ++i) {
            WindowOutcome outcome;
            if (!AssembleWindow(screen, program.windows[i], file, masks, buffers, outcome))
                return false;
            // Only the first four windows enter the descriptor's table; later ones are still
            // written. Unused slots stay 0.
            if (i < 4) windows[i] = outcome.sector;
        }
        // Counts the run and every window sector written since first.
        sectors.sectorCount = static_cast<int32_t>(file.SectorsWritten() - first);
        if (!file.PatchProgramDescriptor(
                first, ProgramDescriptorOf(record, sectors, screen.Type, windows)))
            return false;
    }
    // Fails when either the final patch fails or the file reports a failure.
    return FinishProgramModeHeader(file, screen, static_cast<uint32_t>(programs.size())) &&
           !file.Failed();
}

std::vector<uint8_t> AssembleFile(const core::Scrn& screen,
                                  const std::vector<SyntheticProgram>& programs) {
    MemorySectorSink sink;
    // Any failure gives an empty vector, never partial bytes.
    if (!AssembleInto(screen, programs, sink)) return {};
    return sink.TakeBytes();
}

std::vector<uint8_t> SmallBorderedFile() {
    // Builds a 64 x 32 QM-B screen with one bordered program of two kind-0 windows. The first is
    // at (0,0), 32 x 16, with 3 pages and effect 21. The second is at (32,8), 32 x 24, with 4
    // pages and effect 25; it reaches exactly to the right and bottom edges.
    const core::Scrn screen = SyntheticScreen("QM-B", "4扫", "8列上折1次", 64, 32);
    return AssembleFile(
        screen,
        {{true, {{0, 0, 32, 16, 3, 21, "单线", "红"}, {32, 8, 32, 24, 4, 25, "双线", "绿"}}}});
}

}  // namespace encode::testing
