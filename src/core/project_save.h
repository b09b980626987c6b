#pragma once
// The save of an XML project as one step. A save changes the
// project it saves and nothing else, all at once:
//  - an item whose text or table is what its named file holds (as a read of
//    that file gives it) keeps its name, and its file is not touched;
//  - an item that changed, or whose file is missing, unreadable or unnamed,
//    gets a file of its own under a new name in the data folder's "rtf"
//    folder, made only where no file is, so a file a saved project names is
//    never written with other bytes (a copied project, two items naming one
//    file, another project's files all keep theirs);
//  - every new file is written and synced before the project file, which is
//    replaced last and atomically; a save that fails or is refused removes
//    the new files it made and leaves every file on disk as it was; a kill
//    at any moment leaves the old project whole, with at most some new files
//    that no project names;
//  - the records take the new names only once the project file holding
//    them is written (TakeNewItemNames).
// Older item files stay where they are: another project may name them.
//
// Exceptions, as before: a single-line text taken from a file outside the
// "rtf" folder keeps naming that file and writes nothing; a table item
// holding no document (its file could not be read) keeps its file as it is.

#include <cstddef>
#include <string>
#include <vector>

#include "core/document_tree.h"
#include "core/file_io.h"
#include "core/result.h"

namespace core {

class ProjectDocument;

// The row of a window's one content record (single-line, static text).
inline constexpr size_t kContentRecord = static_cast<size_t>(-1);

// An item whose record is to take the name of the file the save gave it.
struct NewItemName {
    NodeId window = kNoNode;
    size_t row = kContentRecord;   // its row in the window's playlist, or kContentRecord
    const void* record = nullptr;  // the record the name was given for
    std::string name;
};

struct SavedProject {
    SaveWarning warning;  // what the save still has to say, for every file it wrote
    std::vector<NewItemName> newNames;
};

// Saves `tree` as the XML project file `path` by the rules above. The
// records keep their names: the caller gives them the new ones
// (TakeNewItemNames) once this returned a save. A project the reader would
// refuse (too many records, a text too large, a value XML cannot hold, a
// file too large or of a shape it refuses) is refused before anything is
// written.
Result<SavedProject> SaveProjectFiles(const DocumentTree& tree, const std::string& path);

// The records of `document` take the names of their new files, as a change
// of kItemFile that views hear (the save then marks the project unmodified).
// A record no longer there, or at another place, is left alone.
void TakeNewItemNames(ProjectDocument& document, const std::vector<NewItemName>& names);

// SaveProjectFiles of the document's records into `path`, then
// TakeNewItemNames: what 保存 and the changes kept at a session end write.
// The document's file name and its mark of changes are the caller's.
Result<SaveWarning> SaveDocumentXml(ProjectDocument& document, const std::string& path);

}  // namespace core
