/*
 * Test helpers for binary project tests. TempAppDir sets the platform app directory to dir_'s path
 * and clears the shared program document both when it is built and when it is destroyed, so each
 * test starts and ends with an empty document. Bytes gathers what a ValueWriter writes into an
 * in-memory byte array. Snapshot records node identity so that a test can compare it before and
 * after an operation.
 */
#include "project_binary_fixture.h"

#include <QBuffer>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/project_document.h"
#include "platform/app_dir.h"

namespace binary_test {

TempAppDir::TempAppDir() : root_(dir_.path().toStdString()) {
    platform::SetAppDirForTesting(root_);
    core::ProgramDocument().Clear();
}

TempAppDir::~TempAppDir() {
    core::ProgramDocument().Clear();
    platform::SetAppDirForTesting({});
}

// Lists the files under root_ relative to it, sorted so the result does not depend on directory
// iteration order.
std::vector<std::string> TempAppDir::Files() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
        if (!entry.is_directory()) files.push_back(entry.path().lexically_relative(root_).string());
    std::sort(files.begin(), files.end());
    return files;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // Creates the parent directories first, because opening an ofstream in a missing directory
    // fails.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string PatternBytes(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed * 7 + i / 256) & 0xFF);
    return bytes;
}

Bytes::Bytes()
    : buffer_(std::make_unique<QBuffer>(&bytes_)),
      writer_(std::make_unique<core::binary::ValueWriter>(*buffer_)) {
    buffer_->open(QIODevice::WriteOnly);
}

std::string Bytes::Take() {
    return bytes_.toStdString();
}

std::vector<uintptr_t> Snapshot(const core::ProjectDocument& tree) {
    std::vector<uintptr_t> ids;
    // Pushes each node's Id and address level by level, then the selection and current screen, so
    // equal vectors mean the same nodes at the same addresses.
    for (const auto level :
         {core::NodeLevel::Screen, core::NodeLevel::Program, core::NodeLevel::Window}) {
        for (const core::DocumentNode* node : tree.NodesOfLevel(level)) {
            ids.push_back(node->Id());
            ids.push_back(reinterpret_cast<uintptr_t>(node));
        }
    }
    ids.push_back(reinterpret_cast<uintptr_t>(tree.Selected()));
    ids.push_back(reinterpret_cast<uintptr_t>(tree.CurrentScreenNode()));
    return ids;
}

}  // namespace binary_test
