#pragma once
// An X server of its own (Xvfb, on a display number it picks itself) with the
// openbox window manager, and what the X server says about the windows on it:
// the frames the window manager drew, the work area and the stacking. For
// checks of what a person meets under a real window manager.
//
// Sessions run side by side (the test programs' cases, each in a process of
// its own, and the whole program once more). Each server takes the first
// display whose abstract socket it can bind (-displayfd), which no other
// server of the network namespace can then have, and makes no socket file in
// /tmp/.X11-unix (-nolisten unix): a file there belongs to no namespace, so a
// server started in another network namespace would take the same number and
// replace it. The window manager is waited for on what the X server reports;
// every wait lasts as long as a computer busy with other work takes, up to
// the end of the test's waits, which comes before the bound of the test that
// runs the session, so a session that cannot be had says why.

#include <QCoreApplication>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "../support/event_loop_wait.h"
#include "../support/process_wait.h"

namespace testsupport {

class XSession {
  public:
    // Why a session cannot be had here; empty when it can.
    static std::string Missing() {
        for (const char* program : {"Xvfb", "openbox", "xprop", "xwininfo"})
            if (QStandardPaths::findExecutable(program).isEmpty())
                return std::string(program) + " is not installed (scripts/setup installs it)";
        return {};
    }

    explicit XSession(QSize screen) {
        error_ = Start(screen);
        ready_ = error_.empty();
    }

    // The X tools pointed at a running session's display (inside it).
    explicit XSession(const QString& display) : display_(display), ready_(true) {}

    ~XSession() {
        for (QProcess* process : {&openbox_, &xvfb_}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->terminate();
            if (!process->waitForFinished(kEndMs)) process->kill();
            process->waitForFinished(kEndMs);
        }
    }
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }
    const QString& Display() const { return display_; }

    // The desktop's area left to windows (_NET_WORKAREA of the first desktop).
    QRect WorkArea() const { return RectOf(Numbers(Root("_NET_WORKAREA"))); }

