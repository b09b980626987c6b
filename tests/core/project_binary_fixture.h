#pragma once
// Helpers for the binary project tests: a temporary folder standing in for the
// executable's folder, item files on disk, and crafted project bytes.

#include <QBuffer>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/document_tree.h"
#include "core/project_binary_values.h"
#include "core/project_document.h"

namespace binary_test {

// Points AppDir() at a fresh temporary folder for the life of the object and
// empties the program's document before and after.
class TempAppDir {
  public:
    TempAppDir();
    ~TempAppDir();
    std::filesystem::path Path() const { return root_; }
    // Every regular file below the folder, relative to it, sorted.
    std::vector<std::string> Files() const;

  private:
    QTemporaryDir dir_;
    std::filesystem::path root_;
};

// Writes bytes to a file, creating its folder.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

// Bytes that differ from file to file and from position to position.
std::string PatternBytes(size_t size, int seed);

// Values appended in memory, for crafted files.
class Bytes {
  public:
    Bytes();
    core::binary::ValueWriter& Out() { return *writer_; }
    std::string Take();

  private:
    QByteArray bytes_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<core::binary::ValueWriter> writer_;
};

// Identity of everything in a tree (node ids, records' addresses, selection):
// equal before and after only when nothing was replaced.
std::vector<uintptr_t> Snapshot(const core::ProjectDocument& tree);

}  // namespace binary_test
