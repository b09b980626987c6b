#pragma once
// A seam for tests at every step by which a save changes the disk: making a
// temporary or a new file, each write, the sync of a file, the rename that
// gives it its name, the sync of its folder and the removal of a file a
// failed save made. When set, it is asked before the step with the step and
// the file's path (the file's own name, not its temporary's) and answers 0
// to let the step go on, or the system's error number the step then fails
// with, as if the system had said it. A test may also end the process there
// (a kill at that moment). The program sets none: it is empty, and an empty
// one costs a test of the slot. Tests install it for a scope
// (tests/support/scoped_hook.h) and never while another thread saves.
// Plain C++17 without Qt, as the rest of platform/files.

#include <functional>
#include <string>

namespace platform {

enum class FileStep {
    Create,      // a temporary, or a file made under its final name
    Write,       // a piece of the bytes
    Sync,        // the file's bytes to the medium
    Rename,      // the temporary takes the file's name
    SyncFolder,  // the folder, once the name is taken
    Remove,      // a file a failed save made goes again
};

using FileFault = std::function<int(FileStep step, const std::string& path)>;

FileFault& FileFaultSeam();

// The seam's answer for the step; 0 when none is set.
int FileFaultAt(FileStep step, const std::string& path);

// Removes the file a save made, through the seam: false (errno set) when the
// removal failed, or the seam failed it.
bool RemoveMadeFile(const std::string& path);

}  // namespace platform
