#pragma once
// Whole-file reads and atomic writes with the class library's error texts, for
// the project files, their item files and led_config.ini.

#include <QByteArray>
#include <string>

#include "core/result.h"

namespace core {

// Reads a regular file of at most maxBytes.
Result<QByteArray> ReadWholeFile(const std::string& path, qint64 maxBytes = qint64{1} << 30);

// Writes through a temporary file renamed over the target, so a failed write
// leaves the previous file as it was.
Result<void> WriteFileAtomically(const std::string& path, const QByteArray& bytes);

}  // namespace core
