// Any bytes given to the offline data checker: a verdict, never a crash.
#include <cstddef>
#include <cstdint>
#include <span>

#include "encode/offline_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const encode::OfflineCheck check = encode::CheckOfflineData(std::span(data, size));
    if (!check.sound && check.reason.empty()) __builtin_trap();
    (void)encode::OfflineCheckJson(check);
    return 0;
}
