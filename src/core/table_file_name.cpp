#include "core/table_file_name.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "platform/app_dir.h"

namespace core {

namespace {

uint32_t DefaultRandom() {
    static std::mt19937 generator{std::random_device{}()};
    return static_cast<uint32_t>(generator());
}

}  // namespace

std::string NewTableFileName(const RandomSource& random) {
    const std::filesystem::path folder = platform::WorkFolder("rtf");
    for (;;) {
        const uint32_t n = (random ? random() : DefaultRandom()) % kTableNumberLimit;
        const std::filesystem::path candidate = folder / (std::to_string(n) + ".biaog");
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec)) return candidate.string();
    }
}

}  // namespace core
