#include "render/transition_step.h"

#include <algorithm>
#include <cstring>

#include "core/project_document.h"
#include "core/globals.h"
#include "render/effect_branches.h"
#include "render/globals.h"
#include "render/window_outline.h"

namespace render {

namespace {

bool IsEntryKind(const std::string& kind) {
    return kind == "图片" || kind == "文本" || kind == "单行文本" || kind == "表格";
}

// Draws one step of `effect` and returns whether the page is complete.
bool DrawStep(const std::string& effect, const platform::Bitmap& page, core::Neir& window,
              int32_t progress, int32_t step) {
    platform::Bitmap& image = window.image.picture;
    const EffectEntry* entry = FindEffect(effect);
    EffectStep s{page, image, progress, step,
                 entry != nullptr ? MoveInset(window.Biank, entry->variant) : 0};
    if (entry == nullptr) {
        CopyWholePage(s);  // no transition: the page at once
        return true;
    }
    const bool complete = entry->run(s, entry->variant);
    if (complete && !entry->keepsInset) CopyWholePage(s);
    return complete;
}

}  // namespace

void CopyImageToScreen(const core::Neir& window, platform::Bitmap* screen) {
    const platform::Bitmap& image = window.image.picture;
    if (screen == nullptr || screen->IsEmpty() || image.IsEmpty()) return;
    const int left = std::max(window.image.left, 0);
    const int top = std::max(window.image.top, 0);
    const int right = std::min(window.image.left + image.Width(), screen->Width());
    const int bottom = std::min(window.image.top + image.Height(), screen->Height());
    if (right <= left || bottom <= top) return;
    const size_t bytes = static_cast<size_t>(right - left) * 3;
    for (int y = top; y < bottom; ++y)
        std::memcpy(screen->Row(y).data() + left * 3,
                    image.Row(y - window.image.top).data() + (left - window.image.left) * 3, bytes);
}

std::string ResolveEffect(core::Neir& window, const std::string& effect, int32_t progress,
                          const TransitionTarget& target) {
    if (effect != "随机") return effect;
    if (progress == 0)
        window.pickedEffect =
            PickRandomEffect(target.randomList, target.random ? target.random() : 0);
    return window.pickedEffect;
}

uint8_t TransitionStep(const TransitionStepArgs& args, const TransitionTarget& target) {
    if (args.window == nullptr || args.page == nullptr) return 1;
    core::Neir& window = *args.window;
    if (window.image.picture.IsEmpty()) return 1;  // nothing to draw into
    const bool staticPage = args.kind == "静止文本";
    if (!staticPage && !IsEntryKind(args.kind)) return 1;
    uint8_t result = 1;
    if (staticPage) {
        EffectStep s{*args.page, window.image.picture, 0, 0, 0};
        CopyWholePage(s);
    } else {
        const std::string effect = ResolveEffect(window, args.effect, args.progress, target);
        result = DrawStep(effect, *args.page, window, args.progress, args.step) ? 1 : 0;
    }
    DrawWindowBorder(window);
    CopyImageToScreen(window, target.screen);
    return result;
}

uint8_t ApplyTransitionStep(const TransitionStepArgs& args) {
    TransitionTarget target;
    if (core::CurrentScreen() != nullptr) {
        target.screen = &core::CurrentScreen()->frame;
        target.randomList = ChooseEffectList(core::CurrentScreen()->MS, core::CurrentScreen()->Type);
    }
    target.random = [] { return static_cast<uint32_t>(EffectRandom()()); };
    return TransitionStep(args, target);
}

}  // namespace render
