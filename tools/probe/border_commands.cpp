// Probe commands over the flowing border: a preset loaded as its thumbnail or
// picker entry loads it, and a text stamped into a pattern.
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "border/catalogue.h"
#include "border/stamp.h"
#include "commands.h"
#include "core/screen_records.h"

namespace probe {
namespace {

// The whole text must be a number. For example, "12x", "" and "+3" all give nullopt, as does a
// value too large for int.
std::optional<int> Integer(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Every cell of rim_data is written, whatever rim_w and rim_h say.
std::string Cells(const core::Prgrm& program) {
    std::string out = "[";
    for (size_t i = 0; i < program.rim_data.size(); ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(program.rim_data[i]);
    }
    return out + "]";
}

// The fields are returned without braces so each caller can embed them in its own object.
std::string PatternJson(const core::Prgrm& program) {
    return "\"rim_w\": " + std::to_string(program.rim_w) +
           ", \"rim_h\": " + std::to_string(program.rim_h) + ", \"rim_data\": " + Cells(program);
}

// A program whose 192 cells hold `fill`.
core::Prgrm FilledProgram(int fill, int w, int h) {
    core::Prgrm program = core::NewProgram();
    // fill overwrites every cell NewProgram set. w and h are narrowed to uint8_t, so callers check
    // their range first.
    program.rim_data.fill(static_cast<uint8_t>(fill));
    program.rim_w = static_cast<uint8_t>(w);
    program.rim_h = static_cast<uint8_t>(h);
    return program;
}

bool IsCellValue(const std::optional<int>& v) {
    return v && *v >= 0 && *v <= 255;
}

}  // namespace

// Options may appear anywhere. The first other argument names the sender, and a second one is
// rejected as bad arguments. --fill defaults to 0 when it is not given.
int BorderPresetCommand(const Args& args) {
    std::string work, sender;
    std::optional<int> fill = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--work" && i + 1 < args.size()) {
            work = args[++i];
        } else if (args[i] == "--fill" && i + 1 < args.size()) {
            fill = Integer(args[++i]);
        } else if (sender.empty()) {
            sender = args[i];
        } else {
            return kBadArguments;
        }
    }
    if (work.empty() || sender.empty() || !IsCellValue(fill)) return kBadArguments;
    // A picker entry comes as NAME:INDEX.
    std::string name = sender;
    int entry = -1;
    if (const size_t colon = sender.find(':'); colon != std::string::npos) {
        name = sender.substr(0, colon);
        // Only the first colon splits the text. For example, "name:" and "name:b:3" both fail here
        // with status 2, before any lookup.
        const auto index = Integer(sender.substr(colon + 1));
        if (!index) {
            std::puts("{\"error\": \"no such thumbnail or entry\"}");
            return 2;
        }
        entry = *index;
    }
    // entry stays -1 when the sender has no colon.
    const auto preset = border::PresetOfSender(name, entry);
    if (!preset) {
        std::puts("{\"error\": \"no such thumbnail or entry\"}");
        return 2;
    }
    // The pattern is 24 x 8 and filled before loading. Any outcome other than Failed prints the
    // pattern, with "loaded" true only for Loaded.
    core::Prgrm program = FilledProgram(*fill, 24, 8);
    const border::PresetLoadResult result = border::LoadPreset(program, work, *preset);
    if (result.outcome == border::PresetLoad::Failed) {
        // The message goes through JsonBytes so that any bytes it holds reach the output
        // unchanged.
        std::printf("{\"error\": %s}\n", JsonBytes(result.message).c_str());
        return 1;
    }
    std::printf("{\"folder\": %s, \"number\": %d, \"loaded\": %s, %s}\n",
                JsonBytes(preset->Folder()).c_str(), preset->number,
                result.outcome == border::PresetLoad::Loaded ? "true" : "false",
                PatternJson(program).c_str());
    return 0;
}

int BorderStampCommand(const Args& args) {
    border::StampRequest request;
    std::optional<int> w, h, fill = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // --size is tested before hasValue because it takes two values. For example, "--size 3" at
        // the end fails the two-value test, has a value, matches no other option and is rejected.
        if (a == "--size" && i + 2 < args.size()) {
            w = Integer(args[i + 1]);
            h = Integer(args[i + 2]);
            i += 2;
        } else if (!hasValue) {
            return kBadArguments;
        } else if (a == "--fill") {
            fill = Integer(args[++i]);
        } else if (a == "--text") {
            request.text = args[++i];
        } else if (a == "--font") {
            request.face = args[++i];
        } else if (a == "--colour") {
            request.colour = args[++i];
        } else if (a == "--height" || a == "--x" || a == "--y") {
            const auto v = Integer(args[++i]);
            if (!v) return kBadArguments;
            (a == "--height" ? request.height : a == "--x" ? request.x : request.y) = *v;
        } else {
            return kBadArguments;
        }
    }
    // --size is required, while fill defaults to 0.
    if (!w || !h || !IsCellValue(fill)) return kBadArguments;
    // Both 0 and the full 24 x 8 are accepted. Going over the limit returns 2 with a message, not
    // kBadArguments.
    if (*w < 0 || *h < 0 || *w > core::kRimColumns || *h > core::kRimRows) {
        std::puts("{\"error\": \"the pattern is at most 24 x 8\"}");
        return 2;
    }
    core::Prgrm program = FilledProgram(*fill, *w, *h);
    // StampText writes into the program's cells, and only the resulting pattern is printed.
    border::StampText(program, request);
    std::printf("{%s}\n", PatternJson(program).c_str());
    return 0;
}

}  // namespace probe
