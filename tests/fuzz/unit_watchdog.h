#pragma once
// Every fuzz target bounds the CPU time one input may take: an input that
// takes longer is a failure like a broken property (the target aborts, so
// libFuzzer keeps the input and the corpus replay fails), whatever the
// target does with its time. libFuzzer's own -timeout misses such inputs in
// the targets that start threads (its alarm signal may land in any thread,
// and only the fuzzing thread's counts), so the bound is the target's own.
//
// The bound is VORLENTA_FUZZ_UNIT_SECONDS seconds of the process's CPU time
// from the start of an input (0 turns it off); without it, the build's
// default (VORLENTA_FUZZ_UNIT_SECONDS_DEFAULT). CPU time, not time on the
// clock: a machine busy with other work does not make an input slow.
//
// The build links every target with the watchdog around its
// LLVMFuzzerTestOneInput (the linker's --wrap), so no target calls it itself.

#include <string>

namespace fuzzwatch {

// What the message about a slow input names it by (the corpus replay gives
// the file's path; libFuzzer keeps the input itself as a crash file).
void SetInputName(std::string name);

}  // namespace fuzzwatch
