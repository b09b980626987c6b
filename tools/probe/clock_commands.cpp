// probe clock: compiles the clock blocks of one date/time window, or of a
// whole screen, into a file of clock sectors.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "clock/compile_clock.h"
#include "commands.h"
#include "core/document_tree.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "encode/offline_file_sink.h"
#include "encode/screen_format.h"
#include "render/window_renderers.h"

namespace probe {

namespace {

constexpr const char* kUsage =
    "clock PROJECT OUT.bin [--screen S] [--window P W] [--at \"YYYY-MM-DD hh:mm:ss\"]";

struct ClockArgs {
    std::string project;
    std::string out;
    int screen = 0;
    std::optional<std::pair<int, int>> window;
    QDateTime at = QDateTime::currentDateTime();
};

// Accepts only a whole, non-negative decimal number: for "3x" std::stoi stops after one character,
// so used is 1 rather than 2 and the result is empty. A non-number or a value out of int range
// makes std::stoi throw, which is caught and also gives empty.
std::optional<int> Index(const std::string& text) {
    try {
        std::size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used != text.size() || value < 0) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

// Options may sit anywhere among the plain words. An option missing its value, such as a final
// "--window 1" where i + 2 is not below the size, drops to the "--" branch and fails, as any
// unknown option does. Exactly two plain words are required, the project first.
std::optional<ClockArgs> Parse(const Args& args) {
    ClockArgs out;
    std::vector<std::string> plain;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--screen" && hasValue) {
            const auto s = Index(args[++i]);
            if (!s) return std::nullopt;
            out.screen = *s;
        } else if (a == "--window" && i + 2 < args.size()) {
            const auto p = Index(args[i + 1]);
            const auto w = Index(args[i + 2]);
            if (!p || !w) return std::nullopt;
            out.window = {*p, *w};
            i += 2;
        } else if (a == "--at" && hasValue) {
            // The text must match the format exactly; anything else gives an invalid QDateTime and
            // the whole parse fails.
            out.at =
                QDateTime::fromString(QString::fromStdString(args[++i]), "yyyy-MM-dd hh:mm:ss");
            if (!out.at.isValid()) return std::nullopt;
        } else if (a.starts_with("--")) {
            return std::nullopt;
        } else {
            plain.push_back(a);
        }
    }
    if (plain.size() != 2) return std::nullopt;
    out.project = plain[0];
    out.out = plain[1];
    return out;
}

// Renders a date/time window as the program compiler does, at the given
// time: its picture, and its rectangles into the layout.
clocks::ClockWindowRenderer RendererAt(core::PictureStore& pictures, const std::string& screenMode,
                                       const QDateTime& at) {
    // The lambda captures the picture store by reference, so the store must outlive the renderer;
    // the mode string and the time are captured by value.
    return [&pictures, screenMode, at](core::Neir& window, core::ClockLayout& layout) {
        const render::CanvasFontMeasures measures;
        return render::RenderDateTimeWindow(window, pictures, screenMode, layout, at, measures);
    };
}

// The separator test works because out starts as "[": the first value sees size 1 and gets no
// comma, so {3, 5} gives "[3, 5]".
std::string Numbers(const auto& values) {
    std::string out = "[";
    for (auto v : values) out += (out.size() > 1 ? ", " : "") + std::to_string(v);
    return out + "]";
}

// Each rectangle is written as its own four-number list, for example [[0, 0, 16, 8], [16, 0, 16,
// 8]].
std::string Rects(const auto& rects) {
    std::string out = "[";
    for (const core::ClockRect& r : rects) {
        const std::array<int, 4> words{r.x, r.y, r.w, r.h};
        out += (out.size() > 1 ? ", " : "") + Numbers(words);
    }
    return out + "]";
}

// {"sectors": n, "block_sectors": [...], "flags": [...], "field_rects":
// [[x, y, w, h] x 7], "analog_rects": [[x, y, w, h] x 4]}
void PrintLayout(const core::ClockLayout& layout) {
    std::printf(
        "{\"sectors\": %d, \"block_sectors\": %s, \"flags\": %s, \"field_rects\": %s, "
        "\"analog_rects\": %s}\n",
        layout.sectorsTotal, Numbers(layout.blockSectors).c_str(),
        Numbers(layout.partFlags).c_str(), Rects(layout.fieldRects).c_str(),
        Rects(layout.analogRects).c_str());
}

// Checks the program index and then the window index against the child counts; Parse already
// rejected negative indices. Only a date/time window is compiled. The renderer fills the global
// CurrentClockLayout, which is copied into layout before compiling.
core::Result<void> CompileWindow(core::DocumentNode& screenNode, int p, int w,
                                 const clocks::ClockWindowRenderer& render,
                                 encode::SectorSink& sink, core::ClockLayout& layout) {
    if (p >= static_cast<int>(screenNode.ChildCount()))
        return core::Failure{"no program " + std::to_string(p)};
    core::DocumentNode& program = screenNode.Child(static_cast<std::size_t>(p));
    if (w >= static_cast<int>(program.ChildCount()))
        return core::Failure{"no window " + std::to_string(w)};
    core::Neir& window = *program.Child(static_cast<std::size_t>(w)).Window();
    if (window.Kind() != core::WindowKind::DateTime) return core::Failure{"not a date/time window"};
    // A render failure is returned unchanged and nothing is compiled.
    if (auto rendered = render(window, *core::CurrentClockLayout); !rendered.ok()) return rendered;
    layout = *core::CurrentClockLayout;
    return clocks::CompileClockWindow(*screenNode.Screen(), window, layout,
                                      screenNode.Tree().Pictures().Window(window).picture, sink);
}

}  // namespace

