// Probe commands over the program compiler and the frame encoder: a screen's
// whole offline data file as the U盘 command builds it, and one picture as
// the frame encoder encodes it.
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commands.h"
#include "compile/frame_encoder.h"
#include "compile/globals.h"
#include "compile/standard_hooks.h"
#include "compile/whole_build.h"
#include "core/document_tree.h"
#include "core/file_io.h"
#include "core/globals.h"
#include "core/picture_bitmap.h"
#include "core/project_document.h"
#include "encode/globals.h"
#include "platform/app_dir.h"
#include "platform/bitmap.h"

namespace probe {
namespace {

// The keys below are printed in the order the checks read.
// "--name value" options among positional arguments.
struct Parsed {
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;
    bool valid = true;
};

Parsed Parse(const Args& args, const std::vector<std::string>& names) {
    Parsed out;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool named = std::find(names.begin(), names.end(), args[i]) != names.end();
        if (!named) {
            out.positional.push_back(args[i]);
        } else if (i + 1 < args.size()) {
            out.values[args[i]] = args[i + 1];
            ++i;
        } else {
            out.valid = false;
        }
    }
    return out;
}

std::optional<int> WholeNumber(const std::string& text) {
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size()) return value;
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace

// compile PROJECT OUT.bin [--screen S] [--at "YYYY-MM-DD hh:mm:ss"] [--work DIR]
int CompileCommand(const Args& args) {
    const Parsed parsed = Parse(args, {"--screen", "--at", "--work"});
    if (!parsed.valid || parsed.positional.size() != 2) {
        std::fputs("usage: probe compile PROJECT OUT.bin [--screen S] [--at TIME] [--work DIR]\n",
                   stderr);
        return 64;
    }
    const std::filesystem::path out = parsed.positional[1];
    QTemporaryDir temp;
    const auto work = parsed.values.count("--work") ? parsed.values.at("--work") : std::string();
    platform::SetAppDirForTesting(work.empty() ? temp.path().toStdString() : work);
    QDateTime at = QDateTime::currentDateTime();
    if (parsed.values.count("--at")) {
        at = QDateTime::fromString(QString::fromStdString(parsed.values.at("--at")),
                                   "yyyy-MM-dd hh:mm:ss");
        if (!at.isValid()) return ErrorLine("时间格式不对：" + parsed.values.at("--at"), 64);
    }
    const auto screenIndex =
        WholeNumber(parsed.values.count("--screen") ? parsed.values.at("--screen") : "0");

    // A refusal leaves an earlier file at OUT as it was: the file is written
    // only by the build, through the one writer, and only once it is done.
    core::ProjectDocument& tree = core::ProgramDocument();
    if (const auto error = ReadAnyProject(parsed.positional[0], tree); !error.ok())
        return ErrorLine(error.failure().message, 1);
    if (!screenIndex || *screenIndex < 0 || static_cast<size_t>(*screenIndex) >= tree.ScreenCount())
        return ErrorLine("没有这个显示屏", 1);
    core::DocumentNode& screenNode = tree.Screen(static_cast<size_t>(*screenIndex));
    core::ProgramDocument().SetCurrentScreenFromNode(&screenNode);

    // The JSON answer keeps its keys; a text cut at the page limit is said
    // beside it, once, as the preview says it.
    std::set<std::string> notes;
    compile::BuildOptions options;
    options.hooks = compile::StandardContentHooks([at] { return at; },
                                                  [&notes](const std::string& cut) {
                                                      if (notes.insert(cut).second)
                                                          std::fprintf(stderr, "%s\n", cut.c_str());
                                                  });
    options.gifFolder = platform::DataDir() / "gif";
    const auto result = compile::CheckAndBuildOfflineFile(
        screenNode, [&out] { return compile::FileTarget(out); }, std::move(options),
        compile::StandardPlayScreenOnce(at));
    if (!result.warning.empty()) std::fprintf(stderr, "%s\n", result.warning.c_str());
    if (result.state != compile::OfflineBuild::State::Done) {
        return ErrorLine(
            result.error.empty() ? std::string(compile::kStoppedMessage) : result.error, 1);
    }
    std::printf("{\"sectors\": %u, \"programs\": %d, \"frames\": %d, \"mode\": %s}\n",
                result.sectors, result.programs, result.frames,
                JsonString(screenNode.Screen()->MS).c_str());
    return 0;
}

// frame --model M --mode MS --scan S --fold F IN.bmp
int FrameCommand(const Args& args) {
    const Parsed parsed = Parse(args, {"--model", "--mode", "--scan", "--fold"});
    if (!parsed.valid || parsed.positional.size() != 1) {
        std::fputs("usage: probe frame --model M --mode MS --scan S --fold F IN.bmp\n", stderr);
        return 64;
    }
    const auto value = [&](const char* name) {
        return parsed.values.count(name) ? parsed.values.at(name) : std::string();
    };
    const auto read = core::ReadPictureBitmap(parsed.positional[0]);
    if (!read.ok()) return ErrorLine(read.failure().message, 2);
    const platform::Bitmap& picture = read.value();
    const std::string model = value("--model"), mode = value("--mode"), scan = value("--scan"),
                      fold = value("--fold");
    const encode::ScreenShape shape{model, mode, scan, fold, picture.Width(), picture.Height()};
    std::vector<uint8_t> red(encode::kFramePayloadSize, 0);
    std::vector<uint8_t> green(encode::kFramePayloadSize - encode::kGreenPlaneOffset, 0);
    const auto encoding = compile::EncodeFramePlanes(picture, shape, red, green);
    if (!encoding.encoded) {
        std::fprintf(stderr, "%s\n", encoding.reason.c_str());
        return ErrorLine(encoding.reason, 2);
    }
    const auto size = static_cast<size_t>(encoding.planeSize);
    const auto block = compile::FrameBlockSize(picture.Width(), scan, fold);
    std::printf(
        "{\"band_height\": %d, \"frame_block_size\": %u, \"red\": \"%s\", \"green\": \"%s\"}\n",
        encoding.bandHeight, block.value_or(0), Hex(std::span(red).first(size)).c_str(),
        encoding.dual ? Hex(std::span(green).first(size)).c_str() : "");
    return 0;
}

}  // namespace probe
