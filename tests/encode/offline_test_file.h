#pragma once
// Small offline data files assembled from synthetic pages the way the program
// compiler lays them out, for the checker and file tests.

#include <cstdint>
#include <string>
#include <vector>

#include "core/screen_records.h"
#include "core/window_records.h"
#include "encode/sector_sink.h"

namespace encode::testing {

struct SyntheticWindow {
    int x, y, w, h;
    int pages;
    int effect;
    const char* biank = "单线";
    const char* colour = "红";
    uint8_t kind = 0;  // 0 pages; 1 clock (no pages); 3 dynamic data
};

struct SyntheticProgram {
    bool border = true;
    std::vector<SyntheticWindow> windows;
};

core::Scrn SyntheticScreen(const char* model, const char* scan, const char* fold, int w, int h,
                           const char* mode = "脱机+双色");

// The dynamic-data window ("单行文本" named "动态数据") at (x, 0), w x h.
core::Neir DynamicDataWindow(int x, int w, int h);

// Header, then each program: its run (border or one sector), its windows
// with page headers and serialised pages; then every patch of a finished
// build. False when the sink failed.
bool AssembleInto(const core::Scrn& screen, const std::vector<SyntheticProgram>& programs,
                  SectorSink& sink);
std::vector<uint8_t> AssembleFile(const core::Scrn& screen,
                                  const std::vector<SyntheticProgram>& programs);

// A bordered program with two windows of several pages on a QM-B screen.
std::vector<uint8_t> SmallBorderedFile();

}  // namespace encode::testing
