#pragma once
// Moves the calling thread into a network namespace of its own (loopback
// only) for the object's life, and back afterwards. What asks for "every
// adapter" then sees a list that no other test changes by adding or removing
// interfaces. Needs root; without it the thread stays where it is, and no
// test adds interfaces there either.

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace testsupport {

class OwnNetworkNamespace {
  public:
    OwnNetworkNamespace() : original_(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)) {
        entered_ = original_ >= 0 && unshare(CLONE_NEWNET) == 0;
    }
    ~OwnNetworkNamespace() {
        if (entered_) setns(original_, CLONE_NEWNET);
        if (original_ >= 0) close(original_);
    }
    OwnNetworkNamespace(const OwnNetworkNamespace&) = delete;
    OwnNetworkNamespace& operator=(const OwnNetworkNamespace&) = delete;

    bool Entered() const { return entered_; }

  private:
    int original_;
    bool entered_ = false;
};

}  // namespace testsupport
