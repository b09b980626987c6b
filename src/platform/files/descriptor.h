#pragma once
// A POSIX file descriptor closed with its owner.

#include <unistd.h>

#include <utility>

namespace platform {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now; false when the close reported an error (data not written).
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }
    // Gives the descriptor to the caller, who closes it.
    int Release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

}  // namespace platform
