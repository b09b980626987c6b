/*
 * Reads and rewrites the single `font` element of a cell's font text, and gives the same
 * properties from a FontRecord for cells without their own. Parse turns the first `<font`
 * element's attributes into name/value pairs with five XML entities undone. FontTextProperty looks
 * a name up in them, and WithFontTextProperty sets one, sorts by kOrder and writes a new element.
 * Nothing outside the attributes survives a rewrite.
 */
#include "tabledoc/font_text.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace tabledoc {

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Rank gives a name's index here, and 8 for any name not listed, so the stable sort puts unknown
// names after these in the order they were found.
constexpr std::array<std::string_view, 8> kOrder{"charset",   "fontname",  "italic", "orientation",
                                                 "strikeout", "underline", "weight", "fontsize"};

// The scan moves past a whole entity once it is replaced, so "&amp;lt;" gives "&lt;" and not "<";
// an '&' that starts no entity is copied as it is.
std::string Unescape(std::string_view text) {
    static const std::array<std::pair<std::string_view, char>, 5> kEntities{
        {{"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : kEntities)
                if (text.substr(i, entity.size()) == entity) {
                    out += c;
                    i += entity.size();
                    replaced = true;
                    break;
                }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

// Values are always written in double quotes, so an apostrophe needs no entity and passes through
// as it is.
std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '"':
                out += "&quot;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The attributes of the text's `font` element; empty for anything else.
Attributes Parse(std::string_view text) {
    Attributes attributes;
    // Only the first "<font" is read; the loop stops at the first attribute that is not a name,
    // '=' and a quoted value, keeping those read before it.
    const size_t open = text.find("<font");
    if (open == std::string_view::npos) return attributes;
    size_t i = open + 5;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i >= text.size() || text[i] == '/' || text[i] == '>') break;
        const size_t nameStart = i;
        while (i < text.size() && text[i] != '=' && !IsSpace(text[i]) && text[i] != '>') ++i;
        const std::string name(text.substr(nameStart, i - nameStart));
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i >= text.size() || text[i] != '=') break;
        ++i;
        while (i < text.size() && IsSpace(text[i])) ++i;
        if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) break;
        const char quote = text[i++];
        const size_t end = text.find(quote, i);
        if (end == std::string_view::npos) break;
        attributes.emplace_back(name, Unescape(text.substr(i, end - i)));
        i = end + 1;
    }
    return attributes;
}

size_t Rank(const std::string& name) {
    const auto it = std::find(kOrder.begin(), kOrder.end(), name);
    return static_cast<size_t>(it - kOrder.begin());
}

}  // namespace

std::optional<std::string> FontTextProperty(std::string_view fontText, std::string_view name) {
    // Of a name given twice, the first value wins.
    for (const auto& [key, value] : Parse(fontText))
        if (key == name) return value;
    return std::nullopt;
}

std::string FontRecordProperty(const FontRecord& font, std::string_view name) {
    const auto flag = [](uint8_t v) { return std::string(v != 0 ? "1" : "0"); };
    if (name == "fontname") return std::string(font.FaceName());
    if (name == "fontsize") {
        // The height's sign is dropped, and int64_t keeps the negation and the multiply from
        // overflowing. Adding 48, half of 96, rounds to the nearest point: -13 gives (936 + 48) /
        // 96 = 10.
        const int64_t pixels = font.lfHeight < 0 ? -int64_t{font.lfHeight} : font.lfHeight;
        return std::to_string((pixels * 72 + 48) / 96);
    }
    if (name == "weight") return font.lfWeight >= 700 ? "FW_BOLD" : "FW_NORMAL";
    if (name == "italic") return flag(font.lfItalic);
    if (name == "underline") return flag(font.lfUnderline);
    if (name == "strikeout") return flag(font.lfStrikeOut);
    // to_string of the uint8_t gives its number, not a character.
    if (name == "charset") return std::to_string(font.lfCharSet);
    if (name == "orientation") return std::to_string(font.lfOrientation);
    return {};
}

std::string WithFontTextProperty(std::string_view fontText, std::string_view name,
                                 std::string_view value) {
    Attributes attributes = Parse(fontText);
    const auto it = std::find_if(attributes.begin(), attributes.end(),
                                 [&](const auto& a) { return a.first == name; });
    // Only the first of duplicate names changes; a text with no readable element gets a new one
    // holding just this property.
    if (it != attributes.end())
        it->second = std::string(value);
    else
        attributes.emplace_back(std::string(name), std::string(value));
    std::stable_sort(attributes.begin(), attributes.end(),
                     [](const auto& a, const auto& b) { return Rank(a.first) < Rank(b.first); });
    std::string out = "<font";
    for (const auto& [key, v] : attributes) out += " " + key + "=\"" + Escape(v) + "\"";
    return out + "/>";
}

}  // namespace tabledoc
