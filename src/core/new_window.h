#pragma once
// The windows the add-window commands make: one command per kind, plus the
// dynamic-data window (a 64 x 32 single-line text window named "动态数据").

#include <memory>
#include <span>
#include <string_view>

#include "core/screen_records.h"
#include "core/window_records.h"

namespace core {

// One add-window command.
enum class WindowCommand {
    PictureText,     // "图文窗"
    Text,            // "文本窗"
    SingleLineText,  // "单行文本"
    StaticText,      // "静止文本"
    Animation,       // "动画窗"
    Table,           // "表格窗"
    Countdown,       // "计时窗"
    DateTime,        // "日期/时间窗"
    DynamicData,     // "动态数据窗"
};

// What an add-window command makes.
struct WindowCommandInfo {
    WindowCommand command;
    const char* caption;  // menu caption
    const char* name;     // window Name and node text
    WindowKind kind;
    std::string_view biank;  // outline style
    bool fixedSize;          // 64 x 32 instead of the screen's size
    int imageIndex;          // tree image index of the window node
};

inline constexpr int kFixedWindowWidth = 64;
inline constexpr int kFixedWindowHeight = 32;

// The text the dynamic-data command puts into the new window's text.
inline constexpr const char* kDynamicDataText = "0123456789";

// The nine commands in menu order.
std::span<const WindowCommandInfo> WindowCommands();
const WindowCommandInfo& InfoOf(WindowCommand command);

// The tree image index of a window node of `kind` (-1 for WindowKind::None).
int WindowImageIndex(WindowKind kind);

// A new window made by `command` on `screen` (whose size it takes unless the
// command has a fixed size), with its content record; the tree places its
// black preview image when the window is added. A list-kind window starts with an empty playlist:
// the text-window command then adds its first item itself (NewWenb()).
std::unique_ptr<Neir> NewWindow(WindowCommand command, const Scrn& screen);

}  // namespace core
