#pragma once
// What the program says when memory runs out: the step that could not be done
// and why, never the bare name of the exception ("std::bad_alloc").

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kOutOfMemory = "内存不足";

// "<step>：内存不足".
std::string OutOfMemory(std::string_view step);

// The words for a failure caught as `failure`: an allocation failure as
// OutOfMemory(step), any other as its own text.
std::string FailureWords(const std::exception& failure, std::string_view step);

// Why a step failed, for the words after its "：": "内存不足" for an
// allocation failure, the system's reason for a system error (a thread or a
// lock that could not be had), else the failure's own text.
std::string FailureReason(const std::exception& failure);

// The same for whatever was caught (in a catch block): "未知的错误" for what
// is no std::exception.
std::string CaughtFailureReason();

// The end of a worker thread's piece of work: runs `work`, and when it throws
// hands `fail` why (CaughtFailureReason); when saying that throws too (no
// memory left to say why), `fail` gets the shortest word, "内存不足".
// Nothing leaves it, so no thread takes the program with it.
void RunOrSayWhy(const std::function<void()>& work,
                 const std::function<void(const std::string& why)>& fail) noexcept;

}  // namespace platform
