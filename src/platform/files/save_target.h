#pragma once
// Where a save of a path writes, decided before anything is written. A save
// replaces only a regular file or makes a new one: a path that is, or links
// to, anything else (a FIFO, a device, a socket, a folder, a link to nothing
// or a loop of links) is refused, so a save can never turn a device or a FIFO
// into a file. A link to a regular file stays a link: the save writes its
// target, in the target's folder. A file with more than one name (hard
// links) is refused too: the save would give the named one a new file and
// leave the others with the old bytes.

#include <sys/types.h>

#include <string>

namespace platform {

struct SaveTarget {
    std::string folder;  // where the file and the temporary written for it live
    std::string name;    // the file's name in that folder
    // The mode the new file has from its creation on: the earlier file's, or
    // for a new name what any new file of the user gets (0666 less the umask,
    // which the creation applies).
    mode_t mode = 0666;
    bool existed = false;  // a file of that name was there when the save began
    // The earlier file's owner and group, which the new file keeps where the
    // process may give them; -1 for a new name.
    uid_t owner = static_cast<uid_t>(-1);
    gid_t group = static_cast<gid_t>(-1);
};

struct SaveTargetLookup {
    SaveTarget target;
    bool refused = false;           // not a regular file with one name, nor a new name
    const char* refusal = nullptr;  // why refused: kNotARegularFile or kManyHardLinks
    int error = 0;                  // the system's reason the path could not be looked at
    bool ok() const { return !refused && error == 0; }
};

SaveTargetLookup FindSaveTarget(const std::string& path);

// The folder of a path as written ("." for a bare name, "/" for the root's
// files).
std::string FolderOf(const std::string& path);

}  // namespace platform
