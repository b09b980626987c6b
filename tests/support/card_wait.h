#pragma once
// Over UDP nothing answers the frame link's swap: the simulated card's
// server thread takes it a moment later. Waits (events running) until the
// card counted `swaps` swaps, at most two seconds.

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "cardsim/card_simulator.h"

namespace testsupport {

inline bool SwapsReach(const cardsim::CardSimulator& card, int swaps) {
    for (int i = 0; i < 400 && card.Swaps() < swaps; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return card.Swaps() == swaps;
}

}  // namespace testsupport
