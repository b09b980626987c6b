#pragma once
// The records of a project as a reader builds them, before they join the
// document tree: screens in tree order, each with its programs in play order,
// each with its windows in tree order.

#include <memory>
#include <vector>

#include "core/screen_records.h"
#include "core/window_records.h"

namespace core {

struct ProgramContent {
    std::unique_ptr<Prgrm> program;
    std::vector<std::unique_ptr<Neir>> windows;
};

struct ScreenContent {
    std::unique_ptr<Scrn> screen;
    std::vector<ProgramContent> programs;
};

using ProjectContent = std::vector<ScreenContent>;

}  // namespace core
