#pragma once
// Names of the files the program makes in the "rtf" folder beside the
// executable: a random number below 100000000 in decimal (no leading zeros)
// and an extension, ".rtf" for the text of a text, single-line or static-text
// item, ".biaog" for a table document. The number is drawn again while a file
// of that name exists. The "rtf" folder is created when missing.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "core/file_io.h"

namespace core {

// Gives a pseudo-random number; only its value modulo 100000000 is used.
using RandomSource = std::function<uint32_t()>;

inline constexpr uint32_t kTableNumberLimit = 100000000;

// Draws before giving up: with a hundred million numbers, a folder where this
// many draws all hit existing files is full or unreadable, not unlucky.
inline constexpr int kMaxFileNameDraws = 1000;

// A new path in the "rtf" folder with `extension`. With no source, a
// process-wide generator is used. Fails when every draw named an existing file.
Result<std::string> NewWorkFilePath(const std::string& extension, const RandomSource& random = {});

// The file name of a new table document (".biaog"); the table editor writes
// the file later.
Result<std::string> NewTableFileName(const RandomSource& random = {});

}  // namespace core
