#pragma once
// Screens, date/time windows and readers of clock block sectors for the
// clock compiler's tests.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/clock_layout.h"
#include "core/content_records.h"
#include "core/screen_records.h"
#include "core/window_records.h"
#include "encode/offline_layout.h"

namespace clocktest {

// The Qt application and the font names, for tests that draw text.
void EnsureFonts();

core::Scrn Screen(const std::string& model, const std::string& mode, const std::string& scan,
                  const std::string& fold, int w, int h);

// A digital date/time window at (x, y, w, h) with no field shown, no frame,
// yellow text in "宋体" 12.
std::unique_ptr<core::Neir> DigitalWindow(int x, int y, int w, int h);
// An analog date/time window with the new record's face settings and no frame.
std::unique_ptr<core::Neir> AnalogWindow(int x, int y, int w, int h);
core::Shiz& ClockOf(core::Neir& window);

// A layout whose analog rectangles are the whole window, as the analog
// renderer leaves them.
core::ClockLayout WholeWindowAnalogLayout(const core::Neir& window);

// One 512-byte sector of a byte stream.
std::span<const uint8_t> SectorAt(const std::vector<uint8_t>& bytes, std::size_t sector);

struct Header {
    std::vector<uint16_t> bounds;  // the 30 words
    std::vector<uint8_t> masks;    // the 16 bytes
    uint32_t count = 0;
    uint8_t colour = 0;
};
Header ReadHeader(std::span<const uint8_t> sector);

// The first sector of each block in a clock byte stream, by the layout's counts.
std::size_t BlockStart(const core::ClockLayout& layout, int block);

}  // namespace clocktest
