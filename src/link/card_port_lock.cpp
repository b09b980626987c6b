/*
 * Keeps one lock per UDP port by binding an abstract Unix socket named after that port. A second
 * bind of the same name in the same network namespace fails, so only one process holds the lock.
 * The sockets sit in one process-wide map under a mutex, and are closed by Release or when the
 * static is destroyed at exit.
 */
#include "link/card_port_lock.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>

namespace cardlink {

namespace {

// The locks this process holds, by port; their sockets stay open until exit.
class HeldLocks {
  public:
    ~HeldLocks() { Release(); }
    void Release() {
        std::lock_guard lock(mutex_);
        for (const auto& [port, fd] : held_) ::close(fd);
        held_.clear();
    }
    bool Hold(uint16_t port) {
        std::lock_guard lock(mutex_);
        // A port this process already holds answers true at once, because binding its name again
        // would fail against this process's own socket.
        if (held_.contains(port)) return true;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Abstract: the name starts with a zero byte and is no file.
        const std::string name = "vorlenta-card-port-" + std::to_string(port);
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        // The length covers the leading zero byte and the name, with no terminator. Abstract names
        // match by exact length, so every process must count it the same way.
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            ::close(fd);
            return false;
        }
        held_.emplace(port, fd);
        return true;
    }

  private:
    std::mutex mutex_;
    std::map<uint16_t, int> held_;
};

HeldLocks& Locks() {
    static HeldLocks locks;
    return locks;
}

}  // namespace

bool HoldCardPortLock(uint16_t port) {
    return Locks().Hold(port);
}

void ReleaseCardPortLocks() {
    Locks().Release();
}

std::string CardPortTaken(uint16_t port) {
    return "UDP端口" + std::to_string(port) + "已被其他程序占用,不能与控制卡通讯!";
}

}  // namespace cardlink
