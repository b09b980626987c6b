#pragma once
// The files a save writes for the texts of text items, single-line texts and
// static texts, and for the documents of table items, in the "rtf" folder in
// the data folder (a table extracted from a binary project keeps its place in
// "biaog").

#include <string>
#include <vector>

#include "core/document_tree.h"
#include "core/file_io.h"

namespace core {

// Gives fileName a new "rtf" path (extension ".rtf") when it has none, or
// when it names a place outside the "rtf" folder, and writes the text there.
// An external file that the user chose for a single-line text (external
// true) keeps its name; it is written only when it lies in the folder, so a
// project file can never make a save overwrite a file elsewhere.
// A save that counts gives its warning.
Result<SaveWarning> SaveItemText(std::string& fileName, const std::string& text,
                                 bool external = false);

// Gives a table item without a document name a new "rtf" path (".biaog").
// Fails only when no free name was found.
Result<void> NameTableDocument(std::string& fileName);

// Writes a table item's document (Biaog::document) to its file. A file that
// holds the document already is not written again, wherever it lies; an item
// without a name, or named outside the "rtf" and "biaog" folders with a
// document its file does not hold, gets a new ".biaog" name in "rtf" first,
// so that a project file can never make a save overwrite a file elsewhere.
// An item that holds no document keeps its file as it is (a name still
// given). A save that counts gives its warning.
Result<SaveWarning> SaveTableDocument(std::string& fileName, const std::string& document);

// Taken before a save writes the text files of `tree`'s items: unless Keep()
// is called, the guard removes the files the save made under names that were
// free before it (an item's first file, or a file gone since the last save)
// and gives their records the names they had, so that a failed save leaves
// no new file behind. Files that existed before are never removed: the save
// replaced them atomically, or not at all.
class NewItemFilesGuard {
  public:
    explicit NewItemFilesGuard(const DocumentTree& tree);
    NewItemFilesGuard(const NewItemFilesGuard&) = delete;
    NewItemFilesGuard& operator=(const NewItemFilesGuard&) = delete;
    ~NewItemFilesGuard();

    // The save went through: what it made stays.
    void Keep() { records_.clear(); }

  private:
    struct Record {
        std::string* fileName;  // the record's name, which the save may change
        std::string before;
        bool existed = false;
    };
    std::vector<Record> records_;
};

}  // namespace core
