#pragma once
// A small filesystem of the test's own that it can fill to the last byte: a
// tmpfs mounted in a mount namespace that only the test's thread and the
// programs it starts see (root only; elsewhere the test skips with the
// reason Mount() gives). Files written into it before Fill() are the
// "earlier files" a failed save must leave as they were.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

class FullDisk {
  public:
    FullDisk() = default;
    ~FullDisk() {
        if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Mounts a tmpfs of `bytes` at `where` (made when missing). Empty when
    // mounted, else why not.
    std::string Mount(const std::filesystem::path& where, size_t bytes = 1 << 20) {
        if (::geteuid() != 0) return "needs root to mount a small filesystem";
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("cannot make a mount namespace: ") + std::strerror(errno);
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("cannot make the mounts private: ") + std::strerror(errno);
        std::error_code error;
        std::filesystem::create_directories(where, error);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        root_ = where;
        mounted_ = true;
        return {};
    }

    // Writes a filler file until the filesystem refuses another byte.
    void Fill() {
        std::ofstream filler(Filler(), std::ios::binary | std::ios::app);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
               filler.flush()) {
        }
        filler.close();
        // The last partial page: byte by byte.
        for (;;) {
            std::ofstream tail(Filler(), std::ios::binary | std::ios::app);
            if (!tail.put('f') || !tail.flush()) break;
        }
    }

    // Room again: the filler goes.
    void MakeRoom() {
        std::error_code error;
        std::filesystem::remove(Filler(), error);
    }

    const std::filesystem::path& Root() const { return root_; }

    // Every file name under `folder` (recursively), relative to it, filler
    // left out: what a failed save must not add to.
    std::set<std::string> Names(const std::filesystem::path& folder) const {
        std::set<std::string> names;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->path() != Filler())
                names.insert(std::filesystem::relative(it->path(), folder).string());
        return names;
    }

  private:
    std::filesystem::path Filler() const { return root_ / ".filler"; }

    std::filesystem::path root_;
    bool mounted_ = false;
};

// The whole content of a file; empty when it cannot be read.
inline std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes `bytes` as the whole file.
inline void PutFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace testsupport
