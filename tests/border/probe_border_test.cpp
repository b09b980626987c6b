// The probe's border commands, run as a separate program.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "../support/probe_run.h"
#include "bmp_writer.h"

namespace {

using testsupport::ProbeRun;

// Runs the probe executable named by VORLENTA_PROBE with the given arguments. The result holds the
// exit status and the printed output.
ProbeRun RunProbe(const QStringList& args) {
    return testsupport::RunProbe(VORLENTA_PROBE, args);
}

// Renders cells as, for example, "[1, 2, 3]", with the comma-space spacing of the probe's output.
std::string CellsJson(const std::vector<int>& cells) {
    std::string out = "[";
    for (size_t i = 0; i < cells.size(); ++i) out += (i > 0 ? ", " : "") + std::to_string(cells[i]);
    return out + "]";
}

class ProbeBorderTest : public ::testing::Test {
  protected:
    // Creates the folder 边框/folder under the temporary directory and returns the path of file
    // n.bmp in it. That directory is the one passed to the probe as --work.
    std::string Preset(const char* folder, int n) {
        const std::filesystem::path dir =
            std::filesystem::path(dir_.path().toStdString()) / "边框" / folder;
        std::filesystem::create_directories(dir);
        return (dir / (std::to_string(n) + ".bmp")).string();
    }
    QString Work() const { return dir_.path(); }
    QTemporaryDir dir_;
};

TEST_F(ProbeBorderTest, PresetOfAPickerEntryLoadsItsFile) {
    // File 6 of 常用中: 2 x 1, red then green.
    bordertest::WriteBmp(Preset("常用中", 6),
                         {2, 1, 24, false, {qRgb(255, 0, 0), qRgb(0, 255, 0)}, {}});
    // The expected output shows the sender ComboBoxEx2:5 resolving to folder 常用中, number 6.
    const ProbeRun run =
        RunProbe({"border", "preset", "--work", Work(), "--fill", "3", "ComboBoxEx2:5"});
    EXPECT_EQ(run.status, 0);
    // 192 cells is 24 by 8, all starting at the --fill value 3. The red pixel lands at index 0
    // (column 0, row 0) as 1, and the green pixel at index 8 (column 1, row 0) as 2.
    std::vector<int> cells(192, 3);
    cells[0] = 1;
    cells[8] = 2;
    EXPECT_EQ(run.out,
              "{\"folder\": \"常用中\", \"number\": 6, \"loaded\": true, \"rim_w\": 2, "
              "\"rim_h\": 1, \"rim_data\": " +
                  CellsJson(cells) + "}\n");
}

// cy7 names number 7 of 我的边框. With no file there, loaded is false and the pattern stays at 24 by 8
// with all cells 0.
TEST_F(ProbeBorderTest, PresetWithoutAFileLoadsNothing) {
    const ProbeRun run = RunProbe({"border", "preset", "--work", Work(), "cy7"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "{\"folder\": \"我的边框\", \"number\": 7, \"loaded\": false, \"rim_w\": 24, "
              "\"rim_h\": 8, \"rim_data\": " +
                  CellsJson(std::vector<int>(192, 0)) + "}\n");
}

// A file that holds only "BM" makes the probe exit with 1 and print a JSON error. Senders it does
// not recognise make it exit with 2.
TEST_F(ProbeBorderTest, PresetErrorsAndUnknownSenders) {
    std::ofstream(Preset("常用中", 7), std::ios::binary) << "BM";
    const ProbeRun broken = RunProbe({"border", "preset", "--work", Work(), "Image130"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out.rfind("{\"error\": ", 0), 0u) << broken.out;
    for (const char* sender : {"Image817", "cy0", "ComboBoxEx1:97", "ComboBoxEx3:x", "DG"})
        EXPECT_EQ(RunProbe({"border", "preset", "--work", Work(), sender}).status, 2) << sender;
}

// An empty text zeroes the 10 by 4 area, which is indices c * 8 + r, and leaves every other cell
// at 2. A yellow stamp must produce some cells of value 3. A size above 24 by 8 exits with 2.
TEST_F(ProbeBorderTest, StampPrintsThePattern) {
    const ProbeRun empty =
        RunProbe({"border", "stamp", "--size", "10", "4", "--fill", "2", "--text", ""});
    EXPECT_EQ(empty.status, 0);
    std::vector<int> cells(192, 2);
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 4; ++r) cells[static_cast<size_t>(c * 8 + r)] = 0;
    EXPECT_EQ(empty.out, "{\"rim_w\": 10, \"rim_h\": 4, \"rim_data\": " + CellsJson(cells) + "}\n");
    const ProbeRun lit = RunProbe({"border", "stamp", "--size", "24", "8", "--text", "88",
                                   "--height", "-8", "--y", "0", "--colour", "黄色"});
    EXPECT_EQ(lit.status, 0);
    EXPECT_NE(lit.out.find(", 3"), std::string::npos) << lit.out;
    EXPECT_EQ(RunProbe({"border", "stamp", "--size", "25", "8"}).status, 2);
    EXPECT_EQ(RunProbe({"border", "stamp", "--size", "24", "9"}).status, 2);
}

}  // namespace

#endif
