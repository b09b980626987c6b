// Probe commands over offline data files.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "commands.h"
#include "encode/offline_check.h"

namespace probe {

// offline check FILE: the file's structure as JSON, exit 0 when sound; the
// reason (also in the JSON) on stderr and exit 1 when not.
int OfflineCheckCommand(const Args& args) {
    if (args.size() != 1) {
        std::fputs("usage: probe offline check FILE\n", stderr);
        return 64;
    }
    std::ifstream in(args[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", args[0].c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    const encode::OfflineCheck check = encode::CheckOfflineData(bytes);
    std::printf("%s\n", encode::OfflineCheckJson(check).c_str());
    if (check.sound) return 0;
    std::fprintf(stderr, "%s\n", check.reason.c_str());
    return 1;
}

}  // namespace probe
