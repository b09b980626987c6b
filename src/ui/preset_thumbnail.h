#pragma once
// A preset's thumbnail on the border editor's pages: the picture stretched to
// the thumbnail's box (nearest pixel), or nothing when no file was loaded; it
// takes clicks either way.

#include <QImage>
#include <QWidget>

namespace ui {

class PresetThumbnail : public QWidget {
    Q_OBJECT
  public:
    explicit PresetThumbnail(QWidget* parent) : QWidget(parent) {}

    void SetPicture(QImage picture);
    const QImage& Picture() const { return picture_; }

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage picture_;
    bool pressed_ = false;
};

}  // namespace ui
