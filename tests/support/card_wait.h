#pragma once
// Over UDP nothing answers the frame link's swap: the simulated card's
// server thread takes it a moment later. Waits (events running) until the
// card counted `swaps` swaps, however busy the machine (up to the end of the
// test's waits); a failure says how many it counted.

#include <gtest/gtest.h>

#include <string>

#include "cardsim/card_simulator.h"
#include "event_loop_wait.h"

namespace testsupport {

inline ::testing::AssertionResult SwapsReach(const cardsim::CardSimulator& card, int swaps) {
    const ::testing::AssertionResult reached = WaitFor(
        "the card to count " + std::to_string(swaps) + " swaps",
        [&] { return card.Swaps() >= swaps; },
        [&] { return std::to_string(card.Swaps()) + " swaps"; });
    if (!reached || card.Swaps() == swaps) return reached;
    return ::testing::AssertionFailure()
           << "the card counted " << card.Swaps() << " swaps, not " << swaps;
}

}  // namespace testsupport
