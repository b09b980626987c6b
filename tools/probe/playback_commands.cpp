// Probe commands over the player: one transition effect step by step, the
// mosaic order tables, and the preview of a screen on a simulated clock.
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "compile/screen_check.h"
#include "compile/simulated_schedule.h"
#include "core/document_limits.h"
#include "core/document_tree.h"
#include "core/file_io.h"
#include "core/globals.h"
#include "core/mosaic_orders.h"
#include "core/project_document.h"
#include "platform/app_dir.h"
#include "render/effect_lists.h"
#include "render/flat_page_renderers.h"
#include "render/globals.h"
#include "render/play_reset.h"
#include "render/player.h"
#include "render/transition_step.h"

namespace probe {

namespace {

// Renders an optional field as JSON: null when empty, a quoted string for std::string, true or
// false for bool, and std::to_string for numbers. if constexpr compiles each branch only for its
// own T.
template <class T>
std::string OrNull(const std::optional<T>& value) {
    if (!value) return "null";
    if constexpr (std::is_same_v<T, std::string>)
        return JsonString(*value);
    else if constexpr (std::is_same_v<T, bool>)
        return *value ? "true" : "false";
    else
        return std::to_string(*value);
}

// Options "--name value" and flags "--name"; the rest are positional.
struct Options {
    // Arguments that do not start with "--", kept in their order.
    std::vector<std::string> positional;
    // Options named in withValue with their values; a repeated option keeps its last value.
    std::map<std::string, std::string> values;
    // Every other "--" argument, whatever its name; unknown flags are not rejected here.
    std::set<std::string> flags;
};

// Walks args once. A name in withValue takes the next argument as its value, even one starting
// with "--". Such a name as the last argument fails the whole parse. {"--steps", "5", "fade",
// "out"} gives values {--steps: 5} and positional {fade, out}.
std::optional<Options> ParseOptions(const Args& args, const std::set<std::string>& withValue) {
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            options.positional.push_back(a);
        } else if (withValue.count(a) != 0) {
            if (i + 1 >= args.size()) return std::nullopt;
            options.values[a] = args[++i];
        } else {
            options.flags.insert(a);
        }
    }
    return options;
}

// Accepts only text std::stoi reads in full. "12" is 12, "12a" is refused through the used count,
// and "" or an out-of-range number throws and is refused.
std::optional<int> Number(const std::string& text) {
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used != text.size()) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

// Splits on commas and reads each part with Number. "3,5,3" gives {3, 5} and empty text gives an
// empty set. An empty or bad part, as in "3,,5", fails the whole set.
std::optional<std::set<int>> NumberSet(const std::string& text) {
    std::set<int> numbers;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        const auto n = Number(part);
        if (!n) return std::nullopt;
        numbers.insert(*n);
    }
    return numbers;
}

// Zero-pads to width without truncating: (7, 3) gives "007" and (1234, 3) gives "1234". File names
// therefore sort in step order up to that width.
std::string Padded(int value, int width) {
    std::string text = std::to_string(value);
    return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))),
                       '0') +
           text;
}

}  // namespace

