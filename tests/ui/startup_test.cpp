/*
 * Checks start-up decisions: LoadStartupProject reads the config file and either creates it, adds
 * a default screen, or passes the named path to the load action, and DeliverOrSayWhyNot turns a
 * thrown exception into one refusal message. LoadRecorder supplies the actions, records each call
 * and can throw on request, so every test checks the returned StartupProject, the call counts,
 * ProjectFileName and the dialog messages. The later tests cover the mosaic order tables,
 * FormatInt, InitGlobals and StopWorkerThreads, which start-up relies on.
 */
#include "ui/startup.h"

#include <gtest/gtest.h>

#include <QThread>
#include <cerrno>
#include <fstream>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>

#include "app_support.h"
#include "core/format_int.h"
#include "core/globals.h"
#include "core/mosaic_orders.h"
#include "core/project_document.h"
#include "render/globals.h"
#include "render/pace_thread.h"
#include "ui/guarded_application.h"

namespace {

using ui::StartupProject;

// Counts what the start-up load asks for.
struct LoadRecorder {
    int newScreens = 0;
    std::vector<std::string> loaded;
    // failLoad is tested before runOutOfMemory, so if both are set the runtime_error is thrown.
    bool failLoad = false;
    bool runOutOfMemory = false;

    // The lambdas capture this, so the actions must not outlive the recorder.
    ui::StartupProjectActions Actions() {
        ui::StartupProjectActions actions;
        actions.newScreen = [this] { ++newScreens; };
        actions.loadProject = [this](const std::string& path) {
            loaded.push_back(path);
            if (failLoad) throw std::runtime_error("文件结构不对!");
            if (runOutOfMemory) throw std::bad_alloc();
            return core::ProjectForm::Xml;
        };
        return actions;
    }
};

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next call reads them; empty bytes leave an empty file.
    std::ofstream(file, std::ios::binary) << bytes;
}

class StartupLoadTest : public ::testing::Test, public testsupport::StartUpFixture {};

TEST_F(StartupLoadTest, MissingConfigIsCreatedEmptyWithADefaultScreen) {
    LoadRecorder recorder;
    // With no config, the file is created at zero bytes, one default screen is added, and nothing
    // is loaded.
    EXPECT_EQ(ui::LoadStartupProject(Config(), recorder.Actions()), StartupProject::ConfigCreated);
    ASSERT_TRUE(std::filesystem::exists(Config()));
    EXPECT_EQ(std::filesystem::file_size(Config()), 0u);
    EXPECT_EQ(recorder.newScreens, 1);
    EXPECT_TRUE(recorder.loaded.empty());
    EXPECT_EQ(core::ProjectFileName(), "");
}

TEST_F(StartupLoadTest, WhatTheConfigNamesDecidesTheLoad) {
    const std::filesystem::path project = Dir() / "节目 1.qm";
    WriteFile(project, "<x/>");
    std::filesystem::create_directory(Dir() / "folder.qm");
    struct Case {
        const char* what;
        std::string content;
        StartupProject outcome;
        bool loads;
    };
    // The config text is taken as a path exactly as written: a trailing LF or CR LF no longer
    // names the project, and a folder is treated as missing, so only the exact path of the regular
    // file loads.
    const Case cases[] = {
        {"empty file", "", StartupProject::NoProjectNamed, false},
        {"path followed by a line break", project.string() + "\n", StartupProject::ProjectMissing,
         false},
        {"path followed by CR LF", project.string() + "\r\n", StartupProject::ProjectMissing,
         false},
        {"no such file", (Dir() / "gone.qm").string(), StartupProject::ProjectMissing, false},
        {"a folder", (Dir() / "folder.qm").string(), StartupProject::ProjectMissing, false},
        {"the project itself", project.string(), StartupProject::Loaded, true},
    };
    for (const Case& k : cases) {
        // The name is cleared on every pass so a Loaded case cannot leave its name set for the
        // next case's check.
        core::ProgramDocument().SetFileName("");
        WriteFile(Config(), k.content);
        LoadRecorder recorder;
        EXPECT_EQ(ui::LoadStartupProject(Config(), recorder.Actions()), k.outcome) << k.what;
        EXPECT_EQ(recorder.newScreens, k.loads ? 0 : 1) << k.what;
        EXPECT_EQ(recorder.loaded.size(), k.loads ? 1u : 0u) << k.what;
        EXPECT_EQ(core::ProjectFileName(), k.loads ? project.string() : "") << k.what;
        // An unchanged size shows that no outcome rewrites the config.
        EXPECT_EQ(std::filesystem::file_size(Config()), k.content.size())
            << k.what << ": the config is only read";
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(StartupLoadTest, FailedLoadShowsItsMessageAndLeavesTheProjectUnnamed) {
    const std::filesystem::path project = Dir() / "bad.qm";
    WriteFile(project, "not xml");
    WriteFile(Config(), project.string());
    LoadRecorder recorder;
    recorder.failLoad = true;
    // A failing load returns LoadFailed, shows the exception's own text, and still adds the
    // default screen.
    EXPECT_EQ(ui::LoadStartupProject(Config(), recorder.Actions()), StartupProject::LoadFailed);
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"文件结构不对!"});
    EXPECT_EQ(core::ProjectFileName(), "") << "a later save must not overwrite the unread file";
    EXPECT_EQ(recorder.newScreens, 1) << "an empty document still gets its screen";
}

