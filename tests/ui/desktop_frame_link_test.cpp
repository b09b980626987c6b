// The desktop frame link under a real X server: a window of known colours
// at the screen's position reaches the card as the planes of that picture.
// The case runs itself again under xvfb-run with Qt's xcb platform; without
// xvfb-run it is skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <string>

#include "../support/event_loop_wait.h"
#include "../support/own_process_case.h"
#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "compile/frame_encoder.h"
#include "core/globals.h"
#include "link/card_frame_link.h"
#include "link/udp_link.h"
#include "platform/desktop_capture.h"

namespace {

// When this variable is "1" the process is the child re-run under xvfb-run and does the real work;
// otherwise the body only launches that child and judges its result.
constexpr char kChildFlag[] = "VORLENTA_XVFB_CHILD";

// Red on the left half, green on the right half.
class TwoColours : public QWidget {
  public:
    // Frameless and bypassing the window manager, so the window lands exactly at the geometry set
    // below with no decoration shifting its pixels on the desktop.
    TwoColours() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAutoFillBackground(false);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(0, 0, width() / 2, height(), Qt::red);
        // The right half starts at width()/2 and takes width() - width()/2 pixels, so an odd width
        // gives it the extra column; at 64 both halves are 32 wide.
        painter.fillRect(width() / 2, 0, width() - width() / 2, height(), Qt::green);
    }
};

TEST(DesktopFrameLink, AWindowOfKnownColoursGivesItsPlanes) {
    // Parent path: it needs xvfb-run, forces the xcb platform, and re-runs only this case in a
    // child process.
    if (qEnvironmentVariable(kChildFlag) != "1") {
        if (QStandardPaths::findExecutable("xvfb-run").isEmpty()) GTEST_SKIP() << "no xvfb-run";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert(kChildFlag, "1");
        const testsupport::OwnProcessRun child = testsupport::RunOwnProcess(
            "xvfb-run",
            {"-a", "-s", "-screen 0 640x480x24", testsupport::ThisTestProgram(),
             testsupport::ThisCaseFilter()},
            env);
        // These outputs mean the virtual server never gave a display, so the case is skipped
        // rather than failed.
        if (child.output.find("cannot open display") != std::string::npos ||
            child.output.find("xkbcomp") != std::string::npos)
            GTEST_SKIP() << child.output;
        EXPECT_TRUE(testsupport::PassedAlone(child));
        return;
    }
    testsupport::PrintUnbuffered();
    testsupport::EnsureQtApp<QApplication>();
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    core::InitGlobals();
    TwoColours window;
    window.setGeometry(100, 50, 64, 16);
    window.show();
    // Exposure comes first so the desktop grabs below start only once the window is mapped.
    ASSERT_TRUE(testsupport::WaitFor("the window exposed", [&] {
        return window.windowHandle() != nullptr && window.windowHandle()->isExposed();
    }));
    // What the link will read of the desktop is the window's picture once
    // the window has painted it there.
    QString seen;
    ASSERT_TRUE(testsupport::WaitFor(
        "the desktop showing the window's red and green halves",
        [&] {
            // The grab covers the window's own rectangle; row 8 sits mid-height, and columns 0 and
            // 63 are the outer edges of each half.
            const QImage shown = platform::GrabDesktop(100, 50, 64, 16).image;
            if (shown.isNull()) return false;
            seen = QString("left %1, right %2")
                       .arg(shown.pixelColor(0, 8).name(), shown.pixelColor(63, 8).name());
            return shown.pixelColor(0, 8) == Qt::red && shown.pixelColor(63, 8) == Qt::green;
        },
        [&] { return seen.toStdString(); }));

    core::Scrn screen;
    screen.Name = "桌面屏";
    screen.Type = "QM-E";
    screen.MS = "同步+双色(桌面)";
    screen.TS = "IP";
    screen.IP = "127.0.0.1";
    screen.BD = "00:11:22:33:44:55";
    screen.TSMM = "888888";
    screen.SM = "16扫";
    screen.ZL = "直行";
    // The screen's rectangle equals the window's, so the link reads exactly the picture checked
    // above.
    screen.x = 100;
    screen.y = 50;
    screen.w = 64;
    screen.h = 16;
    cardsim::CardSimulator card;
    // Port 0 lets the server bind any free port; the open hook reads it back with Port() and
    // points the link's card address at it.
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
    cardlink::CardLinkSetup setup;
    setup.open = [&](const cardlink::TransferPlan&, cardlink::TransferLink) {
        cardlink::OpenedTransferLink link;
        auto udp = cardlink::UdpLink::Open({"127.0.0.1", 0}, &link.error);
        if (udp) udp->SetCard({"127.0.0.1", server.Port()});
        link.link = std::move(udp);
        return link;
    };
    // OpenCardLink sends through whatever link setup.open returns, here the UDP link aimed at the
    // simulated card.
    const cardlink::CardLinkResult r = cardlink::OpenCardLink(screen, "", setup);
    ASSERT_TRUE(r.swapSent) << r.status;

    // The planes the encoder makes of the same picture.
    platform::Bitmap expected(64, 16);
    expected.Fill(0);
    // The expected bitmap repeats the window's layout: columns below 32 get one colour and the
    // rest the other.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) expected.SetPixel(x, y, x < 32 ? 0x0000FF : 0x00FF00);
    std::vector<uint8_t> red(1024), green(1024);
    const compile::FrameEncoding encoding = compile::EncodeFramePlanes(
        expected, {screen.Type, screen.MS, screen.SM, screen.ZL, screen.w, screen.h}, red, green);
    ASSERT_TRUE(encoding.encoded);
    // The frame arrives over UDP asynchronously, so the card is polled until it reports a swap.
    ASSERT_TRUE(testsupport::WaitFor("the card's first swap", [&] { return card.Swaps() >= 1; },
                                     [&] { return std::to_string(card.Swaps()) + " swaps"; }));
    // Exactly one swap shows the link sent one frame, not repeated ones.
    EXPECT_EQ(card.Swaps(), 1);
    EXPECT_EQ(card.ShownFrame(0, 1024), red);
    EXPECT_EQ(card.ShownFrame(0x32 * 256, 1024), green);
    // Distinct planes keep the comparisons above from passing on two identical buffers.
    EXPECT_NE(red, green);
}

}  // namespace
