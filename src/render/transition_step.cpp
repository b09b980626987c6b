/*
 * Runs one step of a page entering a window. TransitionStep checks its inputs, resolves the effect
 * name, draws through the effect table's branch or copies the whole page, then draws the window's
 * outline and copies the preview image onto the screen frame. A random pick is made at progress 0
 * and kept in the window's pickedEffect for the later steps. ApplyTransitionStep fills the target
 * from the current screen and the program's picture store. Scratch buffers last beyond one step
 * only when the target supplies them.
 */
#include "render/transition_step.h"

#include <algorithm>
#include <cstring>

#include "core/globals.h"
#include "core/project_document.h"
#include "core/record_texts.h"
#include "render/effect_branches.h"
#include "render/globals.h"
#include "render/window_outline.h"

namespace render {

namespace {

// These are the kinds that go through an effect. Static text is handled apart, and every other
// kind does nothing.
bool IsEntryKind(const std::string& kind) {
    return kind == "图片" || kind == core::texts::kKindText ||
           kind == core::texts::kKindSingleLineText || kind == core::texts::kKindTable;
}

// Draws one step of `effect` and returns whether the page is complete.
bool DrawStep(const std::string& effect, const platform::Bitmap& page, const core::Neir& window,
              platform::Bitmap& image, EffectScratch& scratch, int32_t progress, int32_t step) {
    const EffectEntry* entry = FindEffect(effect);
    // The inset comes from the window's outline style and the entry's variant, and it is worked
    // out before the branch runs.
    EffectStep s{page,     image, scratch,
                 progress, step,  entry != nullptr ? MoveInset(window.Biank, entry->variant) : 0};
    // A name with no entry gets inset 0, and the page is copied in one step.
    if (entry == nullptr) {
        CopyWholePage(s);  // no transition: the page at once
        return true;
    }
    const bool complete = entry->run(s, entry->variant);
    // A completing branch that does not keep the inset has the whole page copied over its last
    // frame, so the window ends as exactly the page.
    if (complete && !entry->keepsInset) CopyWholePage(s);
    return complete;
}

}  // namespace

core::PictureStore& PicturesOf(const TransitionTarget& target) {
    // A null pictures pointer falls back to the program document's store.
    return target.pictures != nullptr ? *target.pictures : core::ProgramDocument().Pictures();
}

void CopyImageToScreen(const core::PreviewImage& preview, platform::Bitmap* screen) {
    const platform::Bitmap& image = preview.picture;
    if (screen == nullptr || screen->IsEmpty() || image.IsEmpty()) return;
    // Clipping example: with left -5 and an image 20 wide on a screen 100 wide, left becomes 0 and
    // right becomes 15. Screen columns 0 to 14 then take image columns 5 to 19.
    const int left = std::max(preview.left, 0);
    const int top = std::max(preview.top, 0);
    const int right = std::min(preview.left + image.Width(), screen->Width());
    const int bottom = std::min(preview.top + image.Height(), screen->Height());
    // An image lying wholly off the screen copies nothing.
    if (right <= left || bottom <= top) return;
    // Both bitmaps are taken as 3 bytes per pixel, and each clipped row is one memcpy.
    const size_t bytes = static_cast<size_t>(right - left) * 3;
    for (int y = top; y < bottom; ++y)
        std::memcpy(screen->Row(y).data() + left * 3,
                    image.Row(y - preview.top).data() + (left - preview.left) * 3, bytes);
}

std::string ResolveEffect(core::Neir& window, const std::string& effect, int32_t progress,
                          const TransitionTarget& target) {
    if (effect != core::texts::kEffectRandom) return effect;
    // A new pick is made only at progress 0, so every later step of the same page draws the same
    // effect. Without a random function, the pick is made with 0.
    if (progress == 0)
        window.pickedEffect =
            PickRandomEffect(target.randomList, target.random ? target.random() : 0);
    return window.pickedEffect;
}

uint8_t TransitionStep(const TransitionStepArgs& args, const TransitionTarget& target) {
    // A missing window or page reports the step as complete.
    if (args.window == nullptr || args.page == nullptr) return 1;
    core::Neir& window = *args.window;
    core::PictureStore& pictures = PicturesOf(target);
    core::PreviewImage& preview = pictures.Window(window);
    if (preview.picture.IsEmpty()) return 1;  // nothing to draw into
    const bool staticPage = args.kind == core::texts::kKindStaticText;
    if (!staticPage && !IsEntryKind(args.kind)) return 1;
    EffectScratch own;
    // Anything an effect keeps in scratch lasts across steps only when the target supplies the
    // scratch. Otherwise it lives for this call only.
    EffectScratch& scratch = target.scratch != nullptr ? *target.scratch : own;
    uint8_t result = 1;
    if (staticPage) {
        // A static page is copied whole with progress, step and inset all 0, and the step always
        // reports complete.
        CopyWholePage({*args.page, preview.picture, scratch, 0, 0, 0});
    } else {
        const std::string effect = ResolveEffect(window, args.effect, args.progress, target);
        result =
            DrawStep(effect, *args.page, window, preview.picture, scratch, args.progress, args.step)
                ? 1
                : 0;
    }
    // The outline is drawn after the step on every call, because the step rewrites the image's
    // pixels. Only then is the outlined image copied to the screen.
    DrawWindowBorder(pictures, window);
    CopyImageToScreen(preview, target.screen);
    return result;
}

uint8_t ApplyTransitionStep(const TransitionStepArgs& args) {
    TransitionTarget target;
    // Without a current screen there is no screen bitmap and the random list stays empty.
    if (core::CurrentScreen() != nullptr) {
        target.screen = &core::ProgramDocument().Pictures().Frame(*core::CurrentScreen());
        target.randomList =
            ChooseEffectList(core::CurrentScreen()->MS, core::CurrentScreen()->Type);
    }
    target.pictures = &core::ProgramDocument().Pictures();
    // The lambda reads the process's shared generator each time it is called, so every pick draws
    // the next number.
    target.random = [] { return static_cast<uint32_t>(EffectRandom()()); };
    return TransitionStep(args, target);
}

}  // namespace render