// Memory running out while the project loads is said with the file, not as
// the bare name of the exception.
TEST_F(StartupLoadTest, ALoadThatRunsOutOfMemorySaysSoNamingTheFile) {
    const std::filesystem::path project = Dir() / "large.qm";
    WriteFile(project, "<x/>");
    WriteFile(Config(), project.string());
    LoadRecorder recorder;
    recorder.runOutOfMemory = true;
    // A bad_alloc is reported with the file's path in the message, not with what().
    EXPECT_EQ(ui::LoadStartupProject(Config(), recorder.Actions()), StartupProject::LoadFailed);
    EXPECT_EQ(dialogs->Texts(),
              std::vector<std::string>{"无法打开项目文件“" + project.string() + "”：内存不足"});
    EXPECT_EQ(recorder.newScreens, 1);
}

// An event whose handling fails, however, is given up, said with the
// warning icon naming what failed, and the program goes on.
TEST_F(StartupLoadTest, AnEventThatFailsIsGivenUpAndSaid) {
    struct Case {
        const char* what;
        std::function<bool()> deliver;
        const char* said;
    };
    // Each message is the same prefix followed by the failure's text; the system_error case
    // expects the translated text for EAGAIN, and a thrown int, which has no what(), gets 未知的错误.
    const Case cases[] = {
        {"out of memory", []() -> bool { throw std::bad_alloc(); }, "这一步未能完成：内存不足"},
        {"a failure with its text",
         []() -> bool { throw std::runtime_error("无法读取文件“a.qm”"); },
         "这一步未能完成：无法读取文件“a.qm”"},
        {"a system error",
         []() -> bool { throw std::system_error(EAGAIN, std::generic_category()); },
         "这一步未能完成：资源暂时不可用"},
        {"a library's own failure", []() -> bool { throw std::out_of_range("vector"); },
         "这一步未能完成：vector"},
        {"no std::exception at all", []() -> bool { throw 42; }, "这一步未能完成：未知的错误"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->messages.clear();
        // A throwing delivery returns false and shows exactly one message, always of Refusal
        // severity.
        EXPECT_FALSE(ui::DeliverOrSayWhyNot(c.deliver));
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].text, c.said);
        EXPECT_EQ(dialogs->messages[0].severity, platform::Severity::Refusal);
    }
    dialogs->messages.clear();
    EXPECT_TRUE(ui::DeliverOrSayWhyNot([] { return true; }));
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(StartupLoadTest, WithoutAProjectReaderTheNamedFileIsLeftAlone) {
    const std::filesystem::path project = Dir() / "p.qm";
    WriteFile(project, "<x/>");
    WriteFile(Config(), project.string());
    LoadRecorder recorder;
    ui::StartupProjectActions actions = recorder.Actions();
    // A null loadProject is treated as having no reader: the file is not loaded, a default screen
    // is added, and no name is set.
    actions.loadProject = nullptr;
    ui::LoadStartupProject(Config(), actions);
    EXPECT_EQ(recorder.newScreens, 1);
    EXPECT_EQ(core::ProjectFileName(), "");
}

