// The card simulator beside the real program on one computer, as the README
// tells a person to run it: its simulator command runs exactly as written,
// the settings code the README names is typed into the real panel with the
// shipped vorlenta.ini, page 通讯 gets the address and password the README
// names through its boxes, and 发送 of the
// main window delivers the file while the program holds UDP port 8453 on
// every address. The test runs itself again inside a network namespace of
// its own (loopback only), so the fixed port never meets anything else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

#include "../support/own_process_case.h"
#include "../support/process_wait.h"
#include "../support/qmd_project.h"
#include "app_support.h"
#include "compile/frame_encoder.h"
#include "compile/globals.h"
#include "core/new_window.h"
#include "encode/card_settings.h"
#include "link/send_data.h"
#include "render/globals.h"
#include "ui/forms.h"
#include "ui/globals.h"

namespace {

using namespace std::chrono_literals;

constexpr char kInsideVariable[] = "VORLENTA_TEST_IN_OWN_NETNS";
constexpr char kSecondCopyVariable[] = "VORLENTA_TEST_SECOND_COPY";

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The README's "Card simulator" section.
std::string SimulatorSection() {
    const std::string readme =
        ReadText(std::filesystem::path(VORLENTA_FIXTURES) / ".." / ".." / "README.md");
    const auto begin = readme.find("## Card simulator");
    if (begin == std::string::npos) return {};
    const auto end = readme.find("\n## ", begin + 1);
    return readme.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The lines of the section's code blocks that start the simulator.
std::vector<std::string> SimulatorCommands(const std::string& section) {
    std::vector<std::string> commands;
    std::istringstream lines(section);
    bool inBlock = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("```", 0) == 0) {
            inBlock = !inBlock;
            continue;
        }
        if (inBlock && line.rfind("build/tools/cardsim/cardsim ", 0) == 0) commands.push_back(line);
    }
    return commands;
}

