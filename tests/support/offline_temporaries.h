#pragma once
// Whether a build left a temporary of an offline data file beside it.

#include <filesystem>
#include <system_error>

#include "encode/offline_file_sink.h"

namespace testsupport {

inline bool TemporaryLeftOf(const std::filesystem::path& path) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error))
        if (encode::FileSectorSink::IsTemporaryOf(path.string(), entry.path().filename().string()))
            return true;
    return false;
}

}  // namespace testsupport