TEST(MosaicOrders, RowsArePermutationsAndEqualAtEveryStart) {
    core::FillMosaicOrders();
    const auto small = core::MosaicOrderSmall;
    const auto medium = core::MosaicOrderMedium;
    const auto large = core::MosaicOrderLarge;
    auto checkRows = [](const auto& table, const char* name) {
        for (const auto& row : table) {
            std::vector<int32_t> sorted(row.begin(), row.end());
            std::sort(sorted.begin(), sorted.end());
            for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], int32_t(i)) << name;
            // Each row must hold 0 to n-1 once each and must not already be in ascending order;
            // rows 0 and 1 must also differ.
            EXPECT_FALSE(std::is_sorted(row.begin(), row.end())) << name << ": shuffled";
        }
        EXPECT_NE(table[0], table[1]) << name << ": rows differ";
    };
    checkRows(small, "small");
    checkRows(medium, "medium");
    checkRows(large, "large");

    // Only two tables are cleared before refilling; equal results show that FillMosaicOrders is
    // deterministic rather than seeded differently on each call.
    core::MosaicOrderSmall = {};
    core::MosaicOrderLarge = {};
    core::FillMosaicOrders();
    EXPECT_EQ(core::MosaicOrderSmall, small);
    EXPECT_EQ(core::MosaicOrderMedium, medium);
    EXPECT_EQ(core::MosaicOrderLarge, large);
}

TEST(FormatInt, DecimalTextWithSignAndNoPadding) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"},
        {-1, "-1"},
        {-305, "-305"},
        {7, "7"},
        {2147483647, "2147483647"},
        {std::numeric_limits<int32_t>::min(), "-2147483648"},
    };
    // The minimum int32 has no positive counterpart, so FormatInt must print it without negating
    // it.
    for (const auto& [value, text] : cases) EXPECT_EQ(core::FormatInt(value), text);
    std::string caller = "old text";
    // This overload writes into the caller's string and returns that same object.
    std::string& result = core::FormatInt(-42, caller);
    EXPECT_EQ(&result, &caller);
    EXPECT_EQ(caller, "-42");
}

TEST(InitGlobals, PutsTheSharedStateBackToItsStart) {
    core::SectorsSent = 5;
    core::SendFinished = 1;
    core::FrameReadyEvent.Set();
    core::InitGlobals();
    EXPECT_EQ(core::SectorsSent, 0);
    EXPECT_EQ(core::SendFinished, 0);
    // A zero-length wait returning false shows that InitGlobals reset the event that was set
    // above.
    EXPECT_FALSE(core::FrameReadyEvent.Wait(std::chrono::milliseconds(0)));
}

TEST(WorkerThreads, StopAsksJoinsAndClearsTheSlots) {
    testsupport::EnsureApp();
    auto worker = [] {
        // The worker only leaves its loop once interruption is requested, waking every 5 ms, so
        // StopWorkerThreads must request interruption before it joins or the join would not
        // return.
        return std::unique_ptr<QThread>(QThread::create([] {
            while (!QThread::currentThread()->isInterruptionRequested())
                core::FrameReadyEvent.Wait(std::chrono::milliseconds(5));
        }));
    };
    QObject gui;
    core::SendThread = worker();
    core::SendThread->start();
    render::PaceThread = std::make_unique<render::mytimer>(false, 25, &gui, [] {});
    ui::StopWorkerThreads();
    EXPECT_EQ(core::SendThread, nullptr);
    EXPECT_EQ(render::PaceThread, nullptr);
    // A second call finds both slots null and must do nothing.
    ui::StopWorkerThreads();  // empty slots: nothing to do
}

}  // namespace
