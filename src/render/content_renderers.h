#pragma once
// What the player asks of the renderers: an item's pages, an animation's
// frames, a clock's picture, and the time. Each kind's renderer replaces its
// method when it lands; until then an item is one blank page (or frame) of
// the window's size, so playback runs through every kind.

#include <QDateTime>

#include "core/content_records.h"
#include "core/play_store.h"
#include "core/picture_store.h"
#include "core/window_records.h"

namespace render {

class ContentRenderers {
  public:
    virtual ~ContentRenderers() = default;

    // The item's pages into its picture in `pictures`, one window high each,
    // one below the other; the player marks the item prepared afterwards.
    virtual void PrepareTuwItem(core::PictureStore& pictures, core::Neir& window, core::Tuw& item);
    virtual void PrepareWenbItem(core::PictureStore& pictures, core::Neir& window,
                                 core::Wenb& item);
    virtual void PrepareBiaogItem(core::PictureStore& pictures, core::Neir& window,
                                  core::Biaog& item);
    // Asked only when the strip is empty (the single-line editor renders it).
    virtual void PrepareStrip(core::PictureStore& pictures, core::Neir& window,
                              core::DHWenb& content);
    // Writes the item's frame files once, marks `state` extracted and puts
    // the count of frames into its `frameCount` (left as it is once extracted).
    virtual void ExtractGifFrames(core::PictureStore& pictures, core::Neir& window,
                                  core::Dongh& item, core::ItemPlay& state);
    // Frame `frame` ("gif/<bianh>-<frame>.bmp") into the item's picture;
    // throws std::runtime_error with the message to show when the frame
    // cannot be read.
    virtual void LoadFrame(core::PictureStore& pictures, core::Neir& window, core::Dongh& item,
                           uint32_t frame);
    // The clock or countdown of the window for the moment `now`, into the
    // content's picture.
    virtual void RenderDateTime(core::PictureStore& pictures, core::Neir& window, core::Shiz& clock,
                                const QDateTime& now);
    virtual void RenderCountdown(core::PictureStore& pictures, core::Neir& window,
                                 core::Jis& countdown, const QDateTime& now);
};

// The time the clock windows show; tests and the probe run it by hand.
class PlaybackClock {
  public:
    virtual ~PlaybackClock() = default;
    virtual QDateTime Now() const = 0;
};

class SystemClock : public PlaybackClock {
  public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

}  // namespace render
