#pragma once
// The changes kept when nobody can be asked (the desktop session ends): they
// go to the project's own file, else to a new file in the first of the
// folders where one can be made and written, and a note tells the next start
// where they are. Two copies of the program ending at once each keep their
// own file and note; neither replaces a file it did not make.

#include <filesystem>
#include <string>
#include <vector>

#include "core/project_document.h"
#include "core/result.h"

namespace core {

// A folder changes may be kept in, made when it is missing.
struct KeptChangesFolder {
    std::filesystem::path path;
    // The runtime folder: had as its every user has it (core/own_folder.h),
    // made closed to others, and not used when it is open to them.
    bool own = false;
};

// Where changes are kept, in the order tried: the data folder, the runtime
// folder, the home folder. The first is the one "led_config.ini" lies in.
std::vector<KeptChangesFolder> KeptChangesFolders();

// `未保存的项目-<date>-<time>`, of now.
std::string KeptProjectStem();

// Claims `<stem>.qm`, else `<stem>-2.qm` ... `<stem>-1000.qm`, in `folder` by
// making it, empty, where no file (nor link) stood; the name claimed, or why
// none could be: a name it did not make is never given.
Result<std::filesystem::path> ClaimUnusedProjectName(const std::filesystem::path& folder,
                                                     const std::string& stem);

// Saves a changed project without a question: into its own file when it has
// one and that save succeeds, else into a claimed new file in the first of
// `folders` that takes it, which becomes the document's file. A new file is
// noted for the next start, and "led_config.ini" in `folders.front()` names
// it unless that cannot be written or it names another copy's kept changes
// that no start has seen yet. The file written, or every reason none could be.
Result<std::string> SaveProjectUnasked(ProjectDocument& document,
                                       const std::vector<KeptChangesFolder>& folders);

// The kept files the notes in `folders` name, oldest first; the notes go, so
// each is told once. While another copy holds the folders past the lock's
// wait (core/folders_lock.h), none is taken: a later start tells them.
std::vector<std::string> TakeKeptChangesNotes(const std::vector<KeptChangesFolder>& folders);

// What the next start says of them.
std::string KeptChangesMessage(const std::vector<std::string>& keptFiles);

}  // namespace core
