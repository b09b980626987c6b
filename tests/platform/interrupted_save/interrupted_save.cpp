// A save in a process of its own, stopped at the moment its temporary is
// made: `die` kills the process there (a save killed half-way), `hold` says
// "created" on stdout and waits for its input to close before it writes and
// commits (a save still running). Exit 0 once a held save is committed.
//
//   interrupted_save die|hold FILE BYTES
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files/atomic_file.h"

namespace {

void WaitForInputToClose() {
    char piece[64];
    while (::read(STDIN_FILENO, piece, sizeof piece) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "die") != 0 && std::strcmp(argv[1], "hold") != 0)) {
        std::fprintf(stderr, "usage: interrupted_save die|hold FILE BYTES\n");
        return 64;
    }
    const bool die = std::strcmp(argv[1], "die") == 0;
    platform::AtomicFileHooks hooks;
    hooks.created = [die](const std::string& temporary) {
        if (die) ::raise(SIGKILL);
        std::printf("created %s\n", temporary.c_str());
        std::fflush(stdout);
        WaitForInputToClose();
    };
    platform::SaveReport report =
        platform::WriteFileAtomically(argv[2], argv[3], platform::Durability::Synced, hooks);
    if (const std::string warning = report.warning.Take(); !warning.empty())
        std::fprintf(stderr, "%s\n", warning.c_str());
    if (!report.ok()) {
        std::fprintf(stderr, "%s\n", report.error.c_str());
        return 1;
    }
    return 0;
}
