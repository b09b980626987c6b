#include <gtest/gtest.h>

#include <future>

#include "link/globals.h"

namespace cardlink {
namespace {

TEST(ExchangeLock, AWindowCommandIsRefusedWhileATransferHoldsTheLink) {
    std::promise<void> holding;
    std::promise<void> release;
    std::thread transfer([&] {
        const ExchangeLock lock = ExchangeLock::Acquire();
        holding.set_value();
        release.get_future().wait();
    });
    holding.get_future().wait();
    EXPECT_FALSE(ExchangeLock::TryAcquire().has_value());
    release.set_value();
    transfer.join();
    const auto command = ExchangeLock::TryAcquire();
    EXPECT_TRUE(command.has_value());
}

}  // namespace
}  // namespace cardlink
