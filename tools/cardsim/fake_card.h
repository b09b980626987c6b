#pragma once
// Puts a simulated card at the far end of an in-memory link.

#include "cardsim/card_simulator.h"
#include "link/fake_link.h"

namespace cardsim {

// Every frame the link sends reaches the card; its answers come back from its
// MAC (or the foreign MAC), late ones after the fault's number of reads.
void AttachToFakeLink(CardSimulator& card, cardlink::FakeLink& link);

}  // namespace cardsim
