#include "compile/unattended_override.h"

#include "platform/led_folder.h"

namespace compile {
namespace {

bool StaysInFolder(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

}  // namespace

std::filesystem::path UnattendedFolder() {
    return platform::LedFolder();
}

std::optional<std::filesystem::path> OverridePath(const std::filesystem::path& folder,
                                                  const std::string& screen,
                                                  const std::string& program,
                                                  const std::string& window,
                                                  const std::string& extension) {
    const std::string stem = screen + program + window;
    if (stem.empty() || !StaysInFolder(screen) || !StaysInFolder(program) ||
        !StaysInFolder(window) || !StaysInFolder(stem))
        return std::nullopt;
    return folder / std::filesystem::path(stem + extension);
}

}  // namespace compile
