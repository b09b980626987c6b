// The one failure shape: a result holds the value or the failure, never both,
// and asking it for the side it does not hold is caught, not undefined.
#include "core/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace {

core::Result<int> Half(int n) {
    if (n % 2 != 0) return core::Failure{"'" + std::to_string(n) + "' is odd"};
    return n / 2;
}

TEST(ResultTest, HoldsTheValueOrTheFailure) {
    const auto half = Half(8);
    ASSERT_TRUE(half.ok());
    EXPECT_EQ(half.value(), 4);
    EXPECT_THROW(static_cast<void>(half.failure()), std::bad_variant_access);

    const auto odd = Half(7);
    ASSERT_FALSE(odd.ok());
    EXPECT_EQ(odd.failure().message, "'7' is odd");
    EXPECT_THROW(static_cast<void>(odd.value()), std::bad_variant_access);
}

TEST(ResultTest, AValueThatOnlyMovesIsHandedOut) {
    core::Result<std::unique_ptr<int>> made = std::make_unique<int>(3);
    ASSERT_TRUE(made.ok());
    const std::unique_ptr<int> taken = std::move(made).value();
    EXPECT_EQ(*taken, 3);
}

TEST(ResultTest, AStringValueIsNeverTakenForAFailure) {
    const core::Result<std::string> named = std::string("42.biaog");
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(named.value(), "42.biaog");
}

TEST(ResultTest, OperationsWithoutAValueSucceedOrCarryTheMessage) {
    const core::Result<void> done = core::Done();
    EXPECT_TRUE(done.ok());
    EXPECT_THROW(static_cast<void>(done.failure()), std::bad_optional_access);

    const core::Result<void> failed = core::Failure{"文件结构不对!"};
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.failure().message, "文件结构不对!");

    // A failure passes through a caller of another value type unchanged.
    const core::Result<int> passed = failed.failure();
    ASSERT_FALSE(passed.ok());
    EXPECT_EQ(passed.failure().message, "文件结构不对!");
}

}  // namespace
