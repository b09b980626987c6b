// What a probe save that counts still has to say goes to stderr, so that the
// JSON a command prints stays what it was.
#include <cstdio>

#include "commands.h"

namespace probe {

void PrintSaveWarning(platform::SaveWarning& warning) {
    if (const std::string text = warning.Take(); !text.empty())
        std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace probe
