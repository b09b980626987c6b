#pragma once
// A folder of the user's own, closed to everyone else: the runtime folder,
// where the records of unanswered sends and, when nothing else takes them,
// the changes kept at a session end lie. Everything that uses the folder has
// it from here, so whoever comes first makes it as every later user checks
// it: a real folder (no link), owned by the user, with no access for others.
// A folder this makes gets mode 0700 whatever the umask; one that is there is
// checked, never changed.

#include <filesystem>

#include "core/result.h"
#include "platform/files/descriptor.h"

namespace core {

// What is wrong with a folder or a file that is not the user's own.
inline constexpr char kIsLink[] = "是符号链接";
inline constexpr char kNotTheUsers[] = "不属于当前用户";
inline constexpr char kOpenToOthers[] = "允许其他用户访问";

// `folder` opened (made, with its missing parents, when it is not there);
// or why it is no folder of the user's own, in the program's words, naming
// the folder where the fault is the folder's.
Result<platform::Descriptor> OpenOwnFolder(const std::filesystem::path& folder);

// The same for a folder only read when it is there: never made; an invalid
// descriptor when it is missing.
Result<platform::Descriptor> OpenOwnFolderIfThere(const std::filesystem::path& folder);

}  // namespace core
