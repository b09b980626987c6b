#pragma once
// Pages that an outside process drops for the unattended mode: in the folder
// "led" under the home folder, a picture named screen + program + window +
// ".bmp" and, for single-line text windows, a text of the same stem + ".txt".
// Names that would reach outside that folder are never looked up.

#include <QByteArray>
#include <filesystem>
#include <optional>
#include <string>

namespace compile {

// The unattended folder, platform::LedFolder() ($HOME/led).
std::filesystem::path UnattendedFolder();

// The override file of a window, or none when a name holds "/", "\" or ".."
// (or the stem is empty). Whether the file exists is the caller's question.
std::optional<std::filesystem::path> OverridePath(const std::filesystem::path& folder,
                                                  const std::string& screen,
                                                  const std::string& program,
                                                  const std::string& window,
                                                  const std::string& extension);

// The override text of a single-line window from its file's bytes, decoded as
// every text a user gives (platform/outside_text.h).
std::string OverrideTextOf(const QByteArray& bytes);

// The same from the file; none when it cannot be read.
std::optional<std::string> ReadOverrideText(const std::filesystem::path& path);

}  // namespace compile
