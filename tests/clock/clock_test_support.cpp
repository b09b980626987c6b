/*
 * Builds inputs for the clock compiler tests: screen records from their model, mode, scan and fold
 * texts, and date/time windows with every field off. It also reads clock byte streams back by
 * 512-byte sector, taking a header's fields at fixed offsets and finding where each block begins
 * from the layout's sector counts. EnsureFonts must come first in any test that draws text.
 */
#include "clock_test_support.h"

#include <QGuiApplication>

#include "../support/qt_app.h"
#include "platform/fonts.h"

namespace clocktest {

void EnsureFonts() {
    testsupport::EnsureQtApp<QGuiApplication>();
    // The static initialiser installs the substitutions once per process, after the application
    // exists, however many tests call this.
    static const bool installed = [] {
        platform::InstallFontSubstitutions();
        return true;
    }();
    (void)installed;
}

core::Scrn Screen(const std::string& model, const std::string& mode, const std::string& scan,
                  const std::string& fold, int w, int h) {
    core::Scrn s = core::NewScreen();
    s.Type = model;
    s.MS = mode;
    s.SM = scan;
    s.ZL = fold;
    s.w = w;
    s.h = h;
    return s;
}

namespace {

std::unique_ptr<core::Neir> ClockWindow(int x, int y, int w, int h, bool analog) {
    auto window = std::make_unique<core::Neir>();
    window->typet = "时间";
    window->Biank = "无";
    window->BiankColor = "红";
    window->x = x;
    window->y = y;
    window->w = w;
    window->h = h;
    auto clock = std::make_unique<core::Shiz>(core::NewShiz());
    clock->zit = "宋体";
    clock->dax = "12";
    clock->yans = "黄";
    // Every field flag is "n"; a test shows a field by setting its flag to "y".
    for (auto* flag : {&clock->gouc_n, &clock->gouc_y, &clock->gouc_r, &clock->gouc_xq,
                       &clock->gouc_s, &clock->gouc_f, &clock->gouc_m})
        *flag = "n";
    if (analog) clock->fengg = "模拟时钟";
    window->content = std::move(clock);
    return window;
}

}  // namespace

std::unique_ptr<core::Neir> DigitalWindow(int x, int y, int w, int h) {
    return ClockWindow(x, y, w, h, false);
}

std::unique_ptr<core::Neir> AnalogWindow(int x, int y, int w, int h) {
    return ClockWindow(x, y, w, h, true);
}

core::Shiz& ClockOf(core::Neir& window) {
    return *std::get<std::unique_ptr<core::Shiz>>(window.content);
}

core::ClockLayout WholeWindowAnalogLayout(const core::Neir& window) {
    core::ClockLayout layout;
    for (auto& r : layout.analogRects)
        r = {0, 0, static_cast<uint16_t>(window.w), static_cast<uint16_t>(window.h)};
    return layout;
}

std::span<const uint8_t> SectorAt(const std::vector<uint8_t>& bytes, std::size_t sector) {
    return std::span<const uint8_t>(bytes).subspan(sector * 512, 512);
}

// Header layout: 30 16-bit bounds at bytes 0 to 59, 16 masks at 60 to 75, a 32-bit count at 76 and
// the colour at 80.
Header ReadHeader(std::span<const uint8_t> sector) {
    Header h;
    for (std::size_t i = 0; i < 30; ++i) h.bounds.push_back(encode::GetU16(sector, 2 * i));
    h.masks.assign(sector.begin() + 60, sector.begin() + 76);
    h.count = encode::GetU32(sector, 76);
    h.colour = sector[80];
    return h;
}

// Blocks lie back to back, so block b starts after the sum of the sectors of blocks 0 to b-1.
std::size_t BlockStart(const core::ClockLayout& layout, int block) {
    std::size_t start = 0;
    for (int b = 0; b < block; ++b) start += static_cast<std::size_t>(layout.blockSectors[b]);
    return start;
}

}  // namespace clocktest
