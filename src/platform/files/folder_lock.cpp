/*
 * Takes a blocking exclusive flock on an opened folder, retrying when a signal interrupts the
 * wait.
 */
#include "platform/files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace platform {

FolderLock::FolderLock(const std::string& folder)
    : folder_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!folder_.valid()) return;
    int locked = -1;
    do {
        locked = ::flock(folder_.get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    // Any other flock failure leaves the lock unheld.
    held_ = locked == 0;
}

}  // namespace platform
