// Probe commands over the card data: bit planes of a picture, and the card
// settings block of a screen.
#include <QImage>
#include <QString>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "core/file_io.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "encode/card_settings.h"
#include "encode/plane_encoder.h"
#include "encode/screen_format.h"

namespace probe {
namespace {

// An absent value prints as JSON null and a present one goes through JsonBytes, so the decode
// output keeps every key whether or not the block holds that field.
std::string JsonOptional(const std::optional<std::string>& text) {
    return text ? JsonBytes(*text) : "null";
}

// "--name value" pairs and the one plain argument, in any order.
struct PlanesArgs {
    // Each field holds raw text and stays empty until its option is given; an empty picture means
    // no plain argument has been seen yet.
    std::string model, mode, scan, fold, picture;
};

// An option takes the next word as its value, and repeating an option overwrites the earlier
// value. No option is required here: an option never given stays empty and reaches ScreenFormat as
// an empty string.
std::optional<PlanesArgs> ParsePlanesArgs(const Args& args) {
    PlanesArgs out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // slot names the field the next word goes into; nullptr means `a` is taken as the plain
        // argument, and this includes any unrecognised "--word".
        std::string* slot = a == "--model"  ? &out.model
                            : a == "--mode" ? &out.mode
                            : a == "--scan" ? &out.scan
                            : a == "--fold" ? &out.fold
                                            : nullptr;
        if (slot != nullptr) {
            // An option that is the last word has no value, so the whole command line is rejected
            // instead of leaving the field empty.
            if (i + 1 >= args.size()) return std::nullopt;
            *slot = args[++i];
        } else if (out.picture.empty()) {
            // The plain argument may come anywhere, so "IN.bmp --model M" parses the same as
            // "--model M IN.bmp".
            out.picture = a;
        } else {
            // A second plain word has nowhere to go.
            return std::nullopt;
        }
    }
    if (out.picture.empty()) return std::nullopt;
    return out;
}

}  // namespace

// planes --model M --mode MS --scan S --fold F IN.bmp
int PlanesCommand(const Args& args) {
    const auto a = ParsePlanesArgs(args);
    if (!a) {
        std::fputs("usage: probe planes --model M --mode MS --scan S --fold F IN.bmp\n", stderr);
        // 64 marks a usage error, kept apart from the read failure (1) and the format failure (2)
        // below.
        return 64;
    }
    const QImage image = core::ReadPictureOrNull(a->picture);
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read picture %s\n", a->picture.c_str());
        return 1;
    }
    const platform::Bitmap picture(image);
    // The picture's own width and height go into the check with the four option texts. A rejected
    // combination prints its reason on stdout and exits with 2.
    const encode::ScreenFormatCheck check = encode::ScreenFormat(
        {a->model, a->mode, a->scan, a->fold, picture.Width(), picture.Height()});
    if (!check.ok) {
        std::printf("%s\n", check.reason.c_str());
        return 2;
    }
    // The layout is read only after ok is true, which is when the check supplies it.
    const encode::PlaneLayout& layout = *check.layout;
    const auto size = static_cast<size_t>(check.planeSize);
    // Both planes are sized by the check and zero-filled, so any byte EncodePlanes leaves
    // untouched prints as 00.
    std::vector<uint8_t> red(size, 0), green(size, 0);
    encode::EncodePlanes(picture, layout, red, green);
    // The green plane is shown whenever the layout writes one: the QM-A+
    // paired layouts write it in single colour too.
    std::printf("{\"band_height\": %d, \"red\": \"%s\", \"green\": \"%s\"}\n", check.bandHeight,
                Hex(red).c_str(), layout.writeGreen ? Hex(green).c_str() : "");
    return 0;
}

