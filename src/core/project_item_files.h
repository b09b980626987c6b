#pragma once
// The files a save writes for the texts of text items, single-line texts and
// static texts, and the names it gives table documents, all in the "rtf"
// folder in the data folder.

#include <string>

#include "core/file_io.h"

namespace core {

// Gives fileName a new "rtf" path (extension ".rtf") when it has none, or
// when it names a place outside the "rtf" folder, and writes the text there.
// An external file that the user chose for a single-line text (external
// true) keeps its name; it is written only when it lies in the folder, so a
// project file can never make a save overwrite a file elsewhere.
Result<void> SaveItemText(std::string& fileName, const std::string& text, bool external = false);

// Gives a table item without a document name a new "rtf" path (".biaog");
// the table editor writes the document itself. Fails only when no free name
// was found.
Result<void> NameTableDocument(std::string& fileName);

}  // namespace core
