#pragma once
// The file name of a new table document: "rtf/" beside the executable, a
// random number below 100000000 in decimal and ".biaog", drawn again while a
// file of that name exists. The "rtf" folder is created when missing.

#include <cstdint>
#include <functional>
#include <string>

namespace core {

// Gives a pseudo-random number; only its value modulo 100000000 is used.
using RandomSource = std::function<uint32_t()>;

inline constexpr uint32_t kTableNumberLimit = 100000000;

// With no source, a process-wide generator is used.
std::string NewTableFileName(const RandomSource& random = {});

}  // namespace core
