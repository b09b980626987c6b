#pragma once
// The writer of the binary project file: every screen, program and window of
// the document in tree order, each window followed by its item sections with
// the item files embedded, then the end marker.

#include <QIODevice>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/project_binary_values.h"
#include "core/screen_records.h"
#include "core/window_records.h"

namespace core {

class DocumentTree;
class ProjectDocument;

namespace binary {

// What a save could not keep as it stands, in the program's words: a value
// outside its 16-bit field (the file holds its low 16 bits), an item file that
// could not be read (an empty block).
using WriteNotes = std::vector<std::string>;

}  // namespace binary

void WriteBinaryScreen(binary::ValueWriter& out, const Scrn& screen, binary::WriteNotes& notes);
void WriteBinaryProgram(binary::ValueWriter& out, const Prgrm& program, binary::WriteNotes& notes);
// Also writes the window's item sections, each with the content the document
// holds (a table's document, a text) or, for pictures, animations and a table
// that holds none, the file it names. Nothing is written to any file: the
// records keep their names, an item without one is stored without one.
void WriteBinaryWindow(binary::ValueWriter& out, const Neir& window, binary::WriteNotes& notes);

struct BinarySaveResult {
    bool ok = false;
    std::string message;       // why the save failed; empty when it succeeded
    std::string warning;       // what a save that succeeded still has to say; mostly empty
    binary::WriteNotes notes;  // what the file holds differently from the document
};

// The file the save-as command writes for a chosen name: ".qm" appended unless
// the name already ends in exactly ".qm" (letter case counts, so "a.QM"
// becomes "a.QM.qm").
std::string BinaryProjectPath(const std::string& chosenName);

// Runs on the file being saved once every value is written, before the file
// takes its name; answering false fails the save (tests inject a failed write
// through it).
using BeforeCommit = std::function<bool(QIODevice& file)>;

// Writes the whole document to `file` atomically, and no other file: a failed
// save leaves any previous file of that name as it was. A
// project that would pass kMaxBinaryProjectBytes is not saved (the message
// names the file and the limit); nothing past the limit is written. Nor is a
// document whose screen or window size the reader refuses (below zero, beyond
// the panel's limits, or more pixels in all than a project holds): the message
// names the file, the record and the field, and nothing is written.
BinarySaveResult SaveBinaryProject(const std::filesystem::path& file, const DocumentTree& document,
                                   const BeforeCommit& beforeCommit = {});

// The save-as command (另存为) once its dialog has given a name: selects the
// first screen node (the document's hooks refresh the panels from it), then
// writes the document to BinaryProjectPath(chosenName). It sets no current
// project name and leaves "led_config.ini" alone.
BinarySaveResult SaveBinaryProjectAs(ProjectDocument& document, const std::string& chosenName);

}  // namespace core
