#include "compile/content_hooks.h"

namespace compile {
namespace {

template <class Item>
StepError BlankPage(core::PictureStore& pictures, core::Neir& window, Item& item) {
    if (platform::Bitmap& pages = pictures.Picture(item); pages.IsEmpty()) {
        pages.SetSize(window.w, window.h);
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
    hooks.renderStrip = [](core::PictureStore& pictures, core::Neir& window) -> StepError {
        if (auto* d = window.Content<core::DHWenb>();
            d != nullptr && pictures.Picture(*d).IsEmpty())
            pictures.Picture(*d).SetSize(window.w, window.h);
        return std::nullopt;
    };
    hooks.renderStaticText = [](core::PictureStore& pictures, core::Neir& window) -> StepError {
        if (auto* j = window.Content<core::JZWenb>();
            j != nullptr && pictures.Picture(*j).IsEmpty())
            pictures.Picture(*j).SetSize(window.w, window.h);
        return std::nullopt;
    };
    hooks.extractGifFrames = [](core::Neir&, core::Dongh& item) -> StepError {
        item.frameCount = 0;
        return std::nullopt;
    };
    hooks.renderClock = [](core::PictureStore&, core::Neir&, core::ClockLayout&) -> StepError {
        return std::nullopt;
    };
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
