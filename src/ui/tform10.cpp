/*
 * A test window painted by two timers. Timer1 (500 ms) advances step_ through
 * render::NextRampStep, shows the step in the caption and fills the form with RampColour(step_); a
 * mouse press toggles Timer1. Timer2 (30 s) requests a send and the tray, then stops.
 */
#include "ui/tform10.h"

#include <QMouseEvent>
#include <QPainter>

#include "render/colour_ramp.h"

namespace ui {

TForm10::TForm10(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName("Form10");
    setWindowTitle(QStringLiteral("Form10"));
    setGeometry(188, 135, 210, 164);
    Timer1.setObjectName("Timer1");
    Timer1.setInterval(500);
    QObject::connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer2.setObjectName("Timer2");
    Timer2.setInterval(30000);
    QObject::connect(&Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
}

void TForm10::Timer2Timer() {
    mainWindow_->StartSend();
    mainWindow_->MinimiseToTray();
    // Stopped inside its own tick, so each start of Timer2 gives one send.
    Timer2.stop();
}

void TForm10::FormClick() {
    if (!Timer1.isActive()) {
        Timer1.start();
        return;
    }
    Timer1.stop();
    // The next start begins again at step 0.
    step_ = 0;
}

void TForm10::Timer1Timer() {
    step_ = render::NextRampStep(step_);
    setWindowTitle(QString::number(step_));
    update();
}

void TForm10::mousePressEvent(QMouseEvent* event) {
    FormClick();
    event->accept();
}

void TForm10::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), render::RampColour(step_));
}

}  // namespace ui
