/*
 * Advances one window by a single playback step and reports what it did as a WindowStep.
 * TickWindow picks the tick by kind; the three list kinds share TickPagedList, which prepares each
 * item's page bitmap once and lets StepPage cut out the current page and run one transition step.
 * The single-line strip also goes through StepPage, with its pages side by side. All progress
 * lives in context.play, keyed by window and item, so each call resumes where the last one
 * stopped.
 */
#include "render/window_ticks.h"

#include "core/record_texts.h"
#include "platform/canvas.h"
#include "render/globals.h"
#include "render/play_numbers.h"
#include "render/window_outline.h"

namespace render {

namespace {

// The play state of one paged item, whatever its record: a list item with
// pages one below the other, or the single-line strip with pages side by side.
struct PagedItem {
    // Handed on as the transition's effect text; when it equals kEffectRandom, the report shows
    // the window's pickedEffect instead.
    const std::string& tj;
    const std::string& sd;
    const std::string& tl;
    // When true, the window is filled black and its border redrawn before the first step of each
    // page, at progress 0.
    bool clearFirst;  // 播放时清场
    // Every page of the item in one bitmap, one window size per page: stacked downward, or side by
    // side when sideBySide is set.
    const platform::Bitmap& pages;
    bool sideBySide;
    // Rewritten by StepPage on every step as the page count minus one, so it follows the window's
    // current size.
    uint32_t& lastPage;
    core::ItemPlay& state;  // page, progress, done
};

// List items take their clear-first flag from any non-zero qc and stack their pages vertically.
template <class Item>
PagedItem PagedOf(Item& item, TickContext& context) {
    return {item.tj,
            item.sd,
            item.tl,
            item.qc != 0,
            PicturesOf(context.target).Picture(item),
            false,
            item.lastPage,
            context.play.Item(item)};
}

// The strip never clears first and lays its pages side by side; as a non-template it is chosen
// over the template for DHWenb.
PagedItem PagedOf(core::DHWenb& line, TickContext& context) {
    return {line.tj,
            line.sd,
            line.tl,
            false,
            PicturesOf(context.target).Picture(line),
            true,
            line.lastPage,
            context.play.Item(line)};
}

// The window's preview image in the store the ticks draw into.
core::PreviewImage& ImageOf(const core::Neir& window, TickContext& context) {
    return PicturesOf(context.target).Window(window);
}

// Whole pages only, by integer division: a strip 500 pixels wide in a 128-pixel window gives 3
// pages, and its last 116 columns are not shown; a picture smaller than the window gives 0, which
// callers treat as nothing to play.
int PageCount(const PagedItem& item, int w, int h) {
    return item.sideBySide ? item.pages.Width() / w : item.pages.Height() / h;
}

WindowStep Report(const core::Neir& window, const core::PlayStore& play) {
    const core::WindowPlay state = play.WindowOf(window);
    WindowStep step;
    step.kind = window.typet;
    step.stay = state.stay;
    step.done = state.done != 0;
    return step;
}

WindowStep Report(const core::Neir& window, const TickContext& context) {
    return Report(window, context.play);
}

// The window is done with its content in this pass.
WindowStep Done(const core::Neir& window, TickContext& context) {
    context.play.Window(window).done = 1;
    return Report(window, context);
}

// One effect step of the item's current page, then the page bookkeeping.
WindowStep StepPage(core::Neir& window, PagedItem item, int index, const char* kindText,
                    TickContext& context) {
    platform::Bitmap& image = ImageOf(window, context).picture;
    core::ItemPlay& state = item.state;
    core::WindowPlay& play = context.play.Window(window);
    const int w = image.Width(), h = image.Height();
    const int pages = PageCount(item, w, h);
    item.lastPage = static_cast<uint32_t>(pages - 1);
    if (state.page > item.lastPage) state.page = 0, state.progress = 0;  // the window shrank
    platform::Bitmap page(w, h);
    const int at = static_cast<int>(state.page);
    // Copies the current page's window-sized rectangle: with w = 128, page 2 of a strip is columns
    // 256 to 384; with h = 32, page 2 of a list item is rows 64 to 96.
    platform::CopyPixels(page, {0, 0, w, h}, item.pages,
                         item.sideBySide ? platform::Rect{at * w, 0, at * w + w, h}
                                         : platform::Rect{0, at * h, w, at * h + h});
    // Clearing only at progress 0 keeps the earlier steps of the same page's effect on the image.
    if (state.progress == 0 && item.clearFirst) {
        image.Fill(0x000000);
        DrawWindowBorder(PicturesOf(context.target), window);
    }
    const int32_t stepSize = SpeedStep(item.sd);
    TransitionStepArgs args{kindText, &page, &window, state.progress, item.tj, stepSize};
    const uint8_t complete = TransitionStep(args, context.target);

    WindowStep step;
    step.kind = window.typet;
    step.item = index;
    step.page = at;
    step.pages = pages;
    step.effect = item.tj == core::texts::kEffectRandom ? window.pickedEffect : item.tj;
    step.progress = state.progress;
    step.complete = complete != 0;
    // Until the effect completes, progress grows by the speed step; a completed page moves on to
    // the next page with a fresh progress and starts the stay.
    if (complete == 0) {
        state.progress += stepSize;
    } else if (state.page < item.lastPage) {
        state.page += 1;
        state.progress = 0;
        play.stay = StayOf(item.tl);
    } else {
        // After the last page the item rewinds to page 0 and is marked done; the window's own done
        // mark is left to the caller.
        state.page = 0;
        state.progress = 0;
        state.done = 1;
        play.stay = StayOf(item.tl);
    }
    step.stay = play.stay;
    step.done = play.done != 0;
    return step;
}

// The paged ticks over a playlist. Items that give no page are passed over as
// done in the same tick.
template <class Item, class Prepare>
WindowStep TickPagedList(core::Neir& window, const char* kindText, bool resetsProgress,
                         bool holdsStage, Prepare prepare, TickContext& context) {
    auto* list = window.Items<Item>();
    if (list == nullptr) return Done(window, context);
    // While a stay is running, the tick neither draws nor advances.
    if (context.play.WindowOf(window).stay > 0) return Report(window, context);
    core::PictureStore& pictures = PicturesOf(context.target);
    const platform::Bitmap& image = pictures.Window(window).picture;
    // Only the first unfinished item steps; earlier items stay marked done until the whole list
    // has played.
    for (size_t i = 0; i < list->Size(); ++i) {
        Item& item = list->At(i);
        core::ItemPlay& state = context.play.Item(item);
        if (state.done != 0) continue;
        // The prepared mark is not cleared when the list starts over, so pages are built once per
        // item.
        if (state.prepared == 0) {
            prepare(window, item);
            state.prepared = 1;
        }
        // An item with no whole page is marked done, and the loop moves to the next item in the
        // same tick.
        if (PageCount(PagedOf(item, context), image.Width(), image.Height()) == 0) {
            state.done = 1;
            continue;
        }
        const WindowStep step =
            StepPage(window, PagedOf(item, context), static_cast<int>(i), kindText, context);
        if (holdsStage) StageHold = 1;
        return step;
    }
    // Every item has played: the window is done and starts over.
    for (const auto& item : list->Items()) {
        core::ItemPlay& state = context.play.Item(*item);
        state.done = 0;
        if (resetsProgress) state.progress = 0;
    }
    return Done(window, context);
}

// Copies a content bitmap over the whole window image (scaled to it), draws
// the outline and puts the image on the screen.
void ShowContent(core::Neir& window, const platform::Bitmap& content, TickContext& context) {
    core::PreviewImage& preview = ImageOf(window, context);
    platform::Bitmap& image = preview.picture;
    if (!content.IsEmpty())
        platform::CopyPixels(image, {0, 0, image.Width(), image.Height()}, content,
                             {0, 0, content.Width(), content.Height()});
    DrawWindowBorder(PicturesOf(context.target), window);
    CopyImageToScreen(preview, context.target.screen);
}

}  // namespace

// Picture-text items report the kind "图片", rewind their progress when the list restarts, and set
// StageHold.
WindowStep TickTuwWindow(core::Neir& window, TickContext& context) {
    return TickPagedList<core::Tuw>(
        window, "图片", true, true,
        [&](core::Neir& w, core::Tuw& item) {
            context.renderers.PrepareTuwItem(PicturesOf(context.target), w, item);
        },
        context);
}

WindowStep TickWenbWindow(core::Neir& window, TickContext& context) {
    return TickPagedList<core::Wenb>(
        window, "文本", false, true,
        [&](core::Neir& w, core::Wenb& item) {
            context.renderers.PrepareWenbItem(PicturesOf(context.target), w, item);
        },
        context);
}

// Tables share the picture-text kind text but keep their progress and leave StageHold alone.
WindowStep TickBiaogWindow(core::Neir& window, TickContext& context) {
    return TickPagedList<core::Biaog>(
        window, "图片", false, false,
        [&](core::Neir& w, core::Biaog& item) {
            context.renderers.PrepareBiaogItem(PicturesOf(context.target), w, item);
        },
        context);
}

WindowStep TickDHWenbWindow(core::Neir& window, TickContext& context) {
    core::DHWenb* line = window.Content<core::DHWenb>();
    if (line == nullptr) return Done(window, context);
    if (context.play.WindowOf(window).stay > 0) return Report(window, context);
    core::PictureStore& pictures = PicturesOf(context.target);
    const platform::Bitmap& image = pictures.Window(window).picture;
    if (pictures.Picture(*line).IsEmpty()) context.renderers.PrepareStrip(pictures, window, *line);
    // A finished line, or a strip narrower than the window: the window is done.
    core::ItemPlay& state = context.play.Item(*line);
    // StepPage marks the line done after its last page; the next tick clears that mark and reports
    // the window done, so the line starts again on the tick after that.
    if (state.done != 0 || PageCount(PagedOf(*line, context), image.Width(), image.Height()) == 0) {
        state.done = 0;
        return Done(window, context);
    }
    const WindowStep step = StepPage(window, PagedOf(*line, context), 0, "单行文本", context);
    StageHold = 1;
    return step;
}

WindowStep TickJZWenbWindow(core::Neir& window, TickContext& context) {
    core::JZWenb* text = window.Content<core::JZWenb>();
    // Once drawn, the text stays marked done, and every later tick only reports the window as
    // done; nothing here clears that mark.
    if (text == nullptr || context.play.ItemOf(*text).done != 0) return Done(window, context);
    core::ItemPlay& state = context.play.Item(*text);
    core::PictureStore& pictures = PicturesOf(context.target);
    const platform::Bitmap& image = pictures.Window(window).picture;
    platform::Bitmap& drawn = pictures.Picture(*text);
    if (drawn.Width() != image.Width() || drawn.Height() != image.Height()) {
        // Sized to the window; what was drawn stays where it was.
        platform::Bitmap sized(image.Width(), image.Height());
        platform::CopyPixels(sized, {0, 0, drawn.Width(), drawn.Height()}, drawn,
                             {0, 0, drawn.Width(), drawn.Height()});
        drawn = std::move(sized);
    }
    // A single step with no effect text and a step of 0; its result is not read, since the text
    // counts as complete at once.
    TransitionStep({"静止文本", &drawn, &window, state.progress, "", 0}, context.target);
    state.progress = 0;
    state.done = 1;
    StageHold = 1;
    WindowStep step = Report(window, context);
    step.item = 0;
    step.page = 0;
    step.pages = 1;
    step.effect = "";
    step.progress = 0;
    step.complete = true;
    return step;
}

WindowStep TickDonghWindow(core::Neir& window, TickContext& context) {
    auto* list = window.Items<core::Dongh>();
    if (list == nullptr) return Done(window, context);
    core::WindowPlay& play = context.play.Window(window);
    if (play.stay > 0) return Report(window, context);
    for (size_t i = 0; i < list->Size(); ++i) {
        core::Dongh& item = list->At(i);
        core::ItemPlay& state = context.play.Item(item);
        if (state.done == 1) continue;
        core::PictureStore& pictures = PicturesOf(context.target);
        context.renderers.ExtractGifFrames(pictures, window, item, state);
        if (state.frameCount <= 0) {
            state.done = 1;  // no frames: nothing to show
            continue;
        }
        if (state.frame >= static_cast<uint32_t>(state.frameCount)) state.frame = 0;
        context.renderers.LoadFrame(pictures, window, item, state.frame);
        ShowContent(window, pictures.Picture(item), context);
        WindowStep step;
        step.kind = window.typet;
        step.item = static_cast<int>(i);
        step.page = static_cast<int>(state.frame);
        step.pages = state.frameCount;
        // With 10 frames, frame 9 is the last: the step reports complete and the frame rewinds to
        // 0.
        const bool last = state.frame >= static_cast<uint32_t>(state.frameCount - 1);
        step.complete = last;
        if (last) {
            state.frame = 0;
            // plays counts the passes finished before this one: with a play count of 3, the first
            // two passes end at plays 0 and 1, each adding one; the third ends at plays 2, where 3
            // - 1 <= 2 marks the item done and clears plays.
            if (PlayCountOf(item.cis) - 1 <= state.plays) {
                state.done = 1;
                state.plays = 0;
            } else {
                state.plays += 1;
            }
            play.stay = StayOf(item.tl);
        } else {
            state.frame += 1;
        }
        step.stay = play.stay;
        step.done = play.done != 0;
        return step;
    }
    for (const auto& item : list->Items()) context.play.Item(*item).done = 0;
    return Done(window, context);
}

WindowStep TickShizWindow(core::Neir& window, TickContext& context) {
    // The window is marked done before anything else, so every report from this tick says done,
    // with or without a clock record.
    context.play.Window(window).done = 1;
    core::Shiz* clock = window.Content<core::Shiz>();
    if (clock == nullptr) return Report(window, context);
    core::PictureStore& pictures = PicturesOf(context.target);
    // The date and time are drawn afresh only on ticks where ClockTick is non-zero; other ticks
    // show the picture drawn last.
    if (ClockTick != 0)
        context.renderers.RenderDateTime(pictures, window, *clock, context.clock.Now());
    ShowContent(window, pictures.Picture(*clock), context);
    return Report(window, context);
}

WindowStep TickJisWindow(core::Neir& window, TickContext& context) {
    context.play.Window(window).done = 1;
    core::Jis* countdown = window.Content<core::Jis>();
    if (countdown == nullptr) return Report(window, context);
    core::PictureStore& pictures = PicturesOf(context.target);
    if (ClockTick != 0)
        context.renderers.RenderCountdown(pictures, window, *countdown, context.clock.Now());
    ShowContent(window, pictures.Picture(*countdown), context);
    return Report(window, context);
}

WindowStep TickWindow(core::Neir& window, TickContext& context) {
    if (ImageOf(window, context).picture.IsEmpty())  // no width or no height
        return Done(window, context);
    switch (window.Kind()) {
        case core::WindowKind::PictureText:
            return TickTuwWindow(window, context);
        case core::WindowKind::Text:
            return TickWenbWindow(window, context);
        case core::WindowKind::Table:
            return TickBiaogWindow(window, context);
        case core::WindowKind::SingleLineText:
            return TickDHWenbWindow(window, context);
        case core::WindowKind::StaticText:
            return TickJZWenbWindow(window, context);
        case core::WindowKind::Animation:
            return TickDonghWindow(window, context);
        case core::WindowKind::DateTime:
            return TickShizWindow(window, context);
        case core::WindowKind::Countdown:
            return TickJisWindow(window, context);
        default:
            return Done(window, context);
    }
}

WindowStep HeldWindow(const core::Neir& window, const core::PlayStore& play) {
    return Report(window, play);
}

}  // namespace render
