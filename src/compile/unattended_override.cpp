/*
 * Builds override file paths from the screen, program and window names and refuses any name that
 * could leave the folder. It also reads override texts, capped at the common text-file size and
 * decoded as outside text.
 */
#include "compile/unattended_override.h"

#include "core/document_limits.h"
#include "core/file_io.h"
#include "platform/led_folder.h"
#include "platform/outside_text.h"

namespace compile {
namespace {

bool StaysInFolder(const std::string& name) {
    // Each part and the joined stem are checked: "a." and ".b" hold no ".." alone but make one
    // when joined.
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
    // An empty stem would leave the extension alone as the file name.
    if (stem.empty() || !StaysInFolder(screen) || !StaysInFolder(program) ||
        !StaysInFolder(window) || !StaysInFolder(stem))
        return std::nullopt;
    return folder / std::filesystem::path(stem + extension);
}

std::string OverrideTextOf(const QByteArray& bytes) {
    return platform::OutsideTextUtf8(bytes);
}

std::optional<std::string> ReadOverrideText(const std::filesystem::path& path) {
    const auto read = core::ReadWholeFile(path.string(), core::kMaxTextFileBytes);
    // Any read failure gives no text rather than an empty one.
    if (!read.ok()) return std::nullopt;
    return OverrideTextOf(read.value());
}

}  // namespace compile
