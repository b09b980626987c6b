#pragma once
// "Beside the executable": the folder of the running program, where the working
// folders (rtf, tuw, dongh, biaog, gif, data) and led_config.ini live.
// Tests point it at a temporary folder.

#include <filesystem>

namespace platform {

std::filesystem::path AppDir();
void SetAppDirForTesting(const std::filesystem::path& dir);

// A working folder beside the executable, created when missing.
std::filesystem::path WorkFolder(const char* name);

}  // namespace platform