std::vector<uint8_t> HexBytes(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

QString Self() {
    return QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe"));
}

class InsideNamespace : public testsupport::StartUpFixture {
  public:
    InsideNamespace() {
        compile::InitCompileGlobals();
        compile::InstallFrameEncoder();
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        core::ProgramDocument().Clear();
        dialogs->messages.clear();
        forms_->Main().show();
    }
    ~InsideNamespace() {
        core::StopAndJoin(core::SendThread);
        forms_.reset();
        render::EncodeScreenFrameHook = nullptr;
    }

    void Run() {
        QTemporaryDir work;
        QProcess simulator;
        ASSERT_NO_FATAL_FAILURE(StartSimulator(work, simulator));
        ASSERT_NO_FATAL_FAILURE(PrepareTheScreenAsTheReadmeSays());
        ASSERT_NO_FATAL_FAILURE(SendAndExpectDone());
        ExpectCardHoldsTheFile(work, simulator);
    }

    // Two copies of the program in one namespace: this one holds the port;
    // a second one started now says the port is taken and sends nothing,
    // and this one's next 发送 is done and whole.
    void RunWithASecondCopy(const QString& self) {
        QTemporaryDir work;
        QProcess simulator;
        ASSERT_NO_FATAL_FAILURE(StartSimulator(work, simulator));
        ASSERT_NO_FATAL_FAILURE(PrepareTheScreenAsTheReadmeSays());
        ASSERT_NO_FATAL_FAILURE(SendAndExpectDone());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kSecondCopyVariable, "1");
        EXPECT_TRUE(testsupport::PassedAlone(testsupport::RunOwnProcess(
            self, {"--gtest_filter=CardSimulatorBeside.TwoCopiesOfTheProgram*"}, environment)));

        ASSERT_NO_FATAL_FAILURE(SendAndExpectDone());
        ExpectCardHoldsTheFile(work, simulator);
    }

    // The second copy: its 发送 ends at once with the port's message.
    void RunAsTheSecondCopy() {
        ASSERT_NO_FATAL_FAILURE(PrepareTheScreenAsTheReadmeSays());
        QTest::mouseClick(forms_->Main().menu.ToolButton13, Qt::LeftButton);
        ASSERT_TRUE(WaitFor(
            [] { return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running; }));
        EXPECT_EQ(cardlink::LastTransferResult().end, cardlink::TransferEnd::Failed);
        const std::string taken = "UDP端口8453已被其他程序占用,不能与控制卡通讯!";
        EXPECT_EQ(cardlink::LastTransferResult().message, taken);
        ASSERT_TRUE(WaitFor([this] { return !dialogs->messages.empty(); }));
        EXPECT_EQ(dialogs->Texts().front(), taken);
    }

  private:
    // A screen with a picture, the settings code typed and page 通讯 filled.
    void PrepareTheScreenAsTheReadmeSays() {
        AddScreen();
        ASSERT_NO_FATAL_FAILURE(Unlock(SettingsCode(SimulatorSection())));
        ASSERT_NO_FATAL_FAILURE(GiveTheScreenItsLink());
    }

    void StartSimulator(QTemporaryDir& work, QProcess& simulator) {
        const std::string section = SimulatorSection();
        const auto commands = SimulatorCommands(section);
        ASSERT_EQ(commands.size(), 1u) << "one simulator command in the README";
        // What the README tells the person to give the screen.
        for (const char* named : {"127.0.0.2", "888888", "ends when its input closes",
                                  "通讯选择 IP", "输入密码", "进入"})
            ASSERT_NE(section.find(named), std::string::npos) << named;
        ASSERT_FALSE(SettingsCode(section).empty()) << "the README names the settings code to type";

        // The command as written, from a folder where build/ is this build.
        std::filesystem::create_directory_symlink(
            VORLENTA_BUILD_DIR, std::filesystem::path(work.path().toStdString()) / "build");
        simulator.setWorkingDirectory(work.path());
        simulator.start("sh", {"-c", QString::fromStdString(commands.front())});
        ASSERT_TRUE(testsupport::WaitForLine(simulator, "the README's simulator command"));
        ASSERT_TRUE(simulator.readLine().startsWith("ready"))
            << simulator.readAllStandardError().toStdString();
    }

    void SendAndExpectDone() {
        QTest::mouseClick(forms_->Main().menu.ToolButton13, Qt::LeftButton);
        ASSERT_TRUE(WaitFor(
            [] { return cardlink::LastTransferResult().end != cardlink::TransferEnd::Running; }));
        // The progress dialog closes on the result and gives 发送 back.
        ASSERT_TRUE(WaitFor([this] { return forms_->Main().menu.ToolButton13->isEnabled(); }));
        EXPECT_EQ(cardlink::LastTransferResult().end, cardlink::TransferEnd::Done)
            << cardlink::LastTransferResult().message;
        EXPECT_TRUE(dialogs->messages.empty()) << dialogs->Texts().front();
    }

    // The simulator ends when its input closes, leaving what the card holds.
    void ExpectCardHoldsTheFile(QTemporaryDir& work, QProcess& simulator) {
        simulator.closeWriteChannel();
        ASSERT_TRUE(testsupport::WaitForEnd(simulator, "the simulator, its input closed"));
        EXPECT_EQ(simulator.exitCode(), 0) << simulator.readAllStandardError().toStdString();
        QFile dump(work.filePath("card.json"));
        ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
        const QJsonObject state = QJsonDocument::fromJson(dump.readAll()).object();
        const std::string file = ReadText(encode::OfflineDataFilePath(0));
        ASSERT_GE(file.size(), 1024u);
        auto held = HexBytes(state["storage"].toString().toStdString());
        ASSERT_GE(held.size(), file.size());
        held.resize(file.size());
        EXPECT_EQ(held, std::vector<uint8_t>(file.begin(), file.end()));
    }

    // Until the condition holds, the event loop running, as long as the
    // test's bound allows.
    template <class Condition>
    static ::testing::AssertionResult WaitFor(Condition condition) {
        return testsupport::WaitFor("the condition", condition);
    }

    void AddScreen() {
        core::Scrn screen = testsupport::QmdScreen();
        screen.Name = "屏一";
        screen.TS = "MAC";  // the link comes through page 通讯
        core::ProjectDocument& doc = core::ProgramDocument();
        core::DocumentNode& node = doc.AddScreen(std::move(screen));
        const auto picture = (Dir() / "a.bmp").string();
        QImage image(64, 32, QImage::Format_RGB888);
        image.fill(Qt::red);
        image.save(QString::fromStdString(picture));
        auto& program = doc.AddProgram(node, core::NewProgram());
        auto window = core::NewWindow(core::WindowCommand::PictureText, *node.Screen());
        window->Items<core::Tuw>()->Append(core::NewTuw(picture));
        doc.AddWindow(program, std::move(window));
        doc.Select(&node);
    }

    // The settings code the README tells the person to type: the first
    // `code` after "Type".
    static std::string SettingsCode(const std::string& section) {
        const auto type = section.find("Type `");
        if (type == std::string::npos) return {};
        const auto begin = type + 6;
        const auto end = section.find('`', begin);
        return end == std::string::npos ? std::string() : section.substr(begin, end - begin);
    }

    // The notebook and 发送 stay locked until the code is typed into the
    // panel's box and 进入 pressed, with the vorlenta.ini the build ships.
    void Unlock(const std::string& code) {
        std::filesystem::copy_file(VORLENTA_SHIPPED_INI, Dir() / "vorlenta.ini",
                                   std::filesystem::copy_options::overwrite_existing);
        ui::TForm1& main = forms_->Main();
        main.PanelUpdate();
        ASSERT_FALSE(main.menu.ToolButton13->isEnabled()) << "locked before the code";
        ui::PasswordPanel& panel = main.settingsPages->password;
        ASSERT_EQ(panel.MaskEdit4.placeholderText(), QString::fromUtf8("输入密码"));
        QTest::keyClicks(&panel.MaskEdit4, QString::fromStdString(code));
        ASSERT_EQ(panel.BitBtn4.text(), QString::fromUtf8("进入"));
        QTest::mouseClick(&panel.BitBtn4, Qt::LeftButton);
        ASSERT_TRUE(main.menu.ToolButton13->isEnabled());
    }

    // Page 通讯 as the README says: 通讯选择 IP, the address and the password
    // typed into their boxes.
    void GiveTheScreenItsLink() {
        QTabWidget& notebook = forms_->Main().screenPages.TabbedNotebook2;
        for (int page = 0; page < notebook.count(); ++page)
            if (notebook.tabText(page) == QString::fromUtf8("通讯")) notebook.setCurrentIndex(page);
        ASSERT_EQ(notebook.tabText(notebook.currentIndex()), QString::fromUtf8("通讯"));
        ui::LinkPage& link = forms_->Main().settingsPages->link;
        ASSERT_TRUE(link.RadioButton1.isVisible());
        QTest::mouseClick(&link.RadioButton1, Qt::LeftButton);
        for (auto [box, text] :
             {std::pair{&link.Edit14, "127.0.0.2"}, std::pair{&link.Edit9, "888888"}}) {
            box->selectAll();
            QTest::keyClicks(box, QString::fromUtf8(text));
        }
        const core::Scrn& screen = *core::ProgramDocument().Screen(0).Screen();
        ASSERT_EQ(screen.TS, "IP");
        ASSERT_EQ(screen.IP, "127.0.0.2");
        ASSERT_EQ(screen.TSMM, "888888");
    }

    std::unique_ptr<ui::Forms> forms_;
};

