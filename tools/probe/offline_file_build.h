#pragma once
// A screen's offline data file built as the U盘 command builds it, at its
// place in the program's folder ("data/显示屏<index>.bin").

#include <QDateTime>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/document_tree.h"

namespace probe {

struct Built {
    std::filesystem::path file;
    uint32_t sectors = 0;
    std::string error;  // the program's message; empty when built
};

Built BuildScreenNodeFile(core::DocumentNode& screenNode, int screenIndex, const QDateTime& at);

}  // namespace probe
