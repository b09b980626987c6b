#pragma once
// Opening a file the user named, for reading: only a regular file is opened.
// A FIFO, a device, a socket or a folder is refused before anything waits on
// it (opening a FIFO with no writer would block the program for good, and
// opening a device can have effects of its own), and the descriptor is
// checked again after the open, so a name swapped in between is refused too.

#include <string>

#include "platform/file_errors.h"

class QFile;

namespace platform {

// Opens `path` read-only in `file`. Empty on success, else why not, in the
// program's words: kNotARegularFile or the system's reason.
std::string OpenRegularFile(const std::string& path, QFile& file);

// Whether `path` names a regular file (links followed).
bool IsRegularFile(const std::string& path);

}  // namespace platform
