// probe render PROJECT S P W OUT.png [--item I] [--page N] [--at "..."]
// [--work DIR]: the window image once page N of the window's content has
// fully entered, with the window's outline; the renderer is picked by the
// window's kind from kKindRenderers.
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <string>

#include "commands.h"
#include "compile/screen_check.h"
#include "core/document_tree.h"
#include "core/file_io.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "platform/app_dir.h"
#include "platform/canvas.h"
#include "render/current_pictures.h"
#include "render/window_outline.h"
#include "render_kinds.h"

namespace probe {

namespace {

// Pairs a window's typet text with the function that draws windows of that kind.
struct KindEntry {
    const char* typet;
    KindRenderer render;
};

// One line per window kind; append new kinds at the end.
const KindEntry kKindRenderers[] = {
    // clang-format off
    {"图文", RenderPictureTextItem},
    {"文本", RenderTextItem},
    {"静止文本", RenderStaticTextWindow},
    {"单行文本", RenderSingleLineWindow},
    {"时间", RenderDateTimeWindow},
    {"计时", RenderCountdownWindow},
    {"动画", RenderAnimationItem},
    {"表格", RenderTableItemKind},
    // clang-format on
};

constexpr const char* kUsage =
    "render PROJECT S P W OUT.png [--item I] [--page N] [--at \"YYYY-MM-DD hh:mm:ss\"] "
    "[--work DIR]";

// Indexes are all from 0; item and page default to 0, and at stays empty so time-dependent kinds
// use the current time.
struct Options {
    std::string project;
    size_t screen = 0, program = 0, window = 0, item = 0, page = 0;
    std::string out;
    std::optional<QDateTime> at;
    std::string work;
};

// Accepts at most nine decimal digits, so std::stoul cannot overflow; "007" gives 7, while "",
// "-1" and "1e3" give nothing.
std::optional<size_t> Index(const std::string& text) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return static_cast<size_t>(std::stoul(text));
}

// The options, or the message of the first one that is wrong.
std::variant<Options, std::string> ParseOptions(const Args& args) {
    // Fewer than five words is the one error that RenderCommand prints as a plain usage line with
    // status 64.
    if (args.size() < 5) return std::string("usage: probe ") + kUsage;
    Options options;
    options.project = args[0];
    options.out = args[4];
    const auto s = Index(args[1]), p = Index(args[2]), w = Index(args[3]);
    if (!s || !p || !w) return std::string("screen, program and window are indexes from 0");
    options.screen = *s, options.program = *p, options.window = *w;
    // Options go in name-value pairs after the five positional words; a repeated option keeps its
    // last value.
    for (size_t i = 5; i < args.size(); i += 2) {
        // An option name in the last place has no value and stops parsing.
        if (i + 1 >= args.size()) return "missing value of " + args[i];
        const std::string& value = args[i + 1];
        if (args[i] == "--item" || args[i] == "--page") {
            const auto index = Index(value);
            if (!index) return args[i] + " takes an index from 0";
            (args[i] == "--item" ? options.item : options.page) = *index;
        } else if (args[i] == "--at") {
            // The format must match exactly, so "2024-01-01 9:00:00" with a one-digit hour is
            // refused.
            const QDateTime at =
                QDateTime::fromString(QString::fromStdString(value), "yyyy-MM-dd HH:mm:ss");
            if (!at.isValid()) return "--at takes \"YYYY-MM-DD hh:mm:ss\", not " + value;
            options.at = at;
        } else if (args[i] == "--work") {
            options.work = value;
        } else {
            return "unknown option " + args[i];
        }
    }
    return options;
}

// The window node named by the indexes, or the message naming what is missing.
std::variant<core::DocumentNode*, std::string> FindWindow(const core::DocumentTree& tree,
                                                          const Options& o) {
    // Screen, program and window are checked in that order, and the message names the first level
    // whose index is past the end.
    if (o.screen >= tree.ScreenCount()) return "no screen " + std::to_string(o.screen);
    core::DocumentNode& screen = tree.Screen(o.screen);
    if (o.program >= screen.ChildCount()) return "no program " + std::to_string(o.program);
    core::DocumentNode& program = screen.Child(o.program);
    if (o.window >= program.ChildCount()) return "no window " + std::to_string(o.window);
    return &program.Child(o.window);
}

// A linear scan comparing typet exactly; the first matching entry wins, and an unknown kind gives
// null.
KindRenderer RendererOf(const std::string& typet) {
    for (const KindEntry& entry : kKindRenderers)
        if (typet == entry.typet) return entry.render;
    return nullptr;
}

// The work folder becomes the app folder before the project is read, so files extracted while
// reading and rendering land there.
int Render(const Options& options, const std::filesystem::path& work) {
    platform::SetAppDirForTesting(work);
    // Renderers read the program's document (the window being played).
    core::ProjectDocument& tree = core::ProgramDocument();
    if (const auto error = ReadAnyProject(options.project, tree); !error.ok())
        return PrintIndentedError(error.failure().message);
    auto found = FindWindow(tree.Tree(), options);
    if (auto* error = std::get_if<std::string>(&found)) return PrintIndentedError(*error);
    core::DocumentNode& node = *std::get<core::DocumentNode*>(found);
    // The window is drawn as a play draws it: what the play of its screen
    // cannot honour (the screen's fields, a stay that is no number) is
    // refused in the same words. The other windows' files are not read.
    if (auto checked =
            compile::CheckScreen(tree.Tree().Screen(options.screen), compile::CheckFor::Play,
                                 compile::WindowCheck::NumbersOnly);
        !checked.ok())
        return PrintIndentedError(checked.failure().message);
    core::Neir& window = *node.Window();
    const KindRenderer renderer = RendererOf(window.typet);
    if (renderer == nullptr)
        return PrintIndentedError("no renderer for windows of kind \"" + window.typet + "\"");

    // The play window is set only for the renderer's call and cleared right after, before its
    // outcome is looked at, so a failing renderer leaves no window behind.
    core::ProgramDocument().SetPlayWindowNode(&node);
    const RenderOutcome outcome = renderer({node, window, options.item, options.at, work});
    core::ProgramDocument().SetPlayWindowNode(nullptr);
    if (!outcome.ok()) return PrintIndentedError(outcome.failure().message);
    const RenderedPages& rendered = outcome.value();

    // The page count follows from the bitmap's size: with w=64 and h=32, a stacked 64x96 bitmap or
    // a side-by-side 192x32 strip both give 3 pages; a bitmap whose fixed side does not match the
    // window gives 0.
    const int w = window.w, h = window.h;
    const platform::Bitmap& all = rendered.pages;
    const int pages = rendered.sideBySide ? (w > 0 && all.Height() == h ? all.Width() / w : 0)
                                          : (h > 0 && all.Width() == w ? all.Height() / h : 0);
    // A renderer that gave a bitmap with no whole page, such as an animation with no frames, ends
    // here.
    if (pages == 0) return PrintIndentedError("the item has no page");
    if (options.page >= static_cast<size_t>(pages))
        return PrintIndentedError("no page " + std::to_string(options.page) + " of " +
                                  std::to_string(pages));

    platform::Bitmap picture(w, h);
    const int n = static_cast<int>(options.page);
    // Page n starts at column n*w in a strip or at row n*h in a stack; page 2 of a 64x32 stack is
    // copied from rows 64 to 96.
    const int left = rendered.sideBySide ? n * w : 0, top = rendered.sideBySide ? 0 : n * h;
    platform::CopyPixels(picture, {0, 0, w, h}, all, {left, top, left + w, top + h});
    // The outline is drawn on the copied page only, not on the renderer's bitmap.
    render::DrawOutline(picture, window.Biank, window.BiankColor);
    // The PNG is written in RGB888, with no alpha channel.
    auto written = core::WriteImageFile(
        options.out, picture.Image().convertToFormat(QImage::Format_RGB888), "png");
    if (!written.ok()) return PrintIndentedError("cannot write " + options.out);
    PrintSaveWarning(written.value());

    // The renderer's extra keys come first; a key named pages, width or height in them would be
    // replaced by the values inserted after.
    QJsonObject result = rendered.extra;
    result.insert("pages", pages);
    result.insert("width", w);
    result.insert("height", h);
    PrintIndented(result);
    return 0;
}

}  // namespace

// Wraps a renderer's reason in the message naming the request's window, as the build and the play
// word it.
core::Failure CannotDraw(const RenderRequest& request, const std::string& reason) {
    return {render::CannotDrawMessage(request.window, reason)};
}

// Parse errors other than too few words are printed as JSON errors, like the errors found while
// rendering.
int RenderCommand(const Args& args) {
    const auto parsed = ParseOptions(args);
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        if (args.size() < 5) {
            std::fprintf(stderr, "%s\n", error->c_str());
            return 64;
        }
        return PrintIndentedError(*error);
    }
    const Options& options = std::get<Options>(parsed);
    // A folder given by --work is used and left in place; otherwise a temporary folder holds the
    // files and is removed when work goes out of scope after Render returns.
    if (!options.work.empty()) return Render(options, options.work);
    const QTemporaryDir work;
    if (!work.isValid()) return PrintIndentedError("cannot make a temporary folder");
    return Render(options, work.path().toStdString());
}

}  // namespace probe
