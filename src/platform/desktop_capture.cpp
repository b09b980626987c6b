/*
 * Grabs a rectangle of the screen as a QImage. It only grabs when a Qt application exists, runs on
 * the xcb platform and has a primary screen. If not, or if the rectangle is empty or the grab
 * comes back null, it returns a null image with a reason.
 */
#include "platform/desktop_capture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace platform {

bool DesktopCaptureAvailable() {
    // The application instance is checked first, so the platform name and screen are only asked
    // for when one exists.
    return QGuiApplication::instance() != nullptr &&
           QGuiApplication::platformName() == QLatin1String("xcb") &&
           QGuiApplication::primaryScreen() != nullptr;
}

DesktopPicture GrabDesktop(int x, int y, int width, int height) {
    DesktopPicture picture;
    if (!DesktopCaptureAvailable()) {
        picture.reason = kNoDesktopCapture;
        return picture;
    }
    if (width <= 0 || height <= 0) {
        picture.reason = "截取区域为空!";
        return picture;
    }
    // Window 0 is the root window: the whole desktop, layered windows included.
    const QPixmap grabbed = QGuiApplication::primaryScreen()->grabWindow(0, x, y, width, height);
    if (grabbed.isNull()) {
        picture.reason = "桌面截取失败!";
        return picture;
    }
    picture.image = grabbed.toImage();
    return picture;
}

}  // namespace platform
