#pragma once
// The one writer of the program's files, with one set of rules for every
// file it writes (projects, their item files, tables, offline data, exports,
// settings):
//  - only a regular file is replaced, or a new one made: a path that is, or
//    links to, anything else is refused with "不是普通文件" and left as it is
//    (save_target.h); a link to a regular file is kept and its target written;
//  - the bytes go to a temporary file of the save's own in the folder of the
//    file they replace, created with the file's final mode from the start
//    (the earlier file's, or 0666 less the umask), so that it is never
//    readable by more users than the file will be;
//  - every write, the sync and the close are checked; only then does the
//    temporary take the file's name, and the folder is synced after it;
//  - only what the user may replace is replaced: a file the process may not
//    write is refused with the system's reason, a file with more than one
//    name with "有多个硬链接", both left as they are; the new file keeps the
//    earlier one's owner and group where the process may give them;
//  - a save that failed removes its own temporary, never another name, and
//    leaves the earlier file byte for byte; each temporary is locked by its
//    save while the save lives, and a save removes the temporaries of the
//    same file that dead saves left (killed half-way), never a live one's;
//  - a save whose rename went through counts as saved: a folder that could
//    not be synced after it is a warning, not a failure, which the caller
//    must take (save_warning.h);
//  - a save told to make a new file (Existing::Refuse) never replaces one:
//    a name taken when it begins, or by the time of its rename, fails it
//    with the system's EEXIST, and its bytes go nowhere;
//  - every step that changes the disk passes the tests' seam first
//    (file_faults.h).
// Plain POSIX C++17 without Qt: the table document library uses it too.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files/file_messages.h"
#include "platform/files/save_target.h"
#include "platform/files/save_warning.h"

namespace platform {

// How far a save goes before it counts. Files the program makes again when
// they are missing (extracted frames, a runtime record) are written and
// closed, without the syncs a user's file gets.
enum class Durability { Synced, Written };

// What became of a save. Its warning is the caller's to take.
struct [[nodiscard]] SaveReport {
    std::string error;    // why the save failed, naming the file; empty once saved
    SaveWarning warning;  // what a save that counts still has to say; mostly empty
    // Failed because the path is not a regular file with one name (error
    // then says which of the two).
    bool refused = false;
    int errorNumber = 0;  // the system's reason for the failure, when it has one
    bool ok() const { return error.empty(); }
};

// Whether a save may replace a file of its name: the program's files are
// replaced; a new file of a save is made only where none is (an item file
// that no project can name yet).
enum class Existing { Replace, Refuse };

// Seams for tests: each gets the temporary's path, right after its creation
// and right before it takes the file's name.
struct AtomicFileHooks {
    std::function<void(const std::string& temporary)> created;
    std::function<void(const std::string& temporary)> beforeRename;
};

// A file written piece by piece (appended, or at given places) that takes
// its name only in Commit(). Destroyed uncommitted, its temporary goes.
class AtomicFile {
  public:
    explicit AtomicFile(std::string path, Durability durability = Durability::Synced,
                        AtomicFileHooks hooks = {}, Existing existing = Existing::Replace);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False when the temporary could not be made; Report() says why.
    bool IsOpen() const { return fd_ >= 0; }

    // Each writes all of its bytes or fails; on failure errno holds the
    // system's reason (a write that makes no progress counts as a full disk)
    // and the file can no longer be committed.
    bool Append(const void* data, std::size_t size);
    bool WriteAt(uint64_t offset, const void* data, std::size_t size);

    // Syncs, closes and renames the temporary over the file, then syncs the
    // folder. Once only; a failed file is not committed.
    SaveReport Commit();
    // Closes and removes the temporary; the earlier file stays as it was.
    void Abandon();

    // How the save stands: failed since when and why, or not (yet). The
    // warning of a commit comes only with Commit()'s report.
    const SaveReport& Report() const { return report_; }
    const std::string& Path() const { return path_; }
    // Where the bytes go until the commit; empty when none was made.
    std::string TemporaryPath() const;
    // The bytes written so far, up to the furthest place written.
    uint64_t Size() const { return size_; }

  private:
    bool Open();
    bool OpenFolder();
    bool CreateTemporary();
    bool LockTemporary();
    bool CheckWritable();
    bool KeepOwner();
    bool Fail(FileAction action, int error);
    bool FailInFolder(int error);
    bool Refuse(const char* why);
    SaveReport Outcome();
    void CloseFile();
    void RemoveTemporary();
    bool StillReplaceable();
    bool Rename();
    void SyncFolder();

    std::string path_;  // as the caller named it; every message names it
    Durability durability_;
    AtomicFileHooks hooks_;
    Existing existing_;
    SaveTarget target_;
    int folderFd_ = -1;
    bool folderReadable_ = false;  // a folder without read permission cannot be synced
    int fd_ = -1;
    // A second descriptor of the temporary's open file: it holds the lock
    // that tells other saves this one lives, until the rename is done.
    int lockFd_ = -1;
    std::string temporary_;  // its name in the folder, once this save made it
    uint64_t size_ = 0;
    bool committed_ = false;
    SaveReport report_;
    std::string warning_;
};

// The whole file at once, by the rules above.
SaveReport WriteFileAtomically(const std::string& path, std::string_view bytes,
                               Durability durability = Durability::Synced,
                               const AtomicFileHooks& hooks = {},
                               Existing existing = Existing::Replace);

}  // namespace platform
