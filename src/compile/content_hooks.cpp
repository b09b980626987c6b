#include "compile/content_hooks.h"

namespace compile {
namespace {

template <class Item>
StepError BlankPage(core::Neir& window, Item& item) {
    if (item.bitmap.IsEmpty()) {
        item.bitmap.SetSize(window.w, window.h);
        item.lastPage = 0;
    }
    return std::nullopt;
}

}  // namespace

ContentHooks BlankContentHooks() {
    ContentHooks hooks;
    hooks.prepareTuw = BlankPage<core::Tuw>;
    hooks.prepareWenb = BlankPage<core::Wenb>;
    hooks.prepareBiaog = BlankPage<core::Biaog>;
    hooks.renderStrip = [](core::Neir& window) -> StepError {
        if (auto* d = window.Content<core::DHWenb>(); d != nullptr && d->strip.IsEmpty())
            d->strip.SetSize(window.w, window.h);
        return std::nullopt;
    };
    hooks.renderStaticText = [](core::Neir& window) -> StepError {
        if (auto* j = window.Content<core::JZWenb>(); j != nullptr && j->bitmap.IsEmpty())
            j->bitmap.SetSize(window.w, window.h);
        return std::nullopt;
    };
    hooks.extractGifFrames = [](core::Neir&, core::Dongh& item) -> StepError {
        item.frameCount = 0;
        return std::nullopt;
    };
    hooks.renderClock = [](core::Neir&, core::ClockLayout&) -> StepError { return std::nullopt; };
    hooks.compileClockWindow = [](const core::Scrn&, const core::Neir&, core::ClockLayout& layout,
                                  const platform::Bitmap&, encode::SectorSink&) -> StepError {
        layout.sectorsTotal = 0;
        layout.blockSectors = {};
        layout.partFlags = {};
        return std::nullopt;
    };
    hooks.compileScreenClockWindows = [](const core::Scrn&, const core::DocumentNode&,
                                         core::ClockLayout& layout,
                                         encode::SectorSink&) -> StepError {
        layout.sectorsTotal = 0;
        layout.blockSectors = {};
        layout.partFlags = {};
        return std::nullopt;
    };
    return hooks;
}

}  // namespace compile
