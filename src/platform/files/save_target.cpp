#include "platform/files/save_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/files/file_messages.h"

namespace platform {

namespace {

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

SaveTargetLookup Refused(const char* why = kNotARegularFile) {
    SaveTargetLookup lookup;
    lookup.refused = true;
    lookup.refusal = why;
    return lookup;
}

SaveTargetLookup Failed(int error) {
    SaveTargetLookup lookup;
    lookup.error = error;
    return lookup;
}

SaveTargetLookup NewName(const std::string& path) {
    SaveTargetLookup lookup;
    lookup.target = {FolderOf(path), NameOf(path), 0666, false};
    return lookup;
}

// An earlier regular file: replaced only when it has no other name.
SaveTargetLookup Found(const std::string& path, const struct stat& facts) {
    if (facts.st_nlink > 1) return Refused(kManyHardLinks);
    SaveTargetLookup lookup;
    lookup.target = {FolderOf(path), NameOf(path), facts.st_mode & 07777,
                     true,           facts.st_uid, facts.st_gid};
    return lookup;
}

// The file a link finally names, every link of a chain followed; empty (and
// errno set) when the chain ends nowhere or loops.
std::string ResolvedLink(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    return real ? std::string(real.get()) : std::string();
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

SaveTargetLookup FindSaveTarget(const std::string& path) {
    if (path.empty()) return Failed(ENOENT);
    // A name ending in a slash names a folder, never a file.
    if (path.back() == '/') return Refused();
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) != 0) return errno == ENOENT ? NewName(path) : Failed(errno);
    if (S_ISREG(facts.st_mode)) return Found(path, facts);
    if (!S_ISLNK(facts.st_mode)) return Refused();
    const std::string target = ResolvedLink(path);
    if (target.empty()) {
        // A link to nothing, or links that loop, name no file to replace.
        if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR) return Refused();
        return Failed(errno);
    }
    if (::stat(target.c_str(), &facts) != 0) return Failed(errno);
    if (!S_ISREG(facts.st_mode)) return Refused();
    return Found(target, facts);
}

}  // namespace platform
