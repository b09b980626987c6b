#include "core/project_whole.h"

#include <algorithm>
#include <array>

#include "core/picture_store.h"
#include "core/project_document.h"
#include "core/record_texts.h"
#include "core/screen_settings_rules.h"

namespace core {

namespace {

constexpr std::array<std::string_view, 4> kFixedStyleModels = {
    texts::kModelQmA, texts::kModelQmAPlus, texts::kModelQmB, texts::kModelQmC};

constexpr std::array<std::string_view, 11> kFixedStyles = {
    "无",           "单点顺",       "单点逆",         "双点顺",
    "双点逆",       "四点顺",       "红绿单点交替顺", "红绿单点交替逆",
    "红绿双点交替", "红绿四点交替", "红绿黄闪烁"};

constexpr std::array<std::string_view, 7> kPatternStyles = {
    "无", "静止", "逆时针", "顺时针", "中间向四周", "四周向中间", "闪烁"};

template <size_t N>
bool Holds(const std::array<std::string_view, N>& list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

void SetRect(Neir& window, const WindowRect& rect) {
    window.x = rect.left;
    window.y = rect.top;
    window.w = rect.width;
    window.h = rect.height;
}

const Scrn* ScreenOf(const DocumentNode& programNode) {
    const DocumentNode* screen = programNode.Parent();
    return screen != nullptr ? screen->Screen() : nullptr;
}

void KeepWindowWhole(ProjectDocument& document, DocumentNode& windowNode) {
    const Neir* window = windowNode.Window();
    if (window == nullptr) return;
    const WindowRect before = RecordRect(*window);
    const WindowRect after = PlacedInside(windowNode, before);
    if (after == before) return;
    document.Edit(windowNode, fields::kGeometry, [&](DocumentNode& node) {
        Neir& w = *node.Window();
        SetRect(w, after);
        // The picture moves with the window; a new size starts black.
        PictureStore& pictures = node.Tree().Pictures();
        if (after.width != before.width || after.height != before.height)
            PlacePreviewImage(pictures, w, node.Id());
        pictures.Window(w).left = w.x;
        pictures.Window(w).top = w.y;
    });
}

void KeepProgramWhole(ProjectDocument& document, DocumentNode& programNode) {
    const Scrn* screen = ScreenOf(programNode);
    const Prgrm* program = programNode.Program();
    if (program == nullptr || screen == nullptr) return;
    Prgrm settled = *program;
    if (SettleBorderMargin(settled, *screen))
        document.Edit(programNode, fields::kBorder, [&](DocumentNode& node) {
            node.Program()->rim_w = settled.rim_w;
            node.Program()->rim_h = settled.rim_h;
        });
    for (const auto& child : programNode.Children()) KeepWindowWhole(document, *child);
}

void KeepScreenWhole(ProjectDocument& document, DocumentNode& screenNode) {
    const Scrn* screen = screenNode.Screen();
    if (screen == nullptr) return;
    Scrn fitted = *screen;
    if (FitScreenSize(fitted))
        document.Edit(screenNode, fields::kGeometry, [&](DocumentNode& node) {
            node.Screen()->w = fitted.w;
            node.Screen()->h = fitted.h;
        });
    for (const auto& child : screenNode.Children()) KeepProgramWhole(document, *child);
}

}  // namespace

bool IsFixedStyleModel(std::string_view model) {
    return Holds(kFixedStyleModels, model);
}

bool ModelHasBorderStyle(std::string_view model, std::string_view style) {
    return IsFixedStyleModel(model) ? Holds(kFixedStyles, style) : Holds(kPatternStyles, style);
}

bool BorderTakesNoMargin(const Prgrm& program, const Scrn& screen) {
    if (program.bk == texts::kBorderNone) return false;
    return IsFixedStyleModel(screen.Type) || !ModelHasBorderStyle(screen.Type, program.bk);
}

bool FitScreenSize(Scrn& screen) {
    const int32_t w = FitStoredSize(screen.w, SizeAxis::Width);
    const int32_t h = FitStoredSize(screen.h, SizeAxis::Height);
    if (w == screen.w && h == screen.h) return false;
    StoreFittedSize(screen, SizeAxis::Width, w);
    StoreFittedSize(screen, SizeAxis::Height, h);
    return true;
}

bool SettleBorderMargin(Prgrm& program, const Scrn& screen) {
    const uint8_t w = std::min<uint8_t>(program.rim_w, kRimColumns);
    const uint8_t h =
        BorderTakesNoMargin(program, screen) ? 0 : std::min<uint8_t>(program.rim_h, kRimRows);
    if (w == program.rim_w && h == program.rim_h) return false;
    program.rim_w = w;
    program.rim_h = h;
    return true;
}

bool PlaceWindow(Neir& window, const Prgrm& program, const Scrn& screen) {
    const WindowRect before = RecordRect(window);
    const WindowRect after = ClampWindowToScreen(before, program, screen);
    if (after == before) return false;
    SetRect(window, after);
    return true;
}

WindowRect RecordRect(const Neir& window) {
    return {window.x, window.y, window.w, window.h};
}

WindowRect PlacedInside(const DocumentNode& windowNode, const WindowRect& rect) {
    const DocumentNode* programNode = windowNode.Parent();
    const Scrn* screen = programNode != nullptr ? ScreenOf(*programNode) : nullptr;
    if (windowNode.Window() == nullptr || screen == nullptr || programNode->Program() == nullptr)
        return rect;
    return ClampWindowToScreen(rect, *programNode->Program(), *screen);
}

void MakeWhole(ProjectContent& project) {
    for (ScreenContent& screen : project) {
        if (screen.screen == nullptr) continue;
        FitScreenSize(*screen.screen);
        for (ProgramContent& program : screen.programs) {
            if (program.program == nullptr) continue;
            SettleBorderMargin(*program.program, *screen.screen);
            for (const auto& window : program.windows)
                if (window != nullptr) PlaceWindow(*window, *program.program, *screen.screen);
        }
    }
}

void KeepWhole(ProjectDocument& document, DocumentNode& node) {
    switch (node.Level()) {
        case NodeLevel::Screen:
            return KeepScreenWhole(document, node);
        case NodeLevel::Program:
            return KeepProgramWhole(document, node);
        case NodeLevel::Window:
            return KeepWindowWhole(document, node);
    }
}

}  // namespace core
