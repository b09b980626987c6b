// The frame banks are touched only under FrameBankLock: the encoder fills its
// bank under the shared side, the bank switch takes the exclusive side. Each
// case holds the other side and checks that the call waits for it.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <shared_mutex>

#include "core/globals.h"
#include "encode/bit_planes.h"
#include "encode/globals.h"
#include "test_pictures.h"

namespace encode {
namespace {

using namespace std::chrono_literals;

// True when `call` did not finish while the lock side was held, and did once
// it was released. The wait only ever makes a missing lock pass unseen on a
// very slow machine; it never fails a call that takes the lock.
template <typename Held, typename Call>
bool WaitsFor(Held& held, Call call) {
    auto done = std::async(std::launch::async, call);
    const bool waited = done.wait_for(100ms) == std::future_status::timeout;
    held.unlock();
    done.get();
    return waited;
}

TEST(FrameBankLockTest, EncoderFillsItsBankOnlyWhileNoSwitchRuns) {
    PointPlanesAtBank(1);
    FrameBanks[1].fill(0xEE);
    const platform::Bitmap picture = testing::NoisePicture(64, 16, 3);
    std::unique_lock switching(core::FrameBankLock);
    EXPECT_TRUE(WaitsFor(switching, [&] {
        EncodeBitPlanes(picture, {"QM-D", "脱机+单色", "16扫", "直行"});
    }));
    EXPECT_NE(FrameBanks[1][kFrameHeaderRoom], 0xEE) << "the encoder wrote once the switch ended";
}

TEST(FrameBankLockTest, SwitchWaitsForTheBankBeingFilledOrSent) {
    PointPlanesAtBank(1);
    std::shared_lock sending(core::FrameBankLock);
    EXPECT_TRUE(WaitsFor(sending, [] { PointPlanesAtBank(0); }));
    EXPECT_EQ(RedPlane.data(), FrameBanks[0].data() + kFrameHeaderRoom);
    PointPlanesAtBank(1);
}

TEST(FrameBankLockTest, EncoderAndSenderShareTheLock) {
    PointPlanesAtBank(1);
    const platform::Bitmap picture = testing::NoisePicture(64, 16, 3);
    std::shared_lock sending(core::FrameBankLock);
    auto done = std::async(std::launch::async, [&] {
        EncodeBitPlanes(picture, {"QM-D", "脱机+单色", "16扫", "直行"});
    });
    const bool finished = done.wait_for(30s) == std::future_status::ready;
    sending.unlock();
    done.get();
    EXPECT_TRUE(finished) << "the encoder shut out a sender of the other bank";
}

}  // namespace
}  // namespace encode
