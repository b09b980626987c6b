#pragma once
// The card-model picture popup: a borderless window showing the picture of
// the model chosen in the screen settings; a click on it hides it again.

#include <QLabel>
#include <QWidget>
#include <filesystem>

namespace ui {

class TForm11 : public QWidget {
  public:
    explicit TForm11(QWidget* parent = nullptr);

    // Loads the picture into Image1, which takes its size, sizes the popup to
    // it and shows it (not modal). False, and nothing shown, when the file
    // cannot be read.
    bool ShowPicture(const std::filesystem::path& file);

    void FormClick();
    void Image1Click();

    QLabel Image1{this};

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace ui
