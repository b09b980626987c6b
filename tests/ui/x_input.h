#pragma once
// The user's mouse and keyboard on an X server, through its test extension:
// presses, moves and keys that reach the window manager and the windows as a
// person's would. The X libraries are loaded when the session is there, so
// the tests build without their headers.

#include <dlfcn.h>

#include <QPoint>
#include <QString>
#include <string>

namespace testsupport {

class XInput {
  public:
    explicit XInput(const QString& display) {
        x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        xtst_ = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11_ == nullptr || xtst_ == nullptr) {
            error_ = "libX11 or libXtst cannot be loaded";
            return;
        }
        if (!Bind(x11_, "XOpenDisplay", open_) || !Bind(x11_, "XCloseDisplay", close_) ||
            !Bind(x11_, "XSync", sync_) || !Bind(x11_, "XKeysymToKeycode", keycode_) ||
            !Bind(x11_, "XStringToKeysym", keysym_) || !Bind(xtst_, "XTestFakeKeyEvent", key_) ||
            !Bind(xtst_, "XTestFakeButtonEvent", button_) ||
            !Bind(xtst_, "XTestFakeMotionEvent", motion_))
            return;
        display_ = open_(display.toLocal8Bit().constData());
        if (display_ == nullptr) error_ = "cannot open " + display.toStdString();
    }
    ~XInput() {
        if (display_ != nullptr) close_(display_);
        if (xtst_ != nullptr) dlclose(xtst_);
        if (x11_ != nullptr) dlclose(x11_);
    }
    XInput(const XInput&) = delete;
    XInput& operator=(const XInput&) = delete;

    bool Ready() const { return display_ != nullptr; }
    const std::string& Error() const { return error_; }

    void MoveTo(QPoint at) {
        motion_(display_, -1, at.x(), at.y(), 0);
        sync_(display_, 0);
    }
    // Button 1 is the left button.
    void Press(unsigned button = 1) { Button(button, true); }
    void Release(unsigned button = 1) { Button(button, false); }
    void Click(QPoint at) {
        MoveTo(at);
        Press();
        Release();
    }
    // A key by its X name ("a", "Escape", "Alt_L"), held or let go.
    void Key(const char* name, bool down) {
        key_(display_, keycode_(display_, keysym_(name)), down ? 1 : 0, 0);
        sync_(display_, 0);
    }
    void Type(const char* name) {
        Key(name, true);
        Key(name, false);
    }

  private:
    template <class Function>
    bool Bind(void* library, const char* name, Function& function) {
        function = reinterpret_cast<Function>(dlsym(library, name));
        if (function == nullptr) error_ = std::string(name) + " is missing";
        return function != nullptr;
    }
    void Button(unsigned button, bool down) {
        button_(display_, button, down ? 1 : 0, 0);
        sync_(display_, 0);
    }

    void* x11_ = nullptr;
    void* xtst_ = nullptr;
    void* display_ = nullptr;
    std::string error_;
    void* (*open_)(const char*) = nullptr;
    int (*close_)(void*) = nullptr;
    int (*sync_)(void*, int) = nullptr;
    unsigned char (*keycode_)(void*, unsigned long) = nullptr;
    unsigned long (*keysym_)(const char*) = nullptr;
    int (*key_)(void*, unsigned, int, unsigned long) = nullptr;
    int (*button_)(void*, unsigned, int, unsigned long) = nullptr;
    int (*motion_)(void*, int, int, int, unsigned long) = nullptr;
};

}  // namespace testsupport
