#pragma once
// The numbers the ticks read from item texts: speed levels, stay times and
// play counts.

#include <cstdint>
#include <string>

namespace render {

// "一级".."十级" give 1..10; any other text 10.
int32_t SpeedStep(const std::string& level);

// A decimal integer as typed (optional sign, digits); throws
// std::runtime_error(core::NotAValidValue("abc")) for anything else.
int32_t StrToInt(const std::string& text);

// A stay time in 100 ms steps, limited to 0..65535.
uint16_t StayOf(const std::string& text);

// A play count; below 1 plays once.
int32_t PlayCountOf(const std::string& text);

}  // namespace render
