/*
 * Resets the play state of one screen so its programs start over. ResetScreenPlayState clears each
 * program's played flag and passes every window to ResetWindow. ResetWindow fills the window image
 * with black, optionally draws its border, and clears the window's done flag and stay. It then
 * resets the items according to the window kind. Paged lists and single-line strips go back to
 * page 0 and get a new lastPage from their picture size. Static text only clears done, and
 * animations clear done and their play count.
 */
#include "render/play_reset.h"

#include <cstdint>

#include "render/window_outline.h"

namespace render {

namespace {

// Index of the last page of `pages` cut into slices of `slice` (-1 when none
// fits, as an unsigned value); 0 slices for a window without size.
uint32_t LastPage(int pages, int slice) {
    // For example, a picture 300 high in a window 100 high gives 3 - 1 = 2. A picture 50 high
    // gives 0 - 1, which wraps to UINT32_MAX, and so does a slice of 0. Division truncates, so a
    // height of 250 gives 1.
    return slice > 0 ? static_cast<uint32_t>(pages / slice - 1) : UINT32_MAX;
}

template <class Item>
void ResetPages(const core::DocumentTree& tree, core::Playlist<Item>* list, int windowHeight) {
    if (list == nullptr) return;
    for (const auto& item : list->Items()) {
        core::ItemPlay& state = tree.Play().Item(*item);
        state.done = 0;
        // Paged kinds are cut by height, so lastPage counts whole window heights of the item's
        // picture.
        item->lastPage = LastPage(tree.Pictures().Picture(*item).Height(), windowHeight);
        state.page = 0;
        state.progress = 0;
    }
}

void ResetWindow(const core::DocumentTree& tree, core::Neir& window, bool drawOutline) {
    core::PictureStore& pictures = tree.Pictures();
    platform::Bitmap& image = pictures.Window(window).picture;
    // The black fill comes before the border so that the border stays visible on the cleared
    // image.
    image.Fill(0x000000);
    if (drawOutline) DrawWindowBorder(pictures, window);
    core::WindowPlay& play = tree.Play().Window(window);
    play.done = 0;
    play.stay = 0;
    const int w = image.Width();
    const int h = image.Height();
    // Kinds not listed here keep only the common reset done above.
    switch (window.Kind()) {
        case core::WindowKind::PictureText:
            ResetPages(tree, window.Items<core::Tuw>(), h);
            break;
        case core::WindowKind::Text:
            ResetPages(tree, window.Items<core::Wenb>(), h);
            break;
        case core::WindowKind::Table:
            ResetPages(tree, window.Items<core::Biaog>(), h);
            break;
        case core::WindowKind::SingleLineText:
            if (auto* line = window.Content<core::DHWenb>()) {
                // The strip scrolls sideways, so its pages are measured by picture width against
                // window width.
                line->lastPage = LastPage(pictures.Picture(*line).Width(), w);
                core::ItemPlay& state = tree.Play().Item(*line);
                state.page = 0;
                state.progress = 0;
                state.done = 0;
            }
            break;
        case core::WindowKind::StaticText:
            if (auto* text = window.Content<core::JZWenb>()) tree.Play().Item(*text).done = 0;
            break;
        case core::WindowKind::Animation:
            // Animation items have no pages; clearing plays restarts their count of showings.
            if (auto* list = window.Items<core::Dongh>())
                for (const auto& item : list->Items()) {
                    core::ItemPlay& state = tree.Play().Item(*item);
                    state.done = 0;
                    state.plays = 0;
                }
            break;
        default:
            break;
    }
}

}  // namespace

void ResetScreenPlayState(core::DocumentNode& screenNode, bool drawOutlines) {
    for (const auto& programNode : screenNode.Children()) {
        programNode->Program()->played = 0;
        for (const auto& windowNode : programNode->Children())
            ResetWindow(screenNode.Tree(), *windowNode->Window(), drawOutlines);
    }
}

}  // namespace render
