/*
 * Turns a caught exception into the words a message shows. An allocation failure becomes the
 * shared out-of-memory text, and a system error of the generic or system category becomes its
 * errno reason. RunOrSayWhy wraps a worker's job so that no exception leaves it.
 */
#include "platform/out_of_memory.h"

#include <new>
#include <system_error>

#include "platform/files/file_messages.h"

namespace platform {

std::string OutOfMemory(std::string_view step) {
    return std::string(step) + "：" + std::string(kOutOfMemory);
}

std::string FailureWords(const std::exception& failure, std::string_view step) {
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return OutOfMemory(step);
    return failure.what();
}

std::string FailureReason(const std::exception& failure) {
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return std::string(kOutOfMemory);
    // Only errno-style categories go to ErrnoReason; a system_error of any other category keeps
    // its own what() text.
    if (const auto* system = dynamic_cast<const std::system_error*>(&failure);
        system != nullptr && (system->code().category() == std::generic_category() ||
                              system->code().category() == std::system_category()))
        return ErrnoReason(system->code().value());
    return failure.what();
}

std::string CaughtFailureReason() {
    try {
        // Rethrows the exception being handled, so this must be called inside a catch block; with
        // none active, std::terminate runs.
        throw;
    } catch (const std::exception& failure) {
        return FailureReason(failure);
    } catch (...) {
        return "未知的错误";
    }
}

void RunOrSayWhy(const std::function<void()>& work,
                 const std::function<void(const std::string& why)>& fail) noexcept {
    try {
        work();
        return;
    } catch (...) {
        // Building the reason or running fail can throw again, bad_alloc included, so this call
        // gets its own try.
        try {
            fail(CaughtFailureReason());
            return;
        } catch (...) {
            // No memory left to say why: the shortest word of it is tried next.
        }
    }
    try {
        fail(std::string(kOutOfMemory));
    } catch (...) {
        // Nothing can be said: the work ends without taking the program with it.
    }
}

}  // namespace platform
