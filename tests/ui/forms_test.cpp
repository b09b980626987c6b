/*
 * Tests that building ui::Forms starts the program correctly: every window exists, the combo boxes
 * are filled, the project named in the config is loaded, and packet capture is either reported
 * missing or lists its adapters. They also test that closing the main window saves the project,
 * stops the send thread and unloads capture. SetUp and TearDown reset the program document and
 * platform::Pcap around every test, and SetUp also empties AdapterList. These globals outlive any
 * one Forms object, so a test would otherwise see the state the previous test left behind.
 */
#include "ui/forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <cstring>
#include <fstream>

#include "../support/own_network_namespace.h"
#include "app_support.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "platform/adapters.h"
#include "platform/globals.h"
#include "ui/globals.h"
#include "ui/startup.h"

namespace {

class FormsTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    void SetUp() override {
        core::ProgramDocument().Clear();
        platform::Pcap = platform::PcapApi();
        platform::AdapterList.clear();
    }
    void TearDown() override {
        core::ProgramDocument().Clear();
        platform::Pcap = platform::PcapApi();
    }
    // Points libpcap loading at a path that cannot exist, so start-up takes its no-capture branch
    // whether or not the library is installed.
    static ui::StartUpOptions WithoutPcap() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        return options;
    }
};

TEST_F(FormsTest, StartsWithoutPacketCaptureAndBuildsEveryWindow) {
    {
        ui::Forms forms(WithoutPcap());
        // The missing library produces exactly one message during construction, and start-up
        // carries on.
        ASSERT_EQ(dialogs->messages.size(), 1u) << "one message about the missing library";
        EXPECT_NE(dialogs->messages[0].text.find("libpcap"), std::string::npos);
        EXPECT_FALSE(platform::Pcap.Loaded());
        EXPECT_TRUE(platform::AdapterList.empty());

        ui::TForm1& main = forms.Main();
        EXPECT_EQ(ui::Form1, &main);
        EXPECT_EQ(main.windowTitle(), "RUZidaz");
        for (QWidget* form :
             std::initializer_list<QWidget*>{ui::Form2, ui::Form3, ui::Form4, ui::Form5, ui::Form6,
                                             ui::Form8, ui::Form9, ui::Form10, ui::Form11})
            ASSERT_NE(form, nullptr);
        EXPECT_EQ(ui::Form11->objectName(), "Form11");
        for (const char* panel : {"Panel2", "Panel3", "XSP"}) {
            QWidget* widget = main.findChild<QWidget*>(panel);
            ASSERT_NE(widget, nullptr) << panel;
            EXPECT_TRUE(widget->isHidden()) << panel;
        }
        for (const char* name : {"ComboBox22", "ComboBox23", "ComboBox29", "ComboBox30"}) {
            QComboBox* sizes = main.findChild<QComboBox*>(name);
            ASSERT_NE(sizes, nullptr) << name;
            // The size boxes hold every value from 0 to 500 inclusive, which is 501 entries; index
            // 500 is therefore "500".
            ASSERT_EQ(sizes->count(), 501) << name;
            EXPECT_EQ(sizes->itemText(0), "0") << name;
            EXPECT_EQ(sizes->itemText(500), "500") << name;
        }
        // Font sizes start at 1: a size of 0 is refused.
        for (const char* name : {"ComboBox16", "ComboBox27", "ComboBox40", "ComboBox43"}) {
            QComboBox* sizes = main.findChild<QComboBox*>(name);
            ASSERT_NE(sizes, nullptr) << name;
            // These boxes start at 1, so the same top value of 500 leaves 500 entries, and index
            // 499 is "500".
            ASSERT_EQ(sizes->count(), 500) << name;
            EXPECT_EQ(sizes->itemText(0), "1") << name;
            EXPECT_EQ(sizes->itemText(499), "500") << name;
        }
        for (const char* name : {"ComboBox15", "ComboBox26", "ComboBox39", "ComboBox42"})
            EXPECT_GE(main.findChild<QComboBox*>(name)->findText(QString::fromUtf8("宋体")), 0);
        EXPECT_NE(core::CurrentClockLayout, nullptr);

        // The start-up load found no led_config.ini: created empty, one screen.
        EXPECT_EQ(std::filesystem::file_size(Config()), 0u);
        ASSERT_EQ(core::ProgramDocument().ScreenCount(), 1u);
        EXPECT_EQ(core::CurrentScreenNode(), &core::ProgramDocument().Screen(0));
        EXPECT_EQ(core::ProgramDocument().Screen(0).Caption(), "显示屏");
        EXPECT_EQ(core::ProgramDocument().Selected(), nullptr);
    }
    // Leaving the block destroys the Forms object, which must clear the global window pointers.
    EXPECT_EQ(ui::Form1, nullptr);
    EXPECT_EQ(ui::Form11, nullptr);
}

