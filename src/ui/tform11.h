#pragma once
// The card-model picture popup: a borderless window showing the picture of
// the model chosen in the screen settings; a click on it hides it again.

#include <QLabel>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "ui/screen_mode_listener.h"

namespace ui {

class TForm11 : public QWidget {
  public:
    explicit TForm11(QWidget* parent = nullptr);

    // Loads the picture into Image1, which takes its size, sizes the popup to
    // it and shows it (not modal). False, and nothing shown, when the file
    // cannot be read.
    bool ShowPicture(const std::filesystem::path& file);

    // From now on a change of the current screen's model shows the new
    // model's picture (a screen becoming current shows nothing).
    void FollowScreenModel(core::ProjectDocument& document);

    void FormClick();
    void Image1Click();

    QLabel Image1{this};

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    std::unique_ptr<ScreenModeListener> modelFollower_;
};

}  // namespace ui
