#pragma once
// The screen page "帧速率": offline and synchronous frame rate and the
// refresh of the display, one slider each. Bound to a screen, it stores each
// slider's position as it moves and shows the screen again whenever its
// settings change elsewhere.

#include <QLabel>
#include <QSlider>
#include <QWidget>

#include "core/project_document.h"
#include "core/screen_records.h"
#include "ui/node_binding.h"

namespace ui {

class FrameRatePage : public NodeBinding {
  public:
    FrameRatePage(QWidget& page, core::ProjectDocument& document);

    QSlider TrackBar1{Qt::Horizontal};  // 脱机帧速率调节, tj_sd
    QSlider TrackBar2{Qt::Horizontal};  // 同步帧速率调节, tb_sd
    QSlider TrackBar3{Qt::Horizontal};  // 显示屏刷新, sx_sd
    QLabel RefreshNote;                 // the note on the refresh, in red

    // Shows the screen's rates, signals blocked.
    void Fill(const core::Scrn& screen);

    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();

  protected:
    void Refill(core::DocumentNode& node) override { Fill(*node.Screen()); }
};

}  // namespace ui