// Checks, when the start-up load adds its first node, which windows exist.
class LoadWitness : public core::DocumentListener {
  public:
    void NodeAdded(core::DocumentNode&) override {
        // Only the first NodeAdded call records which windows exist; every later call just raises
        // the count. For example, heard goes from 0 to 1 on the first call and the flags are set
        // then.
        if (heard++ > 0) return;
        mainWindowExists = ui::Form1 != nullptr;
        tableEditorExists = ui::Form5 != nullptr;
    }
    int heard = 0;
    bool mainWindowExists = false;
    // Starts as true, so the check that it is false passes only if the listener actually ran and
    // saw that Form5 was still null.
    bool tableEditorExists = true;
};

TEST_F(FormsTest, StartUpLoadsTheProjectNamedInTheConfig) {
    const std::filesystem::path project = Dir() / "last.qm";
    {
        core::DocumentTree tree;
        core::Scrn screen = core::NewScreen();
        screen.Name = "上次的屏";
        tree.AddScreen(std::move(screen));
        ASSERT_TRUE(core::WriteProjectXmlFile(tree, project.string()).ok());
    }
    // The config holds the project path as its only content, with no trailing newline.
    std::ofstream(Config(), std::ios::binary) << project.string();
    LoadWitness witness;
    auto hears = core::ProgramDocument().Subscribe(witness);
    ui::Forms forms(WithoutPcap());
    EXPECT_EQ(witness.heard, 1);
    EXPECT_TRUE(witness.mainWindowExists) << "the main window exists before the load";
    // A null Form5 at the time of the first NodeAdded places the load inside table-editor
    // construction, after the main window already exists.
    EXPECT_FALSE(witness.tableEditorExists) << "the load runs while the table editor is created";
    EXPECT_EQ(core::ProjectFileName(), project.string());
    ASSERT_EQ(core::ProgramDocument().ScreenCount(), 1u);
    EXPECT_EQ(core::ProgramDocument().Screen(0).Caption(), "上次的屏");
}

// Builds TForm1 directly and calls FormCreate by hand, with the real libpcap bound and its device
// listing replaced by a lambda that always fails with -1.
TEST_F(FormsTest, FailedAdapterListingIsReportedAndStartUpGoesOn) {
    ui::TForm1 form;
    platform::Pcap = platform::PcapApi::Bind();
    ASSERT_TRUE(platform::Pcap.Loaded());
    platform::Pcap.findalldevs = [](pcap_if_t** list, char* error) {
        *list = nullptr;
        std::strcpy(error, "no permission");
        return -1;
    };
    // A leftover entry shows that even a failed listing empties AdapterList.
    platform::AdapterList = {{"stale", "", {}}};
    form.FormCreate();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{"Error in pcap_findalldevs_ex"});
    EXPECT_TRUE(platform::AdapterList.empty());
    EXPECT_NE(core::CurrentClockLayout, nullptr);
    EXPECT_EQ(form.findChild<QComboBox*>("ComboBox16")->count(), 500);
}

TEST_F(FormsTest, WithLibpcapTheAdaptersAreListedSilently) {
    // Both listings below see the same adapters, whatever other tests add.
    const testsupport::OwnNetworkNamespace network;
    ui::Forms forms;
    EXPECT_TRUE(platform::Pcap.Loaded());
    EXPECT_TRUE(dialogs->messages.empty());
    std::vector<platform::Adapter> expected;
    std::string error;
    // Runs a second listing in the same namespace, then compares its adapter names with the
    // start-up list in order.
    ASSERT_EQ(platform::ListAdapters(platform::Pcap, expected, error), 0);
    ASSERT_EQ(platform::AdapterList.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(platform::AdapterList[i].name, expected[i].name);
}

TEST_F(FormsTest, ClosingTheMainWindowSavesStopsThreadsAndReleasesCapture) {
    ui::Forms forms;
    // A changed project without a file: 保存 asks for a name, which the user
    // gives.
    forms.Main().N22Click();
    // Counts the file requests, which is the number of times a save asked the user for a name.
    const auto saves = [&] { return dialogs->fileRequests.size(); };
    dialogs->replies = {platform::Reply::Yes};
    dialogs->fileAnswers = {{(Dir() / "closed.qm").string()}};
    // This thread stops only when an interruption is requested, so the expectation that SendThread
    // is null after the close shows that the close requested the stop and waited for the thread.
    core::SendThread = std::unique_ptr<QThread>(QThread::create([] {
        while (!QThread::currentThread()->isInterruptionRequested()) QThread::msleep(2);
    }));
    core::SendThread->start();
    forms.Main().show();
    EXPECT_TRUE(forms.Main().close());
    EXPECT_EQ(saves(), 1u);
    EXPECT_EQ(core::SendThread, nullptr);
    EXPECT_FALSE(platform::Pcap.Loaded());
    // A second FormClose must neither save again nor fail now that the thread and capture are
    // already gone.
    forms.Main().FormClose();
    EXPECT_EQ(saves(), 1u) << "the close runs once";
}

TEST_F(FormsTest, MainWindowShowsOffscreenWithItsTitle) {
    ui::Forms forms(WithoutPcap());
    forms.Main().show();
    // Processes pending events so that the show has taken effect before the visibility checks.
    QApplication::processEvents();
    EXPECT_TRUE(forms.Main().isVisible());
    bool found = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        found = found || (top->isVisible() && top->windowTitle() == "RUZidaz");
    EXPECT_TRUE(found);
}

}  // namespace
