#pragma once
// What the tests of saves need around the file they save: FIFOs, device
// nodes and links made in the test's own temporary folder (never a link to a
// system file), a way to tell that such an entry is still what it was, the
// temporaries a save left beside a file, a umask for one scope, and work run
// bound by the file permission bits as a user is.

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// The name a save gives its temporary beside the file: the file's name, then
// this, then a random part.
inline constexpr const char* kSavingInfix = ".saving.";

// Every entry in `file`'s folder named as a temporary of a save of it.
inline std::vector<std::filesystem::path> TemporariesOf(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> found;
    const std::string prefix = file.filename().string() + kSavingInfix;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), error))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

// A FIFO at `path`; empty when made, else why not.
inline std::string MakeFifo(const std::filesystem::path& path) {
    if (::mkfifo(path.c_str(), 0644) == 0) return {};
    return std::string("mkfifo: ") + std::strerror(errno);
}

// A character device with the numbers of the null device (1, 3), in the
// test's own folder. Empty when made, else why not (mknod needs privilege).
inline std::string MakeNullDevice(const std::filesystem::path& path) {
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return {};
    return std::string("mknod of a character device is not permitted here: ") +
           std::strerror(errno);
}

// What an entry is, without following a link: its type, a device's numbers,
// a link's text, a regular file's bytes. Equal before and after a save that
// must leave the entry alone.
inline std::string EntryFacts(const std::filesystem::path& path) {
    struct stat facts {};
    if (::lstat(path.c_str(), &facts) != 0) return "missing";
    if (S_ISLNK(facts.st_mode)) {
        std::error_code error;
        return "link to " + std::filesystem::read_symlink(path, error).string();
    }
    if (S_ISFIFO(facts.st_mode)) return "fifo";
    if (S_ISDIR(facts.st_mode)) return "folder";
    if (S_ISCHR(facts.st_mode))
        return "character device " + std::to_string(major(facts.st_rdev)) + "," +
               std::to_string(minor(facts.st_rdev));
    if (S_ISREG(facts.st_mode)) {
        std::string bytes;
        if (FILE* in = std::fopen(path.c_str(), "rb")) {
            char piece[4096];
            for (size_t n; (n = std::fread(piece, 1, sizeof piece, in)) > 0;)
                bytes.append(piece, n);
            std::fclose(in);
        }
        return "file " + bytes;
    }
    return "other";
}

// Writes `bytes` as the whole of a new or earlier file (no writer under test).
inline void PutBytes(const std::filesystem::path& path, const std::string& bytes) {
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
}

// The permission bits of a file (links followed); -1 when it is missing.
inline int ModeOf(const std::filesystem::path& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 ? static_cast<int>(facts.st_mode & 07777) : -1;
}

// Sets the process's umask for a scope.
class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

  private:
    mode_t previous_;
};

// Runs `work` on a thread of its own that the permission bits of files bind
// as they bind a user: root's overrides of them are dropped for that thread
// only (capabilities are per thread), so a folder without read permission
// cannot be opened for reading there. Empty when it ran, else why not.
inline std::string RunBoundByFilePermissions(const std::function<void()>& work) {
    std::string why;
    std::thread bound([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0) {
            why = std::string("capget: ") + std::strerror(errno);
            return;
        }
        const unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        data[0].effective &= ~overrides;
        if (::syscall(SYS_capset, &header, data) != 0) {
            why = std::string("capset: ") + std::strerror(errno);
            return;
        }
        work();
    });
    bound.join();
    return why;
}

}  // namespace testsupport