// NAME and OUT_DIR are the two positionals. Each step's picture is written as
// OUT_DIR/step-NNN.png, and a final JSON line reports how many steps ran and whether the
// transition completed.
int EffectCommand(const Args& args) {
    const char* usage =
        "effect NAME --from A.png --to B.png --steps K [--step G] [--outline STYLE] OUT_DIR";
    const auto options = ParseOptions(args, {"--from", "--to", "--steps", "--step", "--outline"});
    if (!options || options->positional.size() != 2 || !options->values.count("--from") ||
        !options->values.count("--to") || !options->values.count("--steps"))
        return Usage(usage);
    const auto steps = Number(options->values.at("--steps"));
    // --step defaults to 10. The n-th call is passed n times this value along with the value
    // itself.
    const auto step = Number(options->values.count("--step") ? options->values.at("--step") : "10");
    if (!steps || !step) return Usage(usage);
    const QString fromPath = QString::fromStdString(options->values.at("--from"));
    const QString toPath = QString::fromStdString(options->values.at("--to"));
    const QImage from = core::ReadPictureOrNull(fromPath.toStdString());
    const QImage to = core::ReadPictureOrNull(toPath.toStdString());
    if (from.isNull()) return ErrorLine("cannot read picture " + fromPath.toStdString());
    if (to.isNull()) return ErrorLine("cannot read picture " + toPath.toStdString());
    // Both pictures must share one size and fit the picture limits before anything is drawn or any
    // folder is created.
    if (from.size() != to.size()) return ErrorLine("the pictures differ in size");
    if (from.width() > core::kMaxPictureWidth || from.height() > core::kMaxPictureHeight)
        return ErrorLine("the pictures are larger than 1800 x 512");
    const std::string outDir = options->positional[1];
    if (!QDir().mkpath(QString::fromStdString(outDir))) return ErrorLine("cannot create " + outDir);

    // The mosaic order tables are filled before the first step, as MosaicOrdersCommand and
    // PlayCommand also do before use.
    core::FillMosaicOrders();
    // A window as large as the pictures, with the outline style from --outline or the default
    // given here.
    core::Neir window;
    window.typet = "图文";
    window.Biank = options->values.count("--outline") ? options->values.at("--outline") : "无";
    window.BiankColor = "红";
    window.w = from.width();
    window.h = from.height();
    core::PictureStore pictures;
    // image is the window's picture inside the store. It starts as the from picture, each step
    // draws into it, and it is what gets written below.
    platform::Bitmap& image = pictures.Window(window).picture;
    image = platform::Bitmap(from);
    const platform::Bitmap page(to);
    // The target carries the full effect list, a random source drawn from EffectRandom, and the
    // store holding the window's picture.
    const render::TransitionTarget target{
        nullptr, render::FullEffectList,
        [] { return static_cast<uint32_t>(render::EffectRandom()()); }, &pictures};
    int calls = 0;
    bool complete = false;
    // Stops at the first step that reports completion, or after --steps calls. With --steps 5
    // --step 10 the calls get 0, 10, 20, 30, 40, and five files are written unless one completes
    // sooner.
    while (!complete && calls < *steps) {
        complete = render::TransitionStep(
                       {"图片", &page, &window, calls * *step, options->positional[0], *step},
                       target) != 0;
        // The completing step is still written, so the number of files always equals calls.
        const std::string file = outDir + "/step-" + Padded(calls, 3) + ".png";
        if (!core::WriteImageFile(file, image.Image(), "png", core::Sync::Flushed).ok())
            return ErrorLine("cannot write " + file);
        ++calls;
    }
    Line("{\"steps\": " + std::to_string(calls) +
         ", \"complete\": " + (complete ? "true" : "false") + "}");
    return 0;
}

// Takes no arguments and prints the three filled tables as nested JSON arrays.
int MosaicOrdersCommand(const Args& args) {
    if (!args.empty()) return Usage("mosaic-orders");
    core::FillMosaicOrders();
    // Generic over the row containers: rows {{1, 2}, {3}} become "[[1, 2], [3]]".
    const auto table = [](const auto& rows) {
        std::string text = "[";
        for (size_t r = 0; r < rows.size(); ++r) {
            text += r ? ", [" : "[";
            for (size_t i = 0; i < rows[r].size(); ++i)
                text += (i ? ", " : "") + std::to_string(rows[r][i]);
            text += "]";
        }
        return text + "]";
    };
    Line("{\"small\": " + table(core::MosaicOrderSmall) + ", \"medium\": " +
         table(core::MosaicOrderMedium) + ", \"large\": " + table(core::MosaicOrderLarge) + "}");
    return 0;
}

namespace {

// One window's step as a JSON object. Unset optional fields print as null, while stay and done are
// always present.
std::string WindowJson(const render::WindowStep& w) {
    return "{\"kind\": " + JsonString(w.kind) + ", \"item\": " + OrNull(w.item) +
           ", \"page\": " + OrNull(w.page) + ", \"pages\": " + OrNull(w.pages) +
           ", \"effect\": " + OrNull(w.effect) + ", \"progress\": " + OrNull(w.progress) +
           ", \"complete\": " + OrNull(w.complete) + ", \"stay\": " + std::to_string(w.stay) +
           ", \"done\": " + (w.done ? "true" : "false") + "}";
}

}  // namespace

