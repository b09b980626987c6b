/*
 * Builds the top of the send-progress dialog: the two count pairs and the upload bar go into a
 * grid, and the export controls are added below them. A ModelFollower, once installed, passes the
 * current screen's card model to SetModel whenever a screen is shown or its model changes.
 */
#include "ui/tform5.h"

#include <QGridLayout>

namespace ui {
namespace {

template <class Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// Passes the current screen's model to the dialog.
class ModelFollower : public ScreenModeListener {
  public:
    ModelFollower(core::ProjectDocument& document, TForm5& form)
        : ScreenModeListener(document), form_(form) {}

  private:
    void ScreenShown(const core::Scrn& screen) override { form_.SetModel(screen.Type); }
    // A change of mode alone leaves the export controls as they are; only a model change
    // re-enables them.
    void ModeOrModelChanged(const core::Scrn& screen, bool, bool modelChanged) override {
        if (modelChanged) form_.SetModel(screen.Type);
    }

    TForm5& form_;
};

}  // namespace

TForm5::TForm5(QWidget* parent)
    : QWidget(parent, Qt::Dialog),
      Label1(Named(new QLabel("总数：", this), "Label1")),
      Label2(Named(new QLabel("0", this), "Label2")),
      Label3(Named(new QLabel("已发送：", this), "Label3")),
      Label4(Named(new QLabel("0", this), "Label4")),
      ProgressBar1(Named(new QProgressBar(this), "ProgressBar1")),
      Timer1(Named(new QTimer(this), "Timer1")) {
    setObjectName("Form5");
    setWindowTitle(kCaption);
    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Label2, 0, 1);
    layout->addWidget(Label3, 1, 0);
    layout->addWidget(Label4, 1, 1);
    layout->addWidget(ProgressBar1, 2, 0, 1, 2);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    Timer1->setInterval(100);
    // This must run after the grid is filled, because the export controls are placed below the
    // grid's current row count and Panel1 is stretched over every row.
    BuildExportControls();
}

void TForm5::FollowScreenModel(core::ProjectDocument& document) {
    // A second call replaces the earlier follower, which is destroyed, so only the last document
    // given is followed.
    modelFollower_ = std::make_unique<ModelFollower>(document, *this);
}

}  // namespace ui
