#pragma once
// The renderers of `probe render`, one per window kind. Each takes the window
// to render and gives its pages (window-sized, stacked vertically) or the
// message that stopped it.
//
// To add a kind: write its function in its own render_<topic>.cpp, declare it
// at the END of this file, and append one line {"<typet>", Function} at the
// END of kKindRenderers in render_commands.cpp.

#include <QDateTime>
#include <QJsonObject>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "core/result.h"
#include "platform/bitmap.h"

namespace core {
class DocumentNode;
struct Neir;
}  // namespace core

namespace probe {

struct RenderRequest {
    core::DocumentNode& windowNode;
    core::Neir& window;
    size_t item = 0;              // --item, default 0 (list kinds)
    std::optional<QDateTime> at;  // --at: the clock of time-dependent kinds
    std::filesystem::path work;   // AppDir() and DataDir() while rendering
};

struct RenderedPages {
    platform::Bitmap pages;  // window.w wide, a whole number of window heights high
    QJsonObject extra;       // further keys printed beside "pages", "width", "height"
    // The pages stand side by side instead, window.h high (a single-line
    // strip, read in place rather than copied into a stack).
    bool sideBySide = false;
};

// The pages, or why the window or item gave none.
using RenderOutcome = core::Result<RenderedPages>;

// A window whose drawing failed, named with the reason as a build and a play
// name it ("窗口“…”无法绘制：…").
core::Failure CannotDraw(const RenderRequest& request, const std::string& reason);
using KindRenderer = RenderOutcome (*)(const RenderRequest& request);

// render_items.cpp: picture-text and text items, as playback prepares them.
RenderOutcome RenderPictureTextItem(const RenderRequest& request);
RenderOutcome RenderTextItem(const RenderRequest& request);

// render_windows.cpp: static and single-line text, date/time, countdown (one
// page each, the single-line strip with its window-wide pages side by side) and animation items
// (one page per GIF frame).
RenderOutcome RenderStaticTextWindow(const RenderRequest& request);
RenderOutcome RenderSingleLineWindow(const RenderRequest& request);
RenderOutcome RenderDateTimeWindow(const RenderRequest& request);
RenderOutcome RenderCountdownWindow(const RenderRequest& request);
RenderOutcome RenderAnimationItem(const RenderRequest& request);
// render_table.cpp: a table item from its own document.
RenderOutcome RenderTableItemKind(const RenderRequest& request);

}  // namespace probe
