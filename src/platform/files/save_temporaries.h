#pragma once
// The temporaries saves write beside a file: their names, the lock each live
// save holds on its own, and the removal of those that dead saves left.
//
// A save killed half-way cannot remove its temporary; the next save of the
// same file does. What tells a dead save's temporary from a live one's is
// the lock: a save locks its temporary (flock, which goes with the last
// descriptor, so with the process) from right after its creation until the
// rename is done. A temporary whose lock can be taken belongs to no live
// save. Only names of the file's own temporary pattern are looked at, only
// regular files of the process's own user with one name, and no link is
// followed.

#include <random>
#include <string>

namespace platform {

// A new temporary's name for the file `name`: the name (cut when long), then
// ".saving." and 16 random hex digits.
std::string TemporaryName(const std::string& name, std::mt19937_64& random);

// Whether `entry` is named as a temporary of a save of `name`.
bool IsTemporaryName(const std::string& entry, const std::string& name);

// Locks the temporary just created as `fd` for the life of the save. False
// when a save of the same file took it for a dead one's and removed it before
// the lock was held: the caller makes another. errno says why on failure.
bool LockNewTemporary(int fd, bool& removed);

// Removes, in the folder `folderFd` (opened for reading), every temporary of
// `name` other than `own` that no live save holds. Best effort: what cannot
// be looked at or removed is left alone.
void RemoveDeadTemporaries(int folderFd, const std::string& name, const std::string& own);

}  // namespace platform
