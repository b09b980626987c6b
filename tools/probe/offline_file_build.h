#pragma once
// A screen's offline data file built as the U盘 command builds it, at its
// place in the program's folder ("data/显示屏<index>.bin").

#include <QDateTime>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/document_tree.h"
#include "platform/read_only_file.h"

namespace probe {

struct Built {
    std::filesystem::path file;
    uint32_t sectors = 0;
    std::string error;  // the program's message; empty when built
    // The file built, held open: what a transfer or an export of this build
    // takes.
    std::shared_ptr<const platform::ReadOnlyFile> data;
};

Built BuildScreenNodeFile(core::DocumentNode& screenNode, int screenIndex, const QDateTime& at);

}  // namespace probe
