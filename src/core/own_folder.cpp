#include "core/own_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/files/file_messages.h"

namespace core {

namespace {

constexpr char kNoFolder[] = "不是文件夹";

std::string FolderReason(const std::filesystem::path& folder, const char* what) {
    return "文件夹“" + folder.string() + "”" + what;
}

// Why `folder` could not be opened as a folder.
std::string FolderOpenReason(const std::filesystem::path& folder, int error) {
    struct stat facts {};
    if (::lstat(folder.c_str(), &facts) == 0) {
        if (S_ISLNK(facts.st_mode)) return FolderReason(folder, kIsLink);
        if (!S_ISDIR(facts.st_mode)) return FolderReason(folder, kNoFolder);
    }
    return platform::ErrnoReason(error);
}

}  // namespace

namespace {

// The folder there, opened and checked; `made` when it was made just now.
Result<platform::Descriptor> CheckOwnFolder(const std::filesystem::path& folder, bool made) {
    platform::Descriptor dir(
        ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid()) return Failure{FolderOpenReason(folder, errno)};
    struct stat facts {};
    if (::fstat(dir.get(), &facts) != 0) return Failure{platform::ErrnoReason(errno)};
    if (facts.st_uid != ::geteuid()) return Failure{FolderReason(folder, kNotTheUsers)};
    // Only a folder made here is given its mode (the umask may have taken
    // from it); one that was there is the user's to set.
    if (made) {
        if (::fchmod(dir.get(), 0700) != 0) return Failure{platform::ErrnoReason(errno)};
    } else if ((facts.st_mode & 077) != 0) {
        return Failure{FolderReason(folder, kOpenToOthers)};
    }
    return dir;
}

}  // namespace

Result<platform::Descriptor> OpenOwnFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder.parent_path(), ignored);
    const bool made = ::mkdir(folder.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) return Failure{platform::ErrnoReason(errno)};
    return CheckOwnFolder(folder, made);
}

Result<platform::Descriptor> OpenOwnFolderIfThere(const std::filesystem::path& folder) {
    struct stat facts {};
    if (::lstat(folder.c_str(), &facts) != 0 && errno == ENOENT) return platform::Descriptor(-1);
    return CheckOwnFolder(folder, false);
}

}  // namespace core
