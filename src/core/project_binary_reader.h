#pragma once
// The reader of the binary project file. Its structure is checked from the
// file first, then the whole file is read and checked into new records; only
// then are the embedded item files extracted into the working folders of the
// data folder ("tuw", "rtf", "dongh", "biaog").
// It gives back what it read; project_open.h puts it into a document. A file
// that fails leaves no file of it in the working folders.

#include <QIODevice>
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
// outlive it. Bytes after the end marker are refused: the file is not the
// project it starts with.
Result<ParsedProject> ParseBinaryProject(std::string_view bytes);

// Checks the structure of the file open in `file` as ParseBinaryProject does,
// value by value from the file, skipping the bytes of the embedded files: it
// stops at the first value that cannot belong, or at the bytes that follow a
// complete project, without reading the rest. Memory does not follow the
// file's size.
Result<void> CheckBinaryProjectStructure(QIODevice& file);

// Writes the pending files into their folders and gives each item its path.
// On failure removes what it wrote and returns the message.
Result<void> ExtractFiles(ParsedProject& project);

}  // namespace binary

}  // namespace core
