#pragma once
// Each probe command is a function of its arguments (after the command words)
// that prints to stdout and returns the exit status.

#include <string>
#include <vector>

namespace probe {

using Args = std::vector<std::string>;
using CommandFunction = int (*)(const Args& args);

struct Command {
    const char* words;  // e.g. "project read"
    const char* usage;
    CommandFunction run;
};

// Table documents (tabledoc_commands.cpp).
int TabledocDump(const Args& args);
int TabledocRoundtrip(const Args& args);

}  // namespace probe
