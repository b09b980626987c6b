#pragma once
// What the program says when memory runs out: the step that could not be done
// and why, never the bare name of the exception ("std::bad_alloc").

#include <exception>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kOutOfMemory = "内存不足";

// "<step>：内存不足".
std::string OutOfMemory(std::string_view step);

// The words for a failure caught as `failure`: an allocation failure as
// OutOfMemory(step), any other as its own text.
std::string FailureWords(const std::exception& failure, std::string_view step);

}  // namespace platform
