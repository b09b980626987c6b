#pragma once
// An exclusive lock on a folder, held while it lives: copies of the program
// that read a file of the folder, decide and write it again (led_config.ini,
// the note of kept changes) take their turns instead of writing over each
// other's decision. The folder needs no write permission; a folder that
// cannot be opened is not locked, and the caller goes on alone.

#include <string>

#include "platform/files/descriptor.h"

namespace platform {

class FolderLock {
  public:
    explicit FolderLock(const std::string& folder);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool Held() const { return held_; }

  private:
    Descriptor folder_;  // the lock goes with its close
    bool held_ = false;
};

}  // namespace platform
