// The program's windows under a real window manager (openbox on an X server
// of the test's own), read back from the X server: every window's frame, title
// bar included, lies within the screen when it opens, and the preview stays
// above the main window, also when the main window is activated. The test
// runs itself again inside the session, on Qt's X11 platform.
#include <gtest/gtest.h>

#include <QProcess>
#include <QWindow>
#include <filesystem>
#include <memory>

#include "app_support.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "x_session.h"

namespace {

constexpr char kInsideVariable[] = "VORLENTA_TEST_IN_X_SESSION";

std::string Text(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
           std::to_string(r.x()) + "+" + std::to_string(r.y());
}

// Inside the session: the real windows as start-up makes them.
class InsideSession : public testsupport::StartUpFixture {
  public:
    InsideSession() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        forms_->Main().show();
    }
    ~InsideSession() { forms_.reset(); }

    void Run() {
        const testsupport::XSession& x = Session();
        const QRect screen = x.WorkArea();
        ASSERT_TRUE(screen.isValid());
        ui::TForm1& main = forms_->Main();
        ExpectFramedWithin(main, "main window", screen);
        ExpectFramedWithin(*ui::Form2, "preview", screen);
        EXPECT_TRUE(x.WaitUntil([&] { return x.Above(*ui::Form2, main); }))
            << "the preview opens above the main window";

        // The main window activated, as a click on it would.
        main.raise();
        main.activateWindow();
        ASSERT_TRUE(x.WaitUntil([&] { return x.Active() == main.winId(); }));
        EXPECT_TRUE(x.WaitUntil([&] { return x.Above(*ui::Form2, main); }))
            << "the preview stays above the activated main window";

        const std::pair<QWidget*, const char*> editors[] = {{ui::Form3, "文本编辑"},
                                                            {ui::Form4, "table editor"},
                                                            {ui::Form6, "群控"},
                                                            {ui::Form9, "边框设置"}};
        for (const auto& [editor, name] : editors) {
            editor->show();
            ExpectFramedWithin(*editor, name, screen);
            editor->hide();
            ASSERT_TRUE(x.WaitUntil([&] { return !x.Frame(*editor); }));
        }
    }

  private:
    // The session the outer test started: the environment names its display.
    static const testsupport::XSession& Session();

    void ExpectFramedWithin(QWidget& window, const char* name, const QRect& screen) {
        const testsupport::XSession& x = Session();
        std::optional<QRect> frame;
        ASSERT_TRUE(x.WaitUntil([&] { return (frame = x.Frame(window)).has_value(); }))
            << name << " is never mapped and framed";
        const bool within = x.WaitUntil([&] {
            frame = x.Frame(window);
            return frame && screen.contains(*frame);
        });
        EXPECT_TRUE(within) << name << ": frame " << (frame ? Text(*frame) : "gone")
                            << " on the work area " << Text(screen);
    }

    std::unique_ptr<ui::Forms> forms_;
};

const testsupport::XSession& InsideSession::Session() {
    // The X tools pointed at the display this process runs on.
    static const testsupport::XSession session(qEnvironmentVariable("DISPLAY"));
    return session;
}

void RunAtScreenSize(QSize size) {
    if (qEnvironmentVariableIsSet(kInsideVariable)) {
        InsideSession inside;
        inside.Run();
        return;
    }
    if (const std::string missing = testsupport::XSession::Missing(); !missing.empty())
        GTEST_SKIP() << missing;
    testsupport::XSession session(size);
    ASSERT_TRUE(session.Ready()) << session.Error();
    ASSERT_EQ(session.WorkArea().size(), size);

    QProcess inside;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kInsideVariable, "1");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", session.Display());
    inside.setProcessEnvironment(environment);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    const QString self = QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe"));
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    inside.start(self,
                 {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
    ASSERT_TRUE(inside.waitForStarted(10000));
    const bool ended = inside.waitForFinished(300000);
    const std::string output = inside.readAll().toStdString();
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(inside.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(WindowManager, At1920x1080EveryWindowOpensOnTheScreenAndThePreviewAboveTheMainWindow) {
    RunAtScreenSize({1920, 1080});
}

TEST(WindowManager, At1024x768EveryWindowOpensOnTheScreenAndThePreviewAboveTheMainWindow) {
    RunAtScreenSize({1024, 768});
}

}  // namespace
