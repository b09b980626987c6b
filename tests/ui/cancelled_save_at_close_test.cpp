// The save at close of a changed project that has no file yet asks for a name
// once the user chose 保存. The user who cancels that dialog cancels the close: the program runs on
// with the project as it was, and the next close asks again. A quit nothing can stop (the
// application ending without the close) saves when it can and lets the threads go whatever the
// save's outcome, asking nothing it could not honour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QThread>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app_support.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "core/project_json.h"
#include "core/project_xml_file.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/main_menu.h"

namespace {

namespace fs = std::filesystem;

class CancelledSaveAtCloseTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    CancelledSaveAtCloseTest() { Start(); }
    ~CancelledSaveAtCloseTest() override {
        forms_.reset();
        core::StopAndJoin(core::SendThread);
    }

    // The program started afresh: a program with a static text, never saved,
    // and a transfer running, which the close's work stops.
    void Start() {
        forms_.reset();
        core::StopAndJoin(core::SendThread);
        ResetProgramDocument();
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        dialogs->messages.clear();
        main().show();
        main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&doc().Screen(0)));
        main().N11Click();
        main().tree.TreeView1.setCurrentIndex(main().tree.IndexOf(&doc().Screen(0).Child(0)));
        main().AddWindowClick(core::WindowCommand::StaticText);
        project_ = core::ProjectToJson(doc().Tree());
        core::SendThread = std::unique_ptr<QThread>(QThread::create([] {
            while (!QThread::currentThread()->isInterruptionRequested()) QThread::msleep(2);
        }));
        core::SendThread->start();
    }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }
    std::string Project() const { return (Dir() / "工程.qm").string(); }

    std::unique_ptr<ui::Forms> forms_;
    QJsonArray project_;
};

struct ClosePath {
    const char* name;
    std::function<void(ui::TForm1&)> close;
};

const ClosePath kClosePaths[] = {
    {"退出", [](ui::TForm1& main) { main.menu.N6->trigger(); }},
    {"the close box", [](ui::TForm1& main) { main.close(); }},
};

TEST_F(CancelledSaveAtCloseTest, CancellingTheNameKeepsTheProgramWithTheProjectAsItWas) {
    for (const ClosePath& path : kClosePaths) {
        SCOPED_TRACE(path.name);
        dialogs->fileRequests.clear();
        dialogs->messages.clear();
        dialogs->replies = {platform::Reply::Yes};  // 保存
        path.close(main());  // the scripted dialogs cancel the file dialog
        ASSERT_EQ(dialogs->fileRequests.size(), 1u) << "the save asked for a name";
        EXPECT_EQ(dialogs->fileRequests[0].kind, platform::FileDialogKind::Save);
        EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"项目尚未保存，退出前要保存吗？"});
        EXPECT_TRUE(main().isVisible());
        EXPECT_NE(core::SendThread, nullptr) << "the close's work did not run";
        EXPECT_EQ(core::ProjectToJson(doc().Tree()), project_);
        EXPECT_EQ(core::ProjectFileName(), "");
        EXPECT_EQ(core::ReadLastProject(Config()), "") << "no project is the last one";
    }

    // The work can still be saved: the next 退出 asks again, saves and ends.
    dialogs->fileRequests.clear();
    dialogs->fileAnswers = {{Project()}};
    dialogs->replies = {platform::Reply::Yes};
    main().menu.N6->trigger();
    EXPECT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_FALSE(main().isVisible());
    EXPECT_TRUE(fs::exists(Project()));
    EXPECT_EQ(core::ProjectFileName(), Project());
    EXPECT_EQ(core::ReadLastProject(Config()), Project());
    EXPECT_EQ(core::SendThread, nullptr);
}

// The application's last signal, as it comes when the program ends without
// the close of its main window.
void AboutToQuit() {
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit",
                                          Qt::DirectConnection));
}

TEST_F(CancelledSaveAtCloseTest, AnEndNothingCanStopLetsTheThreadsGoWhateverTheSave) {
    struct Outcome {
        const char* name;
        std::vector<std::vector<std::string>> fileAnswers;
    };
    const Outcome outcomes[] = {
        {"name cancelled", {}},
        {"save failed", {{(Dir() / "missing/工程.qm").string()}}},
    };
    for (const Outcome& outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        Start();
        dialogs->fileAnswers = outcome.fileAnswers;
        dialogs->replies = {platform::Reply::No};  // a question would be answered "stay"
        AboutToQuit();
        EXPECT_EQ(core::SendThread, nullptr) << "the close's work ran";
        for (const platform::Message& shown : dialogs->messages)
            EXPECT_EQ(shown.buttons, platform::Buttons::Ok) << "nothing asked: " << shown.text;
        EXPECT_TRUE(main().FormClose()) << "the close's work ran once";
        EXPECT_FALSE(fs::exists(Project()));
    }
}

}  // namespace
