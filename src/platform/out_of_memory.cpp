#include "platform/out_of_memory.h"

#include <new>

namespace platform {

std::string OutOfMemory(std::string_view step) {
    return std::string(step) + "：" + std::string(kOutOfMemory);
}

std::string FailureWords(const std::exception& failure, std::string_view step) {
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return OutOfMemory(step);
    return failure.what();
}

}  // namespace platform
