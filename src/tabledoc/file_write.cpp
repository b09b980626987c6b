#include "tabledoc/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "tabledoc/folder_sync.h"

namespace tabledoc {

namespace {

// A temporary file that exists only while this save runs.
class TemporaryFile {
  public:
    // A name no other file has: a leftover of an earlier run under the same
    // name is passed by, never reused.
    explicit TemporaryFile(const std::string& path) {
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, ".saving.%016llx",
                          static_cast<unsigned long long>(random()));
            name_ = path + suffix;
            // A new file gets what any new file of the user gets: 0666 less
            // the umask.
            fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!renamed_) ::unlink(name_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }

    bool Write(std::string_view bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // The earlier file's permissions carry over to the one that replaces it.
    bool KeepModeOf(const std::string& path) {
        struct stat earlier {};
        if (::stat(path.c_str(), &earlier) != 0) return errno == ENOENT;
        return ::fchmod(fd_, earlier.st_mode & 07777) == 0;
    }

    bool SyncAndClose() {
        const bool synced = ::fsync(fd_) == 0;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return synced && closed;
    }

    bool RenameTo(const std::string& path) {
        renamed_ = ::rename(name_.c_str(), path.c_str()) == 0;
        return renamed_;
    }

  private:
    std::string name_;
    int fd_ = -1;
    bool renamed_ = false;
};

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    TemporaryFile temp(path);
    return temp.IsOpen() && temp.Write(bytes) && temp.KeepModeOf(path) && temp.SyncAndClose() &&
           temp.RenameTo(path) && SyncFolderOf(path);
}

}  // namespace tabledoc
