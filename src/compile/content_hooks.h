#pragma once
// What the program compiler asks of the renderers and of the clock compiler.
// Each is a function of the window record (never of a widget), injected so
// that the compiler is tested with fakes and the GUI wires the real ones.
// Every function returns the failure, with the message to show; the build stops
// there.

#include <functional>
#include <optional>
#include <string>

#include "compile/picture_reads.h"
#include "core/clock_layout.h"
#include "core/document_tree.h"
#include "core/result.h"
#include "core/screen_records.h"
#include "core/window_records.h"
#include "encode/sector_sink.h"
#include "platform/bitmap.h"

namespace compile {

// The error of a compile that 停止 or 取消 ended (no message is shown).
inline constexpr const char* kStoppedMessage = "已停止";

struct ContentHooks {
    // Each renderer draws into the pictures given, the store of the
    // compiled document.
    // A picture-text or text item's pages into its picture, one window high
    // each; sets lastPage. PlayWindowNode names the window meanwhile. A
    // picture file is read through the build's reads.
    std::function<core::Result<void>(core::PictureStore&, core::Neir&, core::Tuw&, PictureReads&)>
        prepareTuw;
    std::function<core::Result<void>(core::PictureStore&, core::Neir&, core::Wenb&)> prepareWenb;
    // A table item's pages, drawn from its document as it is now.
    std::function<core::Result<void>(core::PictureStore&, core::Neir&, core::Biaog&)> prepareBiaog;
    // The window's single-line text (its DHWenb stream) into its strip,
    // setting tailWidth and digitWidth: a strip not drawn from the record as
    // it is now, or an override text.
    std::function<core::Result<void>(core::PictureStore&, core::Neir&)> renderStrip;
    // The window's static text into its picture, when the picture held was
    // not drawn from the record as it is now.
    std::function<core::Result<void>(core::PictureStore&, core::Neir&)> renderStaticText;
    // Writes the item's frame files "gif/<bianh>-<n>.bmp" from its GIF as it
    // is now; marks the item's play state extracted and sets its count of
    // frames. A GIF that gives no frames is a failure.
    std::function<core::Result<void>(core::Neir&, core::Dongh&, core::ItemPlay& state)>
        extractGifFrames;
    // The date/time window's picture (its Shiz picture and the window's
    // image) and rectangles, by its style (digital or analog), into `layout`.
    std::function<core::Result<void>(core::PictureStore&, core::Neir&, core::ClockLayout&)>
        renderClock;
    // Appends the window's clock blocks, counted into `layout`.
    std::function<core::Result<void>(const core::Scrn&, const core::Neir&, core::ClockLayout&,
                                     const platform::Bitmap&, encode::SectorSink&)>
        compileClockWindow;
    // Appends the screen's clock blocks after the frames of an
    // arbitrary-partition build, counted into `layout`.
    std::function<core::Result<void>(const core::Scrn&, const core::DocumentNode&,
                                     core::ClockLayout&, encode::SectorSink&)>
        compileScreenClockWindows;
};

// Stand-ins used until a kind's renderer is wired: an item with no pages
// gets one black page of the window's size, an animation has no frames, a
// clock window draws nothing and the clock compilers write no block.
ContentHooks BlankContentHooks();

}  // namespace compile
