#pragma once
// The screen page "帧速率": offline and synchronous frame rate and the
// refresh of the display, one slider each.

#include <QLabel>
#include <QSlider>
#include <QWidget>

#include "core/screen_records.h"

namespace ui {

class FrameRatePage {
  public:
    explicit FrameRatePage(QWidget& page);

    QSlider TrackBar1{Qt::Horizontal};  // 脱机帧速率调节, tj_sd
    QSlider TrackBar2{Qt::Horizontal};  // 同步帧速率调节, tb_sd
    QSlider TrackBar3{Qt::Horizontal};  // 显示屏刷新, sx_sd
    QLabel RefreshNote;                 // the note on the refresh, in red

    // Shows the screen's rates, signals blocked.
    void Fill(const core::Scrn& screen);
};

}  // namespace ui
