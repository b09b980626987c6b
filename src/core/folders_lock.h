#pragma once
// Exclusive locks on folders, held while the object lives: copies of the
// program that read a file of a folder, decide and write it again
// (led_config.ini, the note of kept changes) take their turns instead of
// writing over each other's decision. A folder needs no write permission; one
// that cannot be opened (or whose file system keeps no locks) is not locked,
// and the caller goes on without it.
//
// One folder under two names (a link to it, a home folder that is the data
// folder too) is locked once: a lock belongs to one open of the folder, and a
// second open of the same folder would wait for the first forever. A lock that
// another copy holds is tried again until kMostWait has passed on the clock
// given; a copy that holds it longer has hung, and the lock is not had.

#include <chrono>
#include <filesystem>
#include <vector>

#include "core/result.h"
#include "platform/files/descriptor.h"
#include "platform/wait_clock.h"

namespace core {

class FoldersLock {
  public:
    // How long a lock held by another copy is waited for, and how often it
    // is tried meanwhile. A copy holds it while it writes two small files.
    static constexpr std::chrono::seconds kMostWait{10};
    static constexpr std::chrono::milliseconds kTryEvery{50};

    // Locks each of `folders` there is, once each, in their order; the
    // folder another copy held past kMostWait, named, when not (and then
    // none is held).
    static Result<FoldersLock> Take(const std::vector<std::filesystem::path>& folders,
                                    platform::WaitClock& clock = platform::RealWaitClock());

  private:
    FoldersLock() = default;

    std::vector<platform::Descriptor> locks_;  // each lock goes with its close
};

}  // namespace core
