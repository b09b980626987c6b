// Probe commands over project files: dump the records of a project file as
// JSON, and write a project as XML.
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "commands.h"
#include "compile/screen_check.h"
#include "core/project_document.h"
#include "core/project_json.h"
#include "core/project_open.h"
#include "core/project_xml_file.h"
#include "platform/app_dir.h"

namespace probe {

core::Result<void> ReadAnyProject(const std::string& path, core::ProjectDocument& document) {
    // A binary project's item files are extracted beside the probe.
    auto opened = core::OpenProjectFile(document, path, core::OpenMode::Replace);
    if (!opened.ok()) return opened.failure();
    return core::Done();
}

namespace {

constexpr const char* kReadUsage = "project read FILE [--for-play [--screen S] [--work DIR]]";

struct ReadOptions {
    std::string file;
    bool forPlay = false;
    std::optional<size_t> screen;  // none: every screen
    std::string work;
};

std::optional<ReadOptions> ParseReadOptions(const Args& args) {
    if (args.empty()) return std::nullopt;
    ReadOptions options;
    options.file = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--for-play") {
            options.forPlay = true;
        } else if ((args[i] == "--screen" || args[i] == "--work") && i + 1 < args.size()) {
            const std::string& value = args[++i];
            if (args[i - 1] == "--work") {
                options.work = value;
            } else if (!value.empty() && value.size() < 10 &&
                       value.find_first_not_of("0123456789") == std::string::npos) {
                options.screen = std::stoul(value);
            } else {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!options.forPlay && (options.screen || !options.work.empty())) return std::nullopt;
    return options;
}

// The check a play runs once the project is read, on the chosen screen or on
// each in turn: the first refusal, in the words the play and the build use.
core::Result<void> CheckForPlay(core::ProjectDocument& tree, std::optional<size_t> only) {
    if (only && *only >= tree.ScreenCount())
        return core::Failure{"the project has no screen " + std::to_string(*only)};
    for (size_t s = only.value_or(0); s < (only ? *only + 1 : tree.ScreenCount()); ++s) {
        core::DocumentNode& screen = tree.Screen(s);
        tree.SetCurrentScreenFromNode(&screen);
        auto checked = compile::CheckScreen(screen, compile::CheckFor::Play);
        tree.SetCurrentScreenFromNode(nullptr);
        if (!checked.ok()) return checked;
    }
    return core::Done();
}

}  // namespace

// project read FILE: every record of the project file, passwords masked.
// --for-play: only once the check a play runs after reading takes it.
int ProjectReadCommand(const Args& args) {
    const auto options = ParseReadOptions(args);
    if (!options) return Usage(kReadUsage);
    if (!options->work.empty()) platform::SetAppDirForTesting(std::filesystem::path(options->work));
    // A play reads into the program's document, as the program does.
    core::ProjectDocument local;
    core::ProjectDocument& tree = options->forPlay ? core::ProgramDocument() : local;
    if (const auto error = ReadAnyProject(options->file, tree); !error.ok())
        return PrintIndentedError(error.failure().message);
    if (options->forPlay)
        if (auto checked = CheckForPlay(tree, options->screen); !checked.ok())
            return PrintIndentedError(checked.failure().message);
    PrintIndented(QJsonObject{{"screens", core::ProjectToJson(tree.Tree())}});
    return 0;
}

// project write-xml IN OUT: reads a project of either form and writes it as
// XML. Text files of items are written into "rtf" beside the probe.
int ProjectWriteXmlCommand(const Args& args) {
    if (args.size() != 2) return Usage("project write-xml IN OUT");
    core::ProjectDocument tree;
    if (const auto error = ReadAnyProject(args[0], tree); !error.ok())
        return PrintIndentedError(error.failure().message);
    auto written = core::WriteProjectXmlFile(tree.Tree(), args[1]);
    if (!written.ok()) return PrintIndentedError(written.failure().message);
    PrintSaveWarning(written.value());
    PrintIndented(QJsonObject{{"written", QString::fromStdString(args[1])},
                              {"screens", static_cast<int>(tree.Tree().ScreenCount())}});
    return 0;
}

}  // namespace probe
