/*
 * Feeds each frame a FakeLink sends into the card's Receive and delivers every answer back, from
 * the foreign MAC when flagged and lateReads reads later when late.
 */
#include "cardsim/fake_card.h"

namespace cardsim {

void AttachToFakeLink(CardSimulator& card, cardlink::FakeLink& fake) {
    fake.SetResponder([&card](std::span<const uint8_t> raw, cardlink::FakeLink& link) {
        const int lateReads = card.CurrentFaults().lateReads;
        for (Answer& answer : card.Receive(raw)) {
            const cardlink::MacAddress from = answer.foreign ? kForeignMac : card.Config().mac;
            link.Deliver(std::move(answer.frame), from, answer.late ? lateReads : 0);
        }
    });
}

}  // namespace cardsim
