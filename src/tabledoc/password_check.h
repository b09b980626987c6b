#pragma once
// PasswordCheckText: what a document holds in place of its password, a text
// of decimal verifiers stored as 64 bytes in twelve slices.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tabledoc {

// The 16-bit password verifier of the Excel binary format ("method 1").
uint16_t PasswordVerifier(std::string_view bytes);

// The check text of a password given as bytes in the grid's code page.
std::string MakePasswordCheckText(std::string_view password);

using PasswordField = std::array<char, 64>;

// The 64-byte field of a document: the check text's first 64 characters and
// zero bytes; all zero for an empty password.
PasswordField MakePasswordField(std::string_view password);

// Offsets and lengths of the twelve slices in the field.
struct PasswordSlice {
    uint32_t offset;
    uint32_t length;
};
inline constexpr std::array<PasswordSlice, 12> kPasswordSlices{{{0, 4},
                                                                {4, 2},
                                                                {6, 6},
                                                                {12, 6},
                                                                {18, 8},
                                                                {26, 8},
                                                                {34, 10},
                                                                {44, 2},
                                                                {46, 8},
                                                                {54, 6},
                                                                {60, 2},
                                                                {62, 2}}};

// True when a field read from a document matches the password.
bool PasswordFieldMatches(const PasswordField& field, std::string_view password);

}  // namespace tabledoc
