#pragma once
// The transition-effect engine: one step of a page entering a window. The
// engine keeps nothing between steps: the picture lives in the window's
// preview image (in the picture store), the progress with the caller, and the one remembered choice
// is the effect "随机" picked for the window (`pickedEffect`).

#include <cstdint>
#include <functional>
#include <string>

#include "core/picture_store.h"
#include "core/window_records.h"
#include "platform/bitmap.h"
#include "render/effect_lists.h"
#include "render/effect_scratch.h"

namespace render {

struct TransitionStepArgs {
    // "图片", "文本", "单行文本", "表格": an entry step; "静止文本": the page is
    // copied whole; "动画" and any other kind: nothing to do.
    std::string kind;
    const platform::Bitmap* page = nullptr;  // the entering page, the window's size
    core::Neir* window = nullptr;            // its preview image receives the step
    int32_t progress = 0;                    // 0 at a page's first step
    std::string effect;                      // an effect name or "随机"
    int32_t step = 0;                        // what this step adds to the progress
};

// Where a step lands besides the window image, and where "随机" picks from.
struct TransitionTarget {
    platform::Bitmap* screen = nullptr;      // the composed frame; null: none
    EffectList randomList;                   // the playing screen's list
    std::function<uint32_t()> random;        // 31-bit pseudo-random numbers
    core::PictureStore* pictures = nullptr;  // the window images; null: the program's
    EffectScratch* scratch = nullptr;        // kept between steps; null: one for the step
};

// One step: draws into the window's image, draws its outline, copies the
// image into the screen bitmap at the window's place, and returns 1 when the
// page is complete. An effect without a branch shows the whole page at once;
// every completing step leaves exactly the page in the window, except that the
// moves leave it shifted by the inset of the window's outline.
uint8_t TransitionStep(const TransitionStepArgs& args, const TransitionTarget& target);

// The same for the current screen: its frame, its mode's list and the
// process's generator.
uint8_t ApplyTransitionStep(const TransitionStepArgs& args);

// The name a step of `window` draws: "随机" resolved (a new pick at progress
// 0, stored in `pickedEffect`), any other name as given.
std::string ResolveEffect(core::Neir& window, const std::string& effect, int32_t progress,
                          const TransitionTarget& target);

// The store a step of `target` draws into.
core::PictureStore& PicturesOf(const TransitionTarget& target);

// The window image into the screen bitmap at the window's place.
void CopyImageToScreen(const core::PreviewImage& image, platform::Bitmap* screen);

}  // namespace render
