/*
 * Opens each folder, names it by device and inode, and takes a non-blocking exclusive flock on it,
 * trying again every kTryEvery until one deadline shared by all folders. Each held lock's
 * descriptor is moved into the returned object, so the lock lasts as long as that object. Folders
 * that cannot be opened or stat'd, or that refuse flock for another reason, are skipped. A folder
 * still busy at the deadline ends the whole call with a failure naming it.
 */
#include "core/folders_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

namespace core {

namespace {

// Unsupported means flock failed other than by contention, and the folder is then left unlocked.
enum class Locking { Held, Busy, Unsupported };

// Tries the lock on `folder` until it is had or `giveUp` has come.
Locking LockBy(int folder, platform::WaitClock::TimePoint giveUp, platform::WaitClock& clock) {
    while (true) {
        // LOCK_NB returns at once, so the loop can check the clock instead of blocking forever.
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0) return Locking::Held;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return Locking::Unsupported;
        // The deadline is checked only after a failed try, so even a deadline already past gets
        // one try.
        if (clock.Now() >= giveUp) return Locking::Busy;
        clock.Sleep(FoldersLock::kTryEvery);
    }
}

std::string BusyFolder(const std::filesystem::path& folder) {
    return "文件夹“" + folder.string() + "”被另一个正在运行的程序锁定，" +
           std::to_string(FoldersLock::kMostWait.count()) + " 秒后仍未释放";
}

}  // namespace

Result<FoldersLock> FoldersLock::Take(const std::vector<std::filesystem::path>& folders,
                                      platform::WaitClock& clock) {
    FoldersLock lock;
    std::vector<std::pair<dev_t, ino_t>> held;
    // With one deadline for all folders, the whole call waits about kMostWait at most, not
    // kMostWait per folder.
    const platform::WaitClock::TimePoint giveUp = clock.Now() + kMostWait;
    for (const std::filesystem::path& folder : folders) {
        platform::Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat facts {};
        if (!opened.valid() || ::fstat(opened.get(), &facts) != 0) continue;
        const std::pair<dev_t, ino_t> identity{facts.st_dev, facts.st_ino};
        // A folder already locked under another name is skipped, because a flock through a second
        // open would conflict with the first and wait until the deadline.
        if (std::find(held.begin(), held.end(), identity) != held.end()) continue;
        switch (LockBy(opened.get(), giveUp, clock)) {
            case Locking::Held:
                held.push_back(identity);
                lock.locks_.push_back(std::move(opened));
                break;
            case Locking::Busy:
                return Failure{BusyFolder(folder)};
            case Locking::Unsupported:
                break;
        }
    }
    return lock;
}

}  // namespace core
