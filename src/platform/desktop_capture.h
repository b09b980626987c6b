#pragma once
// A rectangle of the desktop as a picture. Only Qt's xcb platform (X11, or
// XWayland) lets a program read the screen; on native Wayland or offscreen
// there is no capture without the desktop portal, and the caller is told so.

#include <QImage>
#include <string>

namespace platform {

inline constexpr char kNoDesktopCapture[] = "桌面截取只能在X11(或XWayland)下进行,本次没有发送!";

struct DesktopPicture {
    QImage image;        // width x height, null when there is none
    std::string reason;  // why not, when null
};

// The desktop from (x, y), width x height, of the whole screen.
DesktopPicture GrabDesktop(int x, int y, int width, int height);

// Whether GrabDesktop can work here.
bool DesktopCaptureAvailable();

}  // namespace platform
