#pragma once
// Checks of a core::Result for gtest: Succeeded() passes when the result is
// ok and otherwise prints the failure's message; FailureMessage() gives the
// message to compare (nullopt when the result is ok, so comparing it with a
// text fails on success too).

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/result.h"

namespace testsupport {

template <typename T>
::testing::AssertionResult Succeeded(const core::Result<T>& result) {
    if (result.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "failed: " << result.failure().message;
}

template <typename T>
std::optional<std::string> FailureMessage(const core::Result<T>& result) {
    if (result.ok()) return std::nullopt;
    return result.failure().message;
}

}  // namespace testsupport
