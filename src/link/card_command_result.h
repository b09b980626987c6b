#pragma once
// How a card command of the window ended: what the user is shown at the end
// and the card's reply text to the command itself.

#include <string>

namespace cardlink {

struct CardCommandResult {
    bool ok = false;      // the card gave the answer the command waits for
    std::string message;  // shown at the end; empty for none
    std::string reply;    // the card's reply text to the command; empty when none came
};

}  // namespace cardlink
