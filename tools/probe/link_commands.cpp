// probe link frame CODE [A B LENGTH]: the command frame as raw Ethernet sends
// it and as its UDP datagram, in hex.
// probe serial encode HEX / serial decode HEX: serial packages with the
// card's marks (AA, BB, CC, doubled).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "link/comm_package_framing.h"
#include "link/command_frame.h"

namespace probe {

namespace {

// Turns an even-length hex string into bytes two digits at a time and appends them to out. "0A1f"
// gives 0x0A, 0x1F. An odd length, or a pair strtol cannot read in full such as "0G", fails, and
// bytes from earlier pairs stay in out.
bool ParseHex(const std::string& text, std::vector<uint8_t>& out) {
    if (text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = text.substr(i, 2);
        const long value = std::strtol(pair.c_str(), &end, 16);
        // strtol must consume both characters; "G1" stops at the first one and is rejected here.
        if (end != pair.c_str() + 2) return false;
        out.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

// Reads a number in any form strtol's base 0 accepts ("0x1F", "037" and "31" are all 31). It is
// accepted only when the whole text is consumed and the value lies in 0..max. Empty text is
// refused explicitly because strtol then leaves end at the terminator.
bool ParseNumber(const std::string& text, long max, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 0);
    return !text.empty() && *end == '\0' && value >= 0 && value <= max;
}

}  // namespace

int LinkFrameCommand(const Args& args) {
    long code = 0;
    long words[3] = {0, 0, 0};
    // CODE is required and must fit a byte; at most three more words may follow.
    if (args.empty() || args.size() > 4 || !ParseNumber(args[0], 0xFF, code)) {
        std::fputs("usage: probe link frame CODE [A B LENGTH]\n", stderr);
        return 64;
    }
    // A, B and LENGTH land in words[0..2] and must fit 16 bits. Absent ones stay 0, and a bad one
    // ends with status 64 without the usage line.
    for (size_t i = 1; i < args.size(); ++i)
        if (!ParseNumber(args[i], 0xFFFF, words[i - 1])) return 64;
    // Only codes FindCommand knows are framed; any other ends with status 65.
    const cardlink::CommandInfo* info = cardlink::FindCommand(static_cast<uint8_t>(code));
    if (info == nullptr) {
        std::fprintf(stderr, "unknown command code %ld\n", code);
        return 65;
    }
    cardlink::CommandFrame frame;
    // Without LENGTH the frame carries the command's own length field.
    const std::optional<uint16_t> length =
        args.size() == 4 ? std::optional(static_cast<uint16_t>(words[2])) : std::nullopt;
    frame.SetCommand(info->code, static_cast<uint16_t>(words[0]), static_cast<uint16_t>(words[1]),
                     length);
    // The one frame is printed both ways, raw and udp bytes as upper-case hex, next to its frame
    // length.
    const cardlink::OutgoingFrame out = frame.ForCommand();
    std::printf("{\"command\": \"%s\", \"frame_length\": %zu, \"raw\": \"%s\", \"udp\": \"%s\"}\n",
                info->name, frame.FrameLength(), UpperHex(out.Raw()).c_str(),
                UpperHex(out.Udp()).c_str());
    return 0;
}

int SerialEncodeCommand(const Args& args) {
    std::vector<uint8_t> payload;
    if (args.size() != 1 || !ParseHex(args[0], payload)) {
        std::fputs("usage: probe serial encode HEX\n", stderr);
        return 64;
    }
    // The payload is wrapped with the card's serial marks. The decoder below uses the same marks
    // and the same 4096, so a wire printed by encode can be fed back to decode.
    const auto wire = cardlink::EncodePackage(payload, cardlink::kCardSerialMarks, 4096);
    std::printf("{\"wire\": \"%s\"}\n", UpperHex(wire).c_str());
    return 0;
}

int SerialDecodeCommand(const Args& args) {
    std::vector<uint8_t> wire;
    if (args.size() != 1 || !ParseHex(args[0], wire)) {
        std::fputs("usage: probe serial decode HEX\n", stderr);
        return 64;
    }
    cardlink::PackageDecoder decoder(cardlink::kCardSerialMarks, 4096);
    std::string packages;
    // Feed hands each complete package to the callback. They are joined into a JSON array of hex
    // strings, which is empty when the wire holds none.
    decoder.Feed(wire, [&](std::span<const uint8_t> p) {
        packages += (packages.empty() ? "\"" : ", \"") + UpperHex(p) + "\"";
    });
    std::printf("{\"packages\": [%s]}\n", packages.c_str());
    return 0;
}

}  // namespace probe