    // The client windows, from the bottom of the stacking to its top.
    std::vector<unsigned long> Stacking() const {
        std::vector<unsigned long> windows;
        const QString text = Root("_NET_CLIENT_LIST_STACKING");
        const auto at = text.indexOf('#');
        if (at < 0) return windows;
        for (const QString& id : text.mid(at + 1).split(',', Qt::SkipEmptyParts))
            windows.push_back(id.trimmed().toULong(nullptr, 16));
        return windows;
    }
    // True when `upper` lies above `lower` in the stacking.
    bool Above(const QWidget& upper, const QWidget& lower) const {
        const auto order = Stacking();
        const auto find = [&](const QWidget& w) {
            for (size_t i = 0; i < order.size(); ++i)
                if (order[i] == static_cast<unsigned long>(w.winId())) return static_cast<int>(i);
            return -1;
        };
        const int up = find(upper);
        const int down = find(lower);
        return up >= 0 && down >= 0 && up > down;
    }
    // The children of the root window, bottom first: the window manager's
    // own windows (its menus, the frames) among them.
    std::vector<unsigned long> TopLevels() const {
        std::vector<unsigned long> windows;
        for (const QString& line : Run("xwininfo", {"-root", "-children"}).split('\n')) {
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith("0x"))
                windows.push_back(trimmed.section(' ', 0, 0).toULong(nullptr, 16));
        }
        return windows;
    }
    // The window the window's WM_TRANSIENT_FOR hint names; 0 when none.
    unsigned long TransientFor(const QWidget& window) const {
        const QString id = "0x" + QString::number(window.winId(), 16);
        const QString text = Run("xprop", {"-id", id, "WM_TRANSIENT_FOR"});
        const auto at = text.indexOf('#');
        return at < 0 ? 0 : text.mid(at + 1).trimmed().toULong(nullptr, 16);
    }
    unsigned long Active() const {
        const QString text = Root("_NET_ACTIVE_WINDOW");
        const auto at = text.indexOf('#');
        return at < 0 ? 0 : text.mid(at + 1).trimmed().toULong(nullptr, 16);
    }

    // The window's frame as the X server has it: its client area on the root
    // window grown by the frame extents the window manager set. None until
    // the window is viewable and framed.
    std::optional<QRect> Frame(const QWidget& window) const {
        const QString id = "0x" + QString::number(window.winId(), 16);
        const QString info = Run("xwininfo", {"-id", id});
        if (!info.contains("Map State: IsViewable")) return std::nullopt;
        const auto value = [&](const char* key) {
            const auto at = info.indexOf(key);
            return at < 0 ? -1 : info.mid(at + qstrlen(key)).section('\n', 0, 0).trimmed().toInt();
        };
        const QRect client(value("Absolute upper-left X:"), value("Absolute upper-left Y:"),
                           value("Width:"), value("Height:"));
        const auto extents = Numbers(Run("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}));
        if (extents.size() != 4) return std::nullopt;  // not framed yet
        return client.marginsAdded(QMargins(extents[0], extents[2], extents[1], extents[3]));
    }

    // Runs the event loop until `condition` holds or its bound passes, which
    // only a fault reaches. testsupport::WaitFor says besides what never
    // came.
    template <class Condition>
    static bool WaitUntil(Condition condition) {
        return WaitFor("a condition", condition);
    }

    // What the X server has as the active window and its title.
    std::string ActiveText() const {
        const unsigned long active = Active();
        if (active == 0) return "no active window";
        const QString id = "0x" + QString::number(active, 16);
        QString name = Run("xprop", {"-id", id, "_NET_WM_NAME"});
        name = name.mid(name.indexOf('=') + 1).trimmed();
        return "active window " + id.toStdString() + " " + name.toStdString();
    }

  private:
    // How long a program told to end has before it is killed.
    static constexpr int kEndMs = 10000;
    // How often a wait looks whether the process it waits on is still there.
    static constexpr int kLookMs = 500;

    // Xvfb and openbox; the reason when they do not come up.
    std::string Start(QSize screen) {
        const QString geometry = QString("%1x%2x24").arg(screen.width()).arg(screen.height());
        xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", geometry, "-nolisten", "tcp",
                             "-nolisten", "unix"});
        // Xvfb writes the number of the display it took once it listens.
        if (auto named = WaitForLine(xvfb_, "Xvfb to name its display"); !named)
            return std::string(named.message()) + "; " + xvfb_.readAllStandardError().toStdString();
        display_ = ":" + QString::fromLatin1(xvfb_.readLine().trimmed());
        // What the server reports of its root window, from before openbox starts.
        QProcess spy;
        spy.start("xprop", {"-display", display_, "-root", "-spy"});
        if (auto started = WaitForStart(spy, "xprop -spy"); !started) return started.message();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display_);
        environment.insert("XDG_CONFIG_HOME", config_.path());  // openbox's own defaults
        openbox_.setProcessEnvironment(environment);
        openbox_.setProcessChannelMode(QProcess::MergedChannels);
        openbox_.start("openbox", {"--sm-disable"});
        if (auto started = WaitForStart(openbox_, "openbox"); !started) return started.message();
        std::string error = WaitForTheWindowManager(spy);
        spy.kill();
        spy.waitForFinished(kEndMs);
        return error;
    }

    // Until openbox names its check window and sets the work area, as the
    // root window's property changes tell; the reason when it ends first.
    std::string WaitForTheWindowManager(QProcess& spy) {
        QString reported;
        const GiveUp giveUp = WaitsGiveUp();
        while (!reported.contains("_NET_SUPPORTING_WM_CHECK(WINDOW): window id") ||
               !RectOf(Numbers(LastLine(reported, "_NET_WORKAREA(CARDINAL)"))).isValid()) {
            if (openbox_.state() == QProcess::NotRunning)
                return "openbox ended on " + display_.toStdString() + ": " +
                       openbox_.readAll().toStdString();
            if (spy.state() == QProcess::NotRunning)
                return "xprop ended on " + display_.toStdString() + ": " +
                       spy.readAllStandardError().toStdString();
            if (WaitClock::now() >= giveUp.at)
                return "openbox does not come up on " + display_.toStdString() + " (" + giveUp.why +
                       ")";
            spy.waitForReadyRead(kLookMs);
            reported += QString::fromLocal8Bit(spy.readAllStandardOutput());
        }
        return {};
    }

    // The last whole line of `text` that starts with `start`.
    static QString LastLine(const QString& text, const QString& start) {
        QString last;
        for (const QString& line : text.split('\n'))
            if (line.startsWith(start)) last = line;
        return last;
    }

    // What the X tool prints; nothing when it has not answered by the end
    // of this process's waits.
    QString Run(const QString& program, QStringList arguments) const {
        QProcess process;
        arguments << "-display" << display_;
        process.start(program, arguments);
        if (!AwaitProcess(process, ProcessEvent::Ended, CommandText(program, arguments))) return {};
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    QString Root(const char* property) const { return Run("xprop", {"-root", property}); }

    // The numbers after "=" of an xprop line.
    static std::vector<int> Numbers(const QString& text) {
        std::vector<int> numbers;
        const auto at = text.indexOf('=');
        if (at < 0) return numbers;
        for (const QString& part : text.mid(at + 1).split(',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int n = part.trimmed().toInt(&ok);
            if (ok) numbers.push_back(n);
        }
        return numbers;
    }
    static QRect RectOf(const std::vector<int>& n) {
        return n.size() >= 4 ? QRect(n[0], n[1], n[2], n[3]) : QRect();
    }

    QTemporaryDir config_;
    QProcess xvfb_;
    QProcess openbox_;
    QString display_;
    bool ready_ = false;
    std::string error_;
};

}  // namespace testsupport