// settings-block encode PROJECT N
int SettingsBlockEncodeCommand(const Args& args) {
    if (args.size() != 2) {
        std::fputs("usage: probe settings-block encode PROJECT N\n", stderr);
        return 64;
    }
    // std::from_chars takes decimal digits only. A leading '-', '+' or space fails with an error,
    // and trailing text such as "3x" is caught by the end test below.
    size_t index = 0;
    const auto [end, error] =
        std::from_chars(args[1].data(), args[1].data() + args[1].size(), index);
    if (error != std::errc() || end != args[1].data() + args[1].size()) {
        std::fprintf(stderr, "not a screen number: %s\n", args[1].c_str());
        return 64;
    }
    // The screen comes from a project file of either form, read as
    // `project read` reads it; a bad file is a message, not an abort.
    core::ProjectDocument tree;
    // ReadAnyProject fills `tree` in place; its failure message goes to stderr and the exit code
    // is 1.
    if (const auto failure = ReadAnyProject(args[0], tree); !failure.ok()) {
        std::fprintf(stderr, "%s\n", failure.failure().message.c_str());
        return 1;
    }
    // The index is checked against ScreenCount before Screen(index) is called.
    if (index >= tree.Tree().ScreenCount()) {
        std::fprintf(stderr, "the project %s has no screen %zu\n", args[0].c_str(), index);
        return 1;
    }
    const core::Scrn& screen = *tree.Tree().Screen(index).Screen();
    // The settings block is encoded with the offline data file size that belongs to this screen
    // number.
    const auto result =
        encode::EncodeCardSettings(screen, encode::OfflineDataFileSize(static_cast<int>(index)));
    if (!result.ok()) {
        std::fprintf(stderr, "%s\n", result.failure().message.c_str());
        return 1;
    }
    std::printf("{\"hex\": \"%s\"}\n", Hex(result.value()).c_str());
    return 0;
}

// settings-block decode FILE
int SettingsBlockDecodeCommand(const Args& args) {
    if (args.size() != 1) {
        std::fputs("usage: probe settings-block decode FILE\n", stderr);
        return 64;
    }
    // A missing file and a file shorter than the block both leave the stream failed, so the check
    // after read covers both. Bytes past the block size are never read.
    std::ifstream in(args[0], std::ios::binary);
    // The block is zero-initialised before the read.
    encode::CardSettingsBlock block{};
    in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    if (!in) {
        std::fprintf(stderr, "cannot read %zu bytes from %s\n", block.size(), args[0].c_str());
        return 1;
    }
    const encode::CardSettings s = encode::DecodeCardSettings(block);
    std::string json = "{";
    // The ", " separator is added only once json holds more than the opening "{", so the first
    // field gets none.
    const auto field = [&](const char* name, const std::string& value) {
        if (json.size() > 1) json += ", ";
        json += JsonBytes(name) + ": " + value;
    };
    field("Name", JsonBytes(s.Name));
    field("Type", JsonOptional(s.Type));
    field("w", std::to_string(s.w));
    field("h", std::to_string(s.h));
    field("MS", JsonBytes(s.MS));
    field("RG", JsonBytes(s.RG));
    field("JX", JsonBytes(s.JX));
    field("DPL", JsonBytes(s.DPL));
    field("SN", JsonBytes(s.SN));
    field("SC", JsonBytes(s.SC));
    field("SJ", JsonBytes(s.SJ));
    field("IP", JsonBytes(s.IP));
    field("SM", JsonOptional(s.SM));
    field("ZL", JsonOptional(s.ZL));
    field("tj_sd", std::to_string(s.tj_sd));
    field("sd_size", JsonBytes(s.sd_size));
    field("sx_sd", std::to_string(s.sx_sd));
    field("LD_SD", std::to_string(s.LD_SD));
    field("LD_SD_Z", std::to_string(s.LD_SD_Z));
    // Brightness periods are named in groups of three: i = 4 gives group 4/3+1 = 2 and letter
    // "KJZ"[4%3] = 'J', so the name is "LD_2_J".
    for (size_t i = 0; i < s.brightnessPeriods.size(); ++i) {
        const std::string name =
            "LD_" + std::to_string(i / 3 + 1) + "_" + std::string(1, "KJZ"[i % 3]);
        field(name.c_str(), std::to_string(s.brightnessPeriods[i]));
    }
    field("kg_en", std::to_string(s.kg_en));
    // Power hours are named in pairs: i = 3 gives 3/2+1 = 2 and letter "kg"[3%2] = 'g', so the
    // name is "kg_2_g".
    for (size_t i = 0; i < s.powerHours.size(); ++i) {
        const std::string name =
            "kg_" + std::to_string(i / 2 + 1) + "_" + std::string(1, "kg"[i % 2]);
        field(name.c_str(), std::to_string(s.powerHours[i]));
    }
    std::printf("%s}\n", json.c_str());
    return 0;
}

}  // namespace probe
