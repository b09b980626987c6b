#include "compile/content_hooks.h"

namespace compile {
namespace {

// Shared by the three item kinds. The picture is bound by reference from the store, so SetSize
// resizes the stored picture in place. For example, a 64x32 window with an empty picture gets one
// 64x32 page and lastPage 0.
template <class Item>
core::Result<void> BlankPage(core::PictureStore& pictures, core::Neir& window, Item& item) {
    if (platform::Bitmap& pages = pictures.Picture(item); pages.IsEmpty()) {
        pages.SetSize(window.w, window.h);
        item.lastPage = 0;
    }
    return core::Done();
}

}  // namespace

ContentHooks BlankContentHooks() {
    ContentHooks hooks;
    // The Tuw hook takes an extra PictureReads argument that BlankPage does not accept, so a
    // lambda drops it. Wenb and Biaog match BlankPage's signature, so its instances are assigned
    // directly.
    hooks.prepareTuw = [](core::PictureStore& pictures, core::Neir& window, core::Tuw& item,
                          PictureReads&) { return BlankPage(pictures, window, item); };
    hooks.prepareWenb = BlankPage<core::Wenb>;
    hooks.prepareBiaog = BlankPage<core::Biaog>;
    hooks.renderStrip = [](core::PictureStore& pictures, core::Neir& window) -> core::Result<void> {
        // Content returns null when the window holds no such content, and then nothing is sized.
        if (auto* d = window.Content<core::DHWenb>();
            d != nullptr && pictures.Picture(*d).IsEmpty())
            pictures.Picture(*d).SetSize(window.w, window.h);
        return core::Done();
    };
    hooks.renderStaticText = [](core::PictureStore& pictures,
                                core::Neir& window) -> core::Result<void> {
        if (auto* j = window.Content<core::JZWenb>();
            j != nullptr && pictures.Picture(*j).IsEmpty())
            pictures.Picture(*j).SetSize(window.w, window.h);
        return core::Done();
    };
    hooks.extractGifFrames = [](core::Neir&, core::Dongh&,
                                core::ItemPlay& state) -> core::Result<void> {
        // Only the count is set here, and the play state is not marked extracted.
        state.frameCount = 0;
        return core::Done();
    };
    hooks.renderClock = [](core::PictureStore&, core::Neir&,
                           core::ClockLayout&) -> core::Result<void> { return core::Done(); };
    hooks.compileClockWindow = [](const core::Scrn&, const core::Neir&, core::ClockLayout& layout,
                                  const platform::Bitmap&,
                                  encode::SectorSink&) -> core::Result<void> {
        // All three fields are cleared, so the layout keeps no counts from what it held before.
        layout.sectorsTotal = 0;
        layout.blockSectors = {};
        layout.partFlags = {};
        return core::Done();
    };
    hooks.compileScreenClockWindows = [](const core::Scrn&, const core::DocumentNode&,
                                         core::ClockLayout& layout,
                                         encode::SectorSink&) -> core::Result<void> {
        layout.sectorsTotal = 0;
        layout.blockSectors = {};
        layout.partFlags = {};
        return core::Done();
    };
    return hooks;
}

}  // namespace compile
