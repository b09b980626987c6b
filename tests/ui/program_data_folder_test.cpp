// The program as installed: started from a folder of its own with an empty
// home, it writes nothing beside its executable and keeps its data under the
// home's data folder.
#ifdef VORLENTA_PROGRAM

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <filesystem>
#include <set>

#include "../support/process_wait.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(ProgramDataFolder, AFreshUserGetsADataFolderAndTheProgramFolderStaysUntouched) {
    QTemporaryDir temp;
    const fs::path root = temp.path().toStdString();
    const fs::path bin = root / "bin";
    const fs::path home = root / "home";
    fs::create_directories(bin);
    fs::create_directories(home);
    const fs::path built(VORLENTA_PROGRAM);
    fs::copy_file(built, bin / "vorlenta");
    fs::copy_file(built.parent_path() / "vorlenta.ini", bin / "vorlenta.ini");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.string()));
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.remove(variable);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setWorkingDirectory(QString::fromStdString(root.string()));
    program.start(QString::fromStdString((bin / "vorlenta").string()), {});
    ASSERT_TRUE(testsupport::WaitForStart(program, "the program"));

    // The start-up load records the (still unnamed) project in the data
    // folder; the window is up soon after.
    const fs::path config = home / ".local/share/vorlenta/led_config.ini";
    EXPECT_TRUE(testsupport::WaitFor("led_config.ini in the data folder", [&] {
        return fs::exists(config) || program.waitForFinished(100) ||
               program.state() != QProcess::Running;
    }));
    const bool started = fs::exists(config);
    if (program.state() == QProcess::Running) {
        program.waitForFinished(1000);  // let it settle into its event loop
        program.terminate();
        if (!program.waitForFinished(30000)) {
            program.kill();
            program.waitForFinished(30000);
        }
    }
    const std::string output = program.readAll().toStdString();
    ASSERT_TRUE(started) << "no led_config.ini in the data folder; output:\n" << output;
    EXPECT_TRUE(fs::is_directory(home / ".local/share/vorlenta"));
    EXPECT_EQ(Names(bin), (std::set<std::string>{"vorlenta", "vorlenta.ini"})) << output;
}

}  // namespace

#endif
