/*
 * A frameless tool window at a fixed spot that shows a picture of the current screen's model.
 * After FollowScreenModel, a model change with a picture from core::ModelPicturePath reaches
 * ShowPicture, which loads it, sizes image and form to it and shows the form; any mouse press
 * hides it.
 */
#include "ui/tform11.h"

#include <QMouseEvent>
#include <QPixmap>

#include "core/file_io.h"
#include "core/screen_settings_rules.h"

namespace ui {

namespace {
constexpr int kLeft = 742;
constexpr int kTop = 395;
constexpr int kWidth = 185;
constexpr int kHeight = 137;

// Shows the picture of a model chosen for the current screen.
class ModelFollower : public ScreenModeListener {
  public:
    ModelFollower(core::ProjectDocument& document, TForm11& form)
        : ScreenModeListener(document), form_(form) {}

  private:
    void ModeOrModelChanged(const core::Scrn& screen, bool, bool modelChanged) override {
        // A change of mode alone leaves the picture as it is.
        if (!modelChanged) return;
        if (const auto picture = core::ModelPicturePath(screen.Type)) form_.ShowPicture(*picture);
    }

    TForm11& form_;
};

}  // namespace

TForm11::TForm11(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("Form11");
    setGeometry(kLeft, kTop, kWidth, kHeight);
    Image1.setObjectName("Image1");
    Image1.setGeometry(0, 0, kWidth, kHeight);
    Image1.setScaledContents(true);
    // The image passes its clicks to the form.
    Image1.setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool TForm11::ShowPicture(const std::filesystem::path& file) {
    const auto read = core::ReadPictureFile(file.string());
    // On a read failure or an empty image nothing changes: the form keeps its picture and
    // visibility.
    if (!read.ok() || read.value().isNull()) return false;
    const QPixmap picture = QPixmap::fromImage(read.value());
    Image1.setPixmap(picture);
    Image1.setGeometry(0, 0, picture.width(), picture.height());
    // The form takes the picture's size, e.g. a 300x200 picture gives a 300x200 form, its top-left
    // put back at 742,395.
    resize(picture.size());
    move(kLeft, kTop);
    show();
    return true;
}

void TForm11::FollowScreenModel(core::ProjectDocument& document) {
    modelFollower_ = std::make_unique<ModelFollower>(document, *this);
}

void TForm11::FormClick() {
    hide();
}

void TForm11::Image1Click() {
    hide();
}

void TForm11::mousePressEvent(QMouseEvent* event) {
    if (Image1.geometry().contains(event->position().toPoint()))
        Image1Click();
    else
        FormClick();
    event->accept();
}

}  // namespace ui
