#include "link/globals.h"

namespace cardlink {

namespace {

std::mutex& LinkMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

ExchangeLock ExchangeLock::Acquire() {
    return ExchangeLock(std::unique_lock(LinkMutex()));
}

std::optional<ExchangeLock> ExchangeLock::TryAcquire() {
    std::unique_lock lock(LinkMutex(), std::try_to_lock);
    if (!lock.owns_lock()) return std::nullopt;
    return ExchangeLock(std::move(lock));
}

}  // namespace cardlink
