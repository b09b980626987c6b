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
// followed. A temporary's name carries a mark made from the file's whole
// name and the temporary's random part: a file the user named alike, or a
// temporary of another file whose long name begins alike, is never taken for
// one of this file's.

#include <random>
#include <string>

namespace platform {

// A new temporary's name for the file `name`: the name (cut when long), then
// ".saving.", 16 random hex digits, a dot and the 16 hex digits of the mark.
std::string TemporaryName(const std::string& name, std::mt19937_64& random);

// Whether `entry` is named as a temporary of a save of `name`, its mark
// included.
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
