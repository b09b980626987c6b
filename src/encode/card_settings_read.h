#pragma once
// A card's settings, just read, stored into the screen it was read for as the
// screen pages store what they show: each value through the rule of the
// control that shows it, in the order the read runs those rules.

#include <string>
#include <vector>

#include "core/screen_records.h"
#include "encode/card_settings.h"

namespace encode {

// Stores the read into `screen`, storage size included. Values a rule
// refuses (a size of 0 or less) keep the screen's value; the rules' messages
// are returned, in order, for the caller to show.
std::vector<std::string> StoreReadSettings(const CardSettings& read, core::Scrn& screen);

}  // namespace encode
