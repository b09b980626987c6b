/*
 * Lays out the frame-rate page's three sliders and their captions in a grid on the given page, and
 * binds the page to the document's settings fields. Each slider's range comes from the
 * screen-slider rules. Each slider's moves are written into the bound screen record by its
 * TrackBarNChange handler. Fill shows a screen's stored values without those values being written
 * back.
 */
#include "ui/frame_rate_page.h"

#include <QGridLayout>
#include <QSignalBlocker>

#include "core/screen_page_rules.h"
#include "ui/settings_page_store.h"

namespace ui {

FrameRatePage::FrameRatePage(QWidget& page, core::ProjectDocument& document)
    : NodeBinding(document, core::fields::kSettings) {
    auto* grid = new QGridLayout(&page);  // owned by the page
    const struct {
        QSlider* slider;
        const char* name;
        const char* caption;
        const char* left;
        const char* right;
    } rows[] = {{&TrackBar1, "TrackBar1", "脱机帧速率调节", "快", "慢"},
                {&TrackBar2, "TrackBar2", "同步帧速率调节", "快", "慢"},
                {&TrackBar3, "TrackBar3", "显示屏刷新", "慢", "快"}};
    int row = 0;
    for (const auto& r : rows) {
        r.slider->setParent(&page);
        r.slider->setObjectName(r.name);
        const core::SliderRange range =
            core::RangeOf(core::ScreenSliders()[static_cast<size_t>(&r - rows)].field);
        r.slider->setRange(range.minimum, range.maximum);
        r.slider->setSingleStep(1);
        r.slider->setPageStep(1);
        // Each slider takes two grid rows: its caption across all three columns, then the left
        // word, the slider and the right word. Three sliders fill rows 0 to 5, so the note lands
        // on row 6.
        grid->addWidget(new QLabel(QString::fromUtf8(r.caption), &page), row++, 0, 1, 3);
        grid->addWidget(new QLabel(QString::fromUtf8(r.left), &page), row, 0);
        grid->addWidget(r.slider, row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(r.right), &page), row++, 2);
    }
    RefreshNote.setParent(&page);
    RefreshNote.setObjectName("RefreshNote");
    RefreshNote.setText(QString::fromUtf8("注意：显示屏刷新速度和所能带面积成反比"));
    RefreshNote.setStyleSheet("color: red");
    grid->addWidget(&RefreshNote, row++, 0, 1, 3);
    // The stretch on the empty row below the note keeps the rows packed at the top.
    grid->setRowStretch(row, 1);
    for (const auto& [slider, handler] : {std::pair{&TrackBar1, &FrameRatePage::TrackBar1Change},
                                          std::pair{&TrackBar2, &FrameRatePage::TrackBar2Change},
                                          std::pair{&TrackBar3, &FrameRatePage::TrackBar3Change}})
        OnSliderChange(*slider, [this, handler = handler] { (this->*handler)(); });
}

void FrameRatePage::Fill(const core::Scrn& screen) {
    for (const auto& [slider, value] :
         {std::pair{&TrackBar1, screen.tj_sd}, std::pair{&TrackBar2, screen.tb_sd},
          std::pair{&TrackBar3, screen.sx_sd}}) {
        // Blocking the slider's signals keeps a value being shown from being stored back as if the
        // user had moved the slider.
        const QSignalBlocker blocker(slider);
        slider->setValue(value);
    }
}

void FrameRatePage::TrackBar1Change() {
    StorePosition(*this, TrackBar1, &core::Scrn::tj_sd);
}

void FrameRatePage::TrackBar2Change() {
    StorePosition(*this, TrackBar2, &core::Scrn::tb_sd);
}

void FrameRatePage::TrackBar3Change() {
    StorePosition(*this, TrackBar3, &core::Scrn::sx_sd);
}

}  // namespace ui
