/*
 * Spells a single-line or static text window's drawing inputs as one length-prefixed string: the
 * window's size followed by every field that kind's renderer reads, including the three style
 * flags as digits. Equal strings therefore mean equal pictures. A window whose record is of
 * another kind gives the empty string.
 */
#include "render/drawn_source.h"

#include <initializer_list>
#include <string_view>

#include "core/content_records.h"

namespace render {
namespace {

// Each part with its length in front, so no two lists of parts spell the same.
std::string Joined(std::initializer_list<std::string_view> parts) {
    // Twelve extra characters per part leave room for the decimal length and the colon. This is
    // only a capacity hint, so a longer prefix just grows the string.
    size_t size = 0;
    for (const std::string_view part : parts) size += part.size() + 12;
    std::string joined;
    joined.reserve(size);
    // Each part is written as its length, a colon and the part itself. For example, "ab" then ""
    // gives "2:ab0:", and no other list of parts spells that, because each length marks where its
    // part ends.
    for (const std::string_view part : parts) {
        joined += std::to_string(part.size());
        joined += ':';
        joined += part;
    }
    return joined;
}

// Any non-zero flag reads as '1'. For example, b 2, i 0, u 1 gives "101".
std::string Flags(uint8_t b, uint8_t i, uint8_t u) {
    return {static_cast<char>('0' + (b != 0)), static_cast<char>('0' + (i != 0)),
            static_cast<char>('0' + (u != 0))};
}

std::string SizeOf(const core::Neir& window) {
    return std::to_string(window.w) + "x" + std::to_string(window.h);
}

}  // namespace

std::string SingleLineSource(const core::Neir& window) {
    const core::DHWenb* text = window.Content<core::DHWenb>();
    if (text == nullptr) return {};
    return Joined({SizeOf(window), text->zit, text->dax, Flags(text->b, text->i, text->u),
                   text->yans, text->bj, text->tj, text->offset, text->stream});
}

std::string StaticTextSource(const core::Neir& window) {
    const core::JZWenb* text = window.Content<core::JZWenb>();
    if (text == nullptr) return {};
    return Joined({SizeOf(window), text->zit, text->dax, Flags(text->b, text->i, text->u),
                   text->yans, text->bj, text->hangj, text->zij, text->duiq, text->stream});
}

}  // namespace render
