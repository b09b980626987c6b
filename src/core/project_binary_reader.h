#pragma once
// The reader of the binary project file. The whole file is read and checked
// into new records first; only then are the embedded item files extracted into
// the working folders of the data folder ("tuw", "rtf", "dongh", "biaog").
// It gives back what it read; project_open.h puts it into a document. A file
// that fails leaves no file of it in the working folders.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/project_content.h"
#include "core/result.h"

namespace core {

// The messages of a file that cannot be read.
inline constexpr const char* kWrongFileType = "文件类型不对!";
inline constexpr const char* kWrongFileStructure = "文件结构不对!";

namespace binary {

// An embedded item file waiting to be written once the whole file checked.
struct PendingFile {
    const char* folder;      // working folder in the data folder
    std::string name;        // "" for a random "<n>.rtf", else the stored file name
    std::string_view bytes;  // the file's bytes, a view into the project file
    std::function<void(const std::string& path)> store;  // gives the item its path
};

// The records of a whole file, not yet in any tree, and the files to extract.
struct ParsedProject {
    ProjectContent screens;
    std::vector<PendingFile> files;
};

// Whether a file whose first bytes are `head` (at least its first 10 bytes,
// or the whole file when shorter) may be a binary project: its first value is
// the screen marker or the end marker. A file that fails here is refused by
// ParseBinaryProject with kWrongFileType, so it need not be read further.
bool MayStartBinaryProject(std::string_view head);

// Reads the records of a whole file; nothing touches the disk. On failure the
// result is the message to show. The project refers into `bytes`, which must
// outlive it.
Result<ParsedProject> ParseBinaryProject(std::string_view bytes);

// Writes the pending files into their folders and gives each item its path.
// On failure removes what it wrote and returns the message.
Result<void> ExtractFiles(ParsedProject& project);

}  // namespace binary

}  // namespace core
