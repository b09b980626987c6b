/*
 * Reports whether any mouse button is down. With XCB support it asks the X server for the pointer
 * state on the first screen's root window, and only if no reply came does it fall back to Qt's
 * last known buttons.
 */
#include "ui/pointer_held.h"

#include <QGuiApplication>

#ifdef VORLENTA_WITH_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace ui {

namespace {

#ifdef VORLENTA_WITH_XCB
// The buttons held as the X server has them; none when the program does not
// run on X.
bool XButtonHeld(bool& asked) {
    asked = false;
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) return false;
    // XCB replies are allocated with malloc and must be released with free, which the unique_ptr
    // does.
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr),
        &std::free);
    if (!reply) return false;
    asked = true;
    constexpr uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                  XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    return (reply->mask & kButtons) != 0;
}
#endif

}  // namespace

bool PointerButtonHeld() {
#ifdef VORLENTA_WITH_XCB
    bool asked = false;
    const bool held = XButtonHeld(asked);
    // asked is true only when the server replied, so a missing connection or reply falls through
    // to Qt.
    if (asked) return held;
#endif
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

}  // namespace ui