int ClockCommand(const Args& args) {
    const auto parsed = Parse(args);
    if (!parsed) {
        std::fprintf(stderr, "usage: probe %s\n", kUsage);
        return 64;
    }
    // The screen-wide compiler reads the program's current screen.
    core::ProjectDocument& tree = core::ProgramDocument();
    if (const auto error = ReadAnyProject(parsed->project, tree); !error.ok())
        return ErrorLine(error.failure().message);
    // The screen index is only checked against the upper bound here because Parse rejects negative
    // values.
    if (parsed->screen >= static_cast<int>(tree.ScreenCount()))
        return ErrorLine("no screen " + std::to_string(parsed->screen));
    core::DocumentNode& screenNode = tree.Screen(static_cast<std::size_t>(parsed->screen));
    const encode::ScreenFormatCheck check = encode::ScreenFormat(*screenNode.Screen());
    if (!check.ok) return ErrorLine(check.reason);

    tree.SetCurrentScreenFromNode(&screenNode);
    // Both branches render into this global layout, and CompileWindow dereferences it, so it must
    // exist before either branch runs.
    core::CurrentClockLayout = std::make_unique<core::ClockLayout>();
    const clocks::ClockWindowRenderer render =
        RendererAt(screenNode.Tree().Pictures(), screenNode.Screen()->MS, parsed->at);
    encode::FileSectorSink sink(parsed->out);
    core::ClockLayout layout;
    core::Result<void> compiled;
    // With --window only that one window is compiled. Otherwise every clock window of the screen
    // is compiled, and the filled global layout is copied out afterwards.
    if (parsed->window) {
        compiled = CompileWindow(screenNode, parsed->window->first, parsed->window->second, render,
                                 sink, layout);
    } else {
        compiled = clocks::CompileScreenClockWindows(*screenNode.Screen(), screenNode,
                                                     *core::CurrentClockLayout, sink, render);
        layout = *core::CurrentClockLayout;
    }
    // The sink is committed only after a successful compile, and a failed commit becomes the
    // failure. On any failure the sink is abandoned instead of committed, and the message goes to
    // ErrorLine.
    if (compiled.ok() && !sink.Commit()) compiled = core::Failure{sink.Error()};
    if (!compiled.ok()) {
        sink.Abandon();
        return ErrorLine(compiled.failure().message);
    }
    // On success the layout is printed as one JSON line and the status is 0.
    PrintLayout(layout);
    return 0;
}

}  // namespace probe
