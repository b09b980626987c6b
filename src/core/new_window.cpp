/*
 * Builds new windows from one table of add-window commands. WindowCommands hands the table to the
 * menu. InfoOf and WindowImageIndex look up entries by command or by kind. NewWindow turns an
 * entry into a Neir with a blue outline colour and the content record for its kind.
 */
#include "core/new_window.h"

#include <array>

#include "core/record_texts.h"

namespace core {

using namespace texts;

namespace {

// WindowImageIndex returns the first entry of a kind, so the dynamic-data row, whose kind is
// SingleLineText, resolves to the single-line text row's index (both are 38).
constexpr std::array kCommands{
    WindowCommandInfo{WindowCommand::PictureText, "图文窗", "图文", WindowKind::PictureText,
                      kOutlineSingle, false, 15},
    WindowCommandInfo{WindowCommand::Text, "文本窗", "文本", WindowKind::Text, kOutlineNone, false,
                      38},
    WindowCommandInfo{WindowCommand::SingleLineText, "单行文本", "单行文本",
                      WindowKind::SingleLineText, kOutlineSingle, false, 38},
    WindowCommandInfo{WindowCommand::StaticText, "静止文本", "静止文本", WindowKind::StaticText,
                      kOutlineSingle, false, 38},
    WindowCommandInfo{WindowCommand::Animation, "动画窗", "动画", WindowKind::Animation,
                      kOutlineSingle, false, 50},
    WindowCommandInfo{WindowCommand::Table, "表格窗", "表格", WindowKind::Table, kOutlineSingle,
                      false, 2},
    WindowCommandInfo{WindowCommand::Countdown, "计时窗", "计时", WindowKind::Countdown,
                      kOutlineSingle, false, 12},
    WindowCommandInfo{WindowCommand::DateTime, "日期/时间窗", "日期/时间", WindowKind::DateTime,
                      kOutlineSingle, true, 12},
    WindowCommandInfo{WindowCommand::DynamicData, "动态数据窗", kDynamicDataName,
                      WindowKind::SingleLineText, kOutlineSingle, true, 38},
};

}  // namespace

std::span<const WindowCommandInfo> WindowCommands() {
    return kCommands;
}

const WindowCommandInfo& InfoOf(WindowCommand command) {
    for (const auto& info : kCommands)
        if (info.command == command) return info;
    // A command with no entry falls back to the picture-text entry instead of failing.
    return kCommands.front();
}

int WindowImageIndex(WindowKind kind) {
    for (const auto& info : kCommands)
        if (info.kind == kind) return info.imageIndex;
    return -1;
}

std::unique_ptr<Neir> NewWindow(WindowCommand command, const Scrn& screen) {
    const WindowCommandInfo& info = InfoOf(command);
    auto window = std::make_unique<Neir>();
    window->Name = info.name;
    window->typet = TypetOfKind(info.kind);
    window->Biank = info.biank;
    window->BiankColor = kColourBlue;
    // Only the fixed-size rows (date/time and dynamic data) ignore the screen's size; every other
    // window starts covering the whole screen.
    window->w = info.fixedSize ? kFixedWindowWidth : screen.w;
    window->h = info.fixedSize ? kFixedWindowHeight : screen.h;
    window->content = NewContentFor(info.kind);
    // The dynamic-data row shares SingleLineText's kind and content, so besides its name and fixed
    // size this starting text is all that sets its window apart.
    if (command == WindowCommand::DynamicData) window->Content<DHWenb>()->stream = kDynamicDataText;
    return window;
}

}  // namespace core
