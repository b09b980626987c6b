// Items whose file name stands for a FIFO (picture, RTF text file, GIF,
// table document): 打开 of the project and `probe render` of the item end
// with a message instead of waiting for a writer that never comes. A
// watchdog fails the test rather than let it hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "../support/process_wait.h"
#include "app_support.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "core/screen_records.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/startup.h"

namespace {

// Ends the test program with a failure if the guarded work does not end;
// the bound is far beyond any run, so no verdict depends on the machine.
class Watchdog {
  public:
    explicit Watchdog(std::string what) : what_(std::move(what)), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        woken_.notify_all();
        thread_.join();
    }

  private:
    void Watch() {
        std::unique_lock lock(mutex_);
        if (!woken_.wait_for(lock, std::chrono::minutes(2), [this] { return done_; })) {
            std::fprintf(stderr, "FAILED: %s never ended (blocked on a FIFO?)\n", what_.c_str());
            std::_Exit(1);
        }
    }

    std::string what_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool done_ = false;
    std::thread thread_;
};

struct FifoCase {
    const char* name;
    const char* file;  // the FIFO's name
    const char* said;  // what the message holds: the file's name
    core::WindowCommand kind;
    std::function<void(core::Neir&, const std::string& fifo)> addItem;
};

const FifoCase kCases[] = {
    {"picture", "pipe.bmp", "pipe.bmp", core::WindowCommand::PictureText,
     [](core::Neir& w, const std::string& f) { w.Items<core::Tuw>()->Append(core::NewTuw(f)); }},
    {"rtf", "pipe.rtf", "pipe.rtf", core::WindowCommand::PictureText,
     [](core::Neir& w, const std::string& f) { w.Items<core::Tuw>()->Append(core::NewTuw(f)); }},
    {"gif", "pipe.gif", "pipe.gif", core::WindowCommand::Animation,
     [](core::Neir& w, const std::string& f) {
         w.Items<core::Dongh>()->Append(core::NewDongh(f, "pipe"));
     }},
    {"table", "pipe.biaog", "pipe.biaog", core::WindowCommand::Table,
     [](core::Neir& w, const std::string& f) {
         w.Items<core::Biaog>()->Append(core::NewBiaog(f));
     }},
};

class FifoItems : public ::testing::TestWithParam<FifoCase>, public testsupport::StartUpFixture {
  protected:
    ~FifoItems() override { forms_.reset(); }

    // A project of one window whose one item names the FIFO.
    std::string WriteProject() {
        fifo_ = (Dir() / GetParam().file).string();
        EXPECT_EQ(::mkfifo(fifo_.c_str(), 0644), 0);
        core::ProjectDocument project;
        core::Scrn screen = core::NewScreen();
        screen.w = 64;
        screen.h = 32;
        core::DocumentNode& screenNode = project.AddScreen(std::move(screen));
        core::DocumentNode& program = project.AddProgram(screenNode, core::NewProgram());
        auto window = core::NewWindow(GetParam().kind, *screenNode.Screen());
        window->w = 64;
        window->h = 32;
        GetParam().addItem(*window, fifo_);
        project.AddWindow(program, std::move(window));
        const std::string file = (Dir() / "管道.qm").string();
        EXPECT_TRUE(core::WriteProjectXmlFile(project.Tree(), file).ok());
        return file;
    }

    std::string fifo_;
    std::unique_ptr<ui::Forms> forms_;
};

TEST_P(FifoItems, OpenEndsWithAMessage) {
    const std::string project = WriteProject();
    ui::InitProgramState();
    ui::StartUpOptions options;
    options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
    forms_ = std::make_unique<ui::Forms>(options);
    forms_->Main().show();
    dialogs->messages.clear();
    dialogs->fileAnswers = {{project}};
    dialogs->replies = {platform::Reply::Ok};
    {
        const Watchdog watchdog(std::string("打开 of a ") + GetParam().name + " FIFO");
        forms_->Main().N3Click();
    }
    ASSERT_FALSE(dialogs->messages.empty()) << "no message";
    bool said = false;
    for (const auto& m : dialogs->Texts())
        said = said || m.find(GetParam().said) != std::string::npos;
    EXPECT_TRUE(said) << dialogs->Texts()[0];
}

#ifdef VORLENTA_PROBE
TEST_P(FifoItems, ProbeRenderEndsWithAMessage) {
    const std::string project = WriteProject();
    QProcess probe;
    probe.start(VORLENTA_PROBE, {"render", QString::fromStdString(project), "0", "0", "0",
                                 QString::fromStdString((Dir() / "out.png").string()), "--work",
                                 QString::fromStdString(Dir().string())});
    ASSERT_TRUE(testsupport::WaitForEnd(probe, "probe render of a FIFO item"))
        << "probe render waits on the FIFO";
    EXPECT_NE(probe.exitCode(), 0);
    const std::string said =
        (probe.readAllStandardOutput() + probe.readAllStandardError()).toStdString();
    EXPECT_NE(said.find(GetParam().said), std::string::npos) << said;
}
#endif

INSTANTIATE_TEST_SUITE_P(Kinds, FifoItems, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
