#pragma once
// The names a transfer knows its card by. Each name is one lock and one
// record of unanswered sends (reply_record_keeper.h), so two transfers that
// share a name never run at once and count each other's late replies.
//
// A card is named by its MAC whenever the screen gives one, in one spelling
// whatever spelling of it the screen's text has (core::ParseMac): over raw Ethernet the
// MAC is how the card is reached, and a UDP screen that names its bound card
// is a second road to the same card. A UDP transfer also holds the card's
// address and port, so a screen that names no card still meets the one that
// does. A 群发 reaches every card: its one name stands against every other,
// and what it left on its way may land on any card, so a transfer to one
// card covers the 群发's record too, and a 群发 covers every card's.
// What stays apart is a card that one screen reaches by its address alone and
// another by its MAC alone: nothing the program has ties the two.

#include <memory>
#include <string>
#include <vector>

#include "link/reply_ledger.h"
#include "link/transfer_plan.h"

namespace cardlink {

// The name of a group send, which reaches every card.
inline constexpr char kEveryCard[] = "broadcast";

struct CardNames {
    // Each held for the transfer, its record made when missing. The first
    // names the card's ledger in the process and the messages.
    std::vector<std::string> held;
    // Held only when their record is there already: what earlier versions of
    // the program named the card (the MAC as the screen spells it), so that
    // a record such a version left is taken over and a transfer it runs is
    // waited for.
    std::vector<std::string> former;

    // The name of the card's ledger in the process and of the messages.
    const std::string& First() const { return held.front(); }
    // A 群发, which stands against every other transfer.
    bool ReachesEveryCard() const { return First() == kEveryCard; }

    // What a transfer does with one of the names.
    enum class Use {
        Kept,    // its record made when missing and kept true
        Former,  // its record taken over when there, never written
        // The record of a transfer of the other reach (a 群发's, for a
        // transfer to one card; each card's, for a 群发): its writes may
        // land on this transfer's card. Taken over when there, never written
        // nor removed: it is as true for every other card it names.
        Covered,
    };
    struct Name {
        std::string name;
        Use use;
    };
    // Each name once, in one order in every process (so that two transfers
    // never wait for each other's next name): the kept ones, then the former
    // ones that are not kept too.
    std::vector<Name> InLockOrder() const;
};

// The card a plan talks to on `kind`.
CardNames CardNamesOf(const TransferPlan& plan, TransferLink kind);

// Why a plan names no card it may send to on `kind`, in the same words on
// every link: a bound card that is no MAC, or none on raw Ethernet, where the
// MAC is how the card is reached. Empty when it names one (or is a 群发).
std::string UnnamedCardReason(const TransferPlan& plan, TransferLink kind);

// The ledger of unanswered sends of the card, one in the process whichever
// of its names a transfer knows it by: the ledger any of the names has, else
// a new one; every name then has it.
std::shared_ptr<ReplyLedger> CardLedger(const CardNames& card);

}  // namespace cardlink
