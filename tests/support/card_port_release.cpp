// Linked into the test programs whose cases talk to cards on loopback: each
// case's card port locks go with the case. The ports come from the system's
// free ones, so a port one case used is soon drawn again, by a later case or
// by another test program running beside this one; a lock still held for it
// would make that run find the port taken.
#include <gtest/gtest.h>

#include <memory>

#include "link/card_port_lock.h"

namespace {

class ReleaseAfterEachCase : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { cardlink::ReleaseCardPortLocks(); }
};

// GoogleTest takes the listener over before main runs the cases.
const bool kRegistered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(
        std::make_unique<ReleaseAfterEachCase>().release());
    return true;
}();

}  // namespace
