// A target whose property breaks on purpose, so the tests can check that the
// corpus replay stops on a broken property: an input starting "trap" breaks it
// as the real targets report it, one starting "answer" gets the answer 1. An
// input starting "slow" takes three seconds of CPU time and then passes, so
// that the bound on an input's time (unit_watchdog.h) can be seen to stop it.
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

double CpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void TakeCpuSeconds(double seconds) {
    const double end = CpuSeconds() + seconds;
    volatile uint64_t turns = 0;
    while (CpuSeconds() < end) turns = turns + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.starts_with("trap")) __builtin_trap();
    if (bytes.starts_with("answer")) return 1;
    if (bytes.starts_with("slow")) TakeCpuSeconds(3);
    return bytes.starts_with("skip") ? -1 : 0;
}
