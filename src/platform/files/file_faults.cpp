/*
 * Keeps one process-wide test seam and passes a failed save's removal through it first.
 */
#include "platform/files/file_faults.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

FileFault& FileFaultSeam() {
    static FileFault seam;
    return seam;
}

int FileFaultAt(FileStep step, const std::string& path) {
    const FileFault& seam = FileFaultSeam();
    return seam ? seam(step, path) : 0;
}

bool RemoveMadeFile(const std::string& path) {
    // A nonzero answer fails the removal before any unlink, with that number left in errno.
    if (const int fault = FileFaultAt(FileStep::Remove, path); fault != 0) {
        errno = fault;
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

}  // namespace platform
