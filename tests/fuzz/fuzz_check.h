#pragma once
// A broken property stops the target at once, naming the line of the check,
// so libFuzzer keeps the input and the corpus replay fails.
#include <cstdio>
#include <cstdlib>

namespace fuzzcheck {

inline void Check(bool condition, int line = __builtin_LINE(),
                  const char* file = __builtin_FILE()) {
    if (condition) return;
    std::fprintf(stderr, "property broken: %s:%d\n", file, line);
    std::abort();
}

}  // namespace fuzzcheck