// Plays one screen of a project frame by frame on a simulated clock. It prints a JSON line per
// frame and per Timer5 tick, and with --out also saves each frame as frame-NNNNN.png.
int PlayCommand(const Args& args) {
    const char* usage =
        "play PROJECT [--screen S] --frames N [--at \"YYYY-MM-DD hh:mm:ss\"] [--stage] "
        "[--press K,...] [--restart K,...] [--fake-pages P] [--work DIR] [--out DIR]";
    const auto options = ParseOptions(args, {"--screen", "--frames", "--at", "--press", "--restart",
                                             "--fake-pages", "--work", "--out"});
    if (!options || options->positional.size() != 1 || !options->values.count("--frames"))
        return Usage(usage);
    const auto value = [&](const char* name, const char* fallback) {
        return options->values.count(name) ? options->values.at(name) : std::string(fallback);
    };
    // --frames was required by the check above, so the empty fallback is never used here.
    const auto frames = Number(value("--frames", ""));
    const auto screenIndex = Number(value("--screen", "0"));
    const auto presses = NumberSet(value("--press", ""));
    const auto restarts = NumberSet(value("--restart", ""));
    // -1 means no fake pages; zero or more switches them on with that page count.
    const auto fakePages = Number(value("--fake-pages", "-1"));
    if (!frames || !screenIndex || !presses || !restarts || !fakePages) return Usage(usage);
    compile::SimulatedClock clock;
    // --at must match the pattern exactly, and a time that fails to parse is a usage error.
    // Without --at the play starts at the current time.
    clock.start = options->values.count("--at")
                      ? QDateTime::fromString(QString::fromStdString(value("--at", "")),
                                              "yyyy-MM-dd hh:mm:ss")
                      : QDateTime::currentDateTime();
    if (!clock.start.isValid()) return Usage(usage);
    // The work folder is set before the project is read.
    if (options->values.count("--work"))
        platform::SetAppDirForTesting(std::filesystem::path(value("--work", "")));
    const std::string outDir = value("--out", "");
    if (!outDir.empty() && !QDir().mkpath(QString::fromStdString(outDir)))
        return ErrorLine("cannot create " + outDir);

    // The preview plays the program's own document, as the program does.
    core::ProjectDocument& tree = core::ProgramDocument();
    // The project is read into the shared program document, which the calls below reach through
    // CurrentScreen and CurrentScreenNode.
    if (const auto error = ReadAnyProject(options->positional[0], tree); !error.ok())
        return ErrorLine(error.failure().message);
    // The index must be in 0..ScreenCount-1; a negative --screen is also refused here.
    if (*screenIndex < 0 || static_cast<size_t>(*screenIndex) >= tree.ScreenCount())
        return ErrorLine("the project has no screen " + std::to_string(*screenIndex));

    core::FillMosaicOrders();
    render::InitPlaybackGlobals();
    // Selecting the screen and making it current must happen before CurrentScreen() is read below.
    tree.Select(&tree.Screen(static_cast<size_t>(*screenIndex)));
    core::ProgramDocument().SetCurrentScreenFromNode(tree.Selected());
    core::ProgramDocument().SetPlayProgramNode(nullptr);
    core::Scrn& screen = *core::CurrentScreen();
    // The frame bitmap is sized to the screen's w and h; it is what --out writes after each frame.
    platform::Bitmap& frame = tree.Pictures().Frame(screen);
    frame.SetSize(screen.w, screen.h);
    if (options->flags.count("--stage")) render::StageMode = 1;
    // The play takes the screen as the one check for a play takes it: what
    // the play cannot honour (the screen's fields, a stay that is no number,
    // a window that cannot be drawn) stops it before its first frame, in the
    // build's words. Fake pages stand for every item's pages and read no
    // file: only the numbers the windows play by are checked then.
    if (auto checked = compile::CheckScreen(
            *core::CurrentScreenNode(), compile::CheckFor::Play,
            *fakePages >= 0 ? compile::WindowCheck::NumbersOnly : compile::WindowCheck::Drawn);
        !checked.ok()) {
        // A refused screen prints a single stop line at frame 0 and fails with status 1, after
        // clearing the current screen.
        Line("{\"frame\": 0, \"stopped\": " + JsonString(checked.failure().message) + "}");
        core::ProgramDocument().SetCurrentScreenFromNode(nullptr);
        return 1;
    }

    // Without fake pages the blank renderers are used. With them, FlatPageRenderers built with
    // that page count takes their place.
    render::ContentRenderers blank;
    std::optional<render::FlatPageRenderers> flat;
    if (*fakePages >= 0) flat.emplace(*fakePages);
    render::ContentRenderers& renderers =
        flat ? static_cast<render::ContentRenderers&>(*flat) : blank;
    render::PlayerHooks hooks;
    // The global hook is looked up on every call, so one set after the player is built is still
    // used.
    hooks.encodeScreenFrame = [] {
        if (render::EncodeScreenFrameHook) render::EncodeScreenFrameHook();
    };
    render::Player player(renderers, clock, hooks,
                          [] { return static_cast<uint32_t>(render::EffectRandom()()); });

    // Frames are spaced tb_sd + 25 simulated milliseconds apart: with tb_sd 15, frame k falls at
    // 40 k ms.
    const qint64 interval = screen.tb_sd + 25;
    // Timer1, Timer4, Timer5: equal times fire in this order.
    compile::TimerSchedule timers(
        clock, {{1000,
                 [&player] {
                     // Timer1's entry always reports true, while Timer4's entry passes back
                     // Timer4Timer's own result.
                     player.Timer1Timer();
                     return true;
                 }},
                {100, [&player] { return player.Timer4Timer(); }},
                {1000, [&player, &clock] {
                     // Each Timer5 tick prints its elapsed simulated time and status as a line of
                     // its own, between the frame lines.
                     Line("{\"t\": " + std::to_string(clock.elapsedMs) +
                          ", \"status\": " + JsonString(player.Timer5Timer()) + "}");
                     return true;
                 }}});
    // The frame at which the current run began; frame times count from it.
    int firstFrame = 0;
    int status = 0;  // a frame that stops the play fails it, as a build that stops does
    for (int k = 0; k < *frames; ++k) {
        // Times start again from zero after a restart. With interval 40 and a restart at frame 9,
        // frame 10 is at t 0 and frame 11 at t 40.
        const qint64 t = (k - firstFrame) * interval;
        // Timers due up to t fire before the frame is shown, in the order listed above.
        timers.AdvanceTo(t);
        // A press at frame k clears StageHold before that frame is shown.
        if (presses->count(k)) render::StageHold = 0;  // Space
        render::FrameReport report;
        try {
            // An exception from show stops the play at that frame with a stop line and status 1;
            // the cleanup after the loop still runs.
            report = player.show();
        } catch (const std::exception& error) {
            Line("{\"frame\": " + std::to_string(k) + ", \"stopped\": " + JsonString(error.what()) +
                 "}");
            status = 1;
            break;
        }
        std::string windows;
        for (const render::WindowStep& w : report.windows)
            windows += (windows.empty() ? "" : ", ") + WindowJson(w);
        Line("{\"frame\": " + std::to_string(k) + ", \"t\": " + std::to_string(t) +
             ", \"program\": " + OrNull(report.program) + ", \"windows\": [" + windows + "]}");
        // The file name is built even without --out, but the frame is only written when --out was
        // given.
        if (const std::string file = outDir + "/frame-" + Padded(k, 5) + ".png";
            !outDir.empty() &&
            !core::WriteImageFile(file, frame.Image(), "png", core::Sync::Flushed).ok())
            return ErrorLine("cannot write " + file);
        // A restart takes effect after frame k is reported and saved. It resets the screen's play
        // state and the timers so that the next run begins at frame k + 1.
        if (restarts->count(k)) {  // 停止, then 预览
            render::ResetScreenPlayState(*core::CurrentScreenNode(), true);
            firstFrame = k + 1;
            timers.Restart();
        }
    }
    // Leaves the shared document with no current screen, play program or play window.
    core::ProgramDocument().SetCurrentScreenFromNode(nullptr);
    core::ProgramDocument().SetPlayProgramNode(nullptr);
    core::ProgramDocument().SetPlayWindowNode(nullptr);
    return status;
}

}  // namespace probe
