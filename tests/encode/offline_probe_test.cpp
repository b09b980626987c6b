// probe offline check FILE, run as outside checks run it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <filesystem>
#include <fstream>

#include "../support/process_wait.h"
#include "offline_test_file.h"

#ifdef VORLENTA_PROBE

namespace encode::testing {
namespace {

// Runs the probe program named by VORLENTA_PROBE as "offline check FILE" and checks its exit
// status and standard output. The test is compiled only when that macro is defined. The test
// writes the whole SmallBorderedFile and a copy cut short by one sector into a folder named after
// the process id, and it also names a file that does not exist. A sound file must exit 0 and print
// JSON. Every other case must exit 1.
struct ProbeRun {
    int status;
    std::string out;
};

ProbeRun Probe(const std::string& file) {
    const QStringList args{"offline", "check", QString::fromStdString(file)};
    QProcess process;
    // Standard error is thrown away so that only the JSON on standard output is compared.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(VORLENTA_PROBE, args);
    // Waits for the process to end and gives its exit code. The command text labels the run if it
    // fails.
    const int status = testsupport::ExitCodeAtEnd(process, testsupport::CommandText("probe", args));
    return {status, process.readAllStandardOutput().toStdString()};
}

TEST(OfflineProbe, SoundFilesExitZeroAndOthersOne) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vorlenta-offline-probe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = SmallBorderedFile();
    const auto write = [&](const char* name, std::size_t size) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(size));
        return (dir / name).string();
    };
    const ProbeRun sound = Probe(write("sound.bin", file.size()));
    EXPECT_EQ(sound.status, 0);
    EXPECT_EQ(sound.out.rfind("{\"sound\": true, \"layout\": \"program\", \"sectors\": ", 0), 0u)
        << sound.out;
    // Cutting the last sector makes the file shorter than the end sector recorded in its header.
    const ProbeRun cut = Probe(write("cut.bin", file.size() - 512));
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.out.find("\"reason\": \"header says the file ends"), std::string::npos)
        << cut.out;
    EXPECT_EQ(Probe((dir / "missing.bin").string()).status, 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace encode::testing

#endif