// Runs `filter` again, alone, in a network namespace of its own with
// loopback up; skips when that cannot be made.
void RunInOwnNamespace(const char* filter) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a network namespace";
    QProcess probe;
    probe.start("unshare", {"-n", "true"});
    const ::testing::AssertionResult ended = testsupport::WaitForEnd(probe, "unshare -n true");
    if (!ended && probe.error() != QProcess::FailedToStart) FAIL() << ended.message();
    if (!ended || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "cannot make a network namespace with unshare -n";

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kInsideVariable, "1");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    EXPECT_TRUE(testsupport::PassedAlone(
        testsupport::RunOwnProcess("unshare",
                                   {"-n", "sh", "-c", "ip link set lo up && exec \"$0\" \"$1\"",
                                    Self(), QString("--gtest_filter=") + filter},
                                   environment)));
}

TEST(CardSimulatorBeside, TheReadmeWayDeliversWithSendOfTheMainWindow) {
    if (qEnvironmentVariableIsSet(kInsideVariable)) {
        InsideNamespace inside;
        inside.Run();
        return;
    }
    RunInOwnNamespace("CardSimulatorBeside.TheReadmeWay*");
}

TEST(CardSimulatorBeside, TwoCopiesOfTheProgramTheSecondSaysThePortIsTaken) {
    if (qEnvironmentVariableIsSet(kSecondCopyVariable)) {
        InsideNamespace second;
        second.RunAsTheSecondCopy();
        return;
    }
    if (qEnvironmentVariableIsSet(kInsideVariable)) {
        InsideNamespace first;
        first.RunWithASecondCopy(Self());
        return;
    }
    RunInOwnNamespace("CardSimulatorBeside.TwoCopies*");
}

}  // namespace
