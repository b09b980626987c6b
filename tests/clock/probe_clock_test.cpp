// probe clock, run as outside checks run it.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cctype>
#include <string>
#include <vector>

#include "../support/process_wait.h"
#include "clock_test_support.h"
#include "core/document_tree.h"
#include "core/project_xml_file.h"

namespace {

// Result of one probe run: `status` stays -1 unless `ExitCodeAtEnd` supplies a code, and `out`
// holds everything the probe wrote to standard output.
struct ProbeRun {
    int status = -1;
    std::string out;
};

// Starts the executable whose path is the `VORLENTA_PROBE` macro and waits through
// `testsupport::ExitCodeAtEnd`. Standard output is read only after that wait, so `out` holds the
// probe's whole output. The tests compare it as one line ending in a newline.
ProbeRun RunProbe(const QStringList& args) {
    QProcess process;
    process.start(VORLENTA_PROBE, args);
    const int status = testsupport::ExitCodeAtEnd(process, testsupport::CommandText("probe", args));
    return {status, process.readAllStandardOutput().toStdString()};
}

class ProbeClock : public ::testing::Test {
  protected:
    // Fonts are set up before any test builds a project the probe renders. A bad temporary
    // directory stops the test, since every project and output path is made inside it.
    void SetUp() override {
        clocktest::EnsureFonts();
        ASSERT_TRUE(dir_.isValid());
    }

    // Writes `clock.qm` with one screen and one program holding three windows, in this order:
    // index 0 is an analog window at 0,0 of 64x64; index 1 is an 8x8 window whose `typet` and
    // `content` are replaced with `计时` and a `Jis`; index 2 is a 64x32 digital window at 64,16
    // with `gouc_s` and `gouc_f` set to y. The probe's `--window 0 N` picks these indices. `width`
    // is the screen width, so the refusal test can pass 60.
    QString Project(int width) {
        core::DocumentTree tree;
        auto& screen = tree.AddScreen(
            clocktest::Screen("QM-2A", "脱机+单色(任意分区)", "8扫", "直行", width, 64));
        auto& program = tree.AddProgram(screen, core::NewProgram());
        tree.AddWindow(program, clocktest::AnalogWindow(0, 0, 64, 64));
        auto text = clocktest::DigitalWindow(64, 0, 8, 8);
        text->typet = "计时";
        text->content = std::make_unique<core::Jis>(core::NewJis());
        tree.AddWindow(program, std::move(text));
        auto digital = clocktest::DigitalWindow(64, 16, 64, 32);
        clocktest::ClockOf(*digital).gouc_s = "y";
        clocktest::ClockOf(*digital).gouc_f = "y";
        tree.AddWindow(program, std::move(digital));
        const QString path = dir_.filePath("clock.qm");
        // `EXPECT_TRUE` is used here because gtest's `ASSERT_*` macros only work in functions that
        // return void. A failed write is recorded, but the path is still returned.
        EXPECT_TRUE(core::WriteProjectXmlFile(tree, path.toStdString()).ok());
        return path;
    }
    QString Out() const { return dir_.filePath("out.bin"); }

    QTemporaryDir dir_;
};

// Window 0 0 is the analog window alone. Only blocks 8 to 11 get sectors: 2 + 61 + 61 + 61 = 185.
// The file must be exactly 185 sectors of 512 bytes, which is 94720 bytes.
TEST_F(ProbeClock, CompilesAnAnalogWindow) {
    const QString project = Project(128);
    const std::string expected =
        "{\"sectors\": 185, \"block_sectors\": [0, 0, 0, 0, 0, 0, 0, 0, 2, 61, 61, 61], "
        "\"flags\": [0, 1, 0, 0, 0, 0, 0, 0, 0], \"field_rects\": [[0, 0, 0, 0], [0, 0, 0, 0], "
        "[0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0]], "
        "\"analog_rects\": [[0, 0, 64, 64], [0, 0, 64, 64], [0, 0, 64, 64], [0, 0, 64, 64]]}\n";
    // `--at` fixes the clock time, so the expected output can be compared byte for byte.
    const ProbeRun run =
        RunProbe({"clock", project, Out(), "--window", "0", "0", "--at", "2026-03-04 10:11:12"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(QFileInfo(Out()).size(), 185 * 512);
}

// The numbers after a key of the probe's one-line output.
std::vector<int> NumbersAfter(const std::string& out, const std::string& key) {
    // An absent key gives an empty vector.
    std::vector<int> numbers;
    std::size_t at = out.find("\"" + key + "\": ");
    if (at == std::string::npos) return numbers;
    // Skips the key and the four characters around it: two quotes, a colon and a space. For
    // "sectors" the search text `"sectors": ` cannot match inside `"block_sectors": `, because
    // there an underscore, not a quote, comes before "sectors".
    at += key.size() + 4;
    int depth = 0;
    std::string digits;
    // Brackets are counted so that commas inside nested arrays don't end the scan. Any non-digit
    // flushes the pending number before the stop test runs. For `[[0, 0, 64, 64], [1, 2, 3, 4]]`
    // the result is the flat list 0,0,64,64,1,2,3,4, and the scan stops at the last `]`, where
    // depth is back to 0. A scalar like `185,` stops at its comma.
    for (; at < out.size(); ++at) {
        const char c = out[at];
        if (c == '[') ++depth;
        if (c == ']') --depth;
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            digits += c;
        } else if (!digits.empty()) {
            numbers.push_back(std::stoi(digits));
            digits.clear();
        }
        if (depth == 0 && (c == ']' || c == ',')) break;
    }
    // Flushes a number that runs to the end of the text, where no separator follows it.
    if (!digits.empty()) numbers.push_back(std::stoi(digits));
    return numbers;
}

// Window 0 2 is the digital window. Its field rects come back flat, four numbers each (x, y, w,
// h), so `rects[r * 4 + 2]` is the width of rect r. Seven rects give 28 numbers.
TEST_F(ProbeClock, RendersTheDigitalWindowAndTheScreenThroughTheRenderers) {
    const QString project = Project(128);
    const ProbeRun digital =
        RunProbe({"clock", project, Out(), "--window", "0", "2", "--at", "2026-03-04 10:11:12"});
    ASSERT_EQ(digital.status, 0) << digital.out;
    const auto rects = NumbersAfter(digital.out, "field_rects");
    ASSERT_EQ(rects.size(), 28u);
    EXPECT_GT(rects[4 * 4 + 2], 0);  // the hour's width, measured by the renderer
    EXPECT_GT(rects[5 * 4 + 2], 0);
    EXPECT_EQ(rects[0 * 4 + 2], 0);  // the year is hidden
    const auto blocks = NumbersAfter(digital.out, "block_sectors");
    ASSERT_EQ(blocks.size(), 12u);
    // Block 5 less one sector must split evenly by 24, and block 6 less one by 60. For example, 25
    // sectors gives 24.
    EXPECT_EQ((blocks[5] - 1) % 24, 0);
    EXPECT_EQ((blocks[6] - 1) % 60, 0);
    EXPECT_EQ(NumbersAfter(digital.out, "flags"), (std::vector<int>{1, 0, 0, 0, 0, 0, 1, 1, 0}));
    // `at(0)` throws if the key is missing, instead of reading past an empty vector.
    const int sectors = NumbersAfter(digital.out, "sectors").at(0);
    EXPECT_EQ(QFileInfo(Out()).size(), sectors * 512);

    // The screen: the digital window's blocks, then the analog ones.
    for (const QStringList& extra : {QStringList{}, QStringList{"--screen", "0"}}) {
        const ProbeRun screen =
            RunProbe(QStringList{"clock", project, Out(), "--at", "2026-03-04 10:11:12"} + extra);
        ASSERT_EQ(screen.status, 0) << screen.out;
        const auto all = NumbersAfter(screen.out, "block_sectors");
        EXPECT_EQ(std::vector<int>(all.begin(), all.begin() + 8),
                  std::vector<int>(blocks.begin(), blocks.begin() + 8));
        EXPECT_EQ(std::vector<int>(all.begin() + 8, all.end()), (std::vector<int>{2, 61, 61, 61}));
        EXPECT_EQ(NumbersAfter(screen.out, "field_rects"), rects);
    }
}

// Each refusal must exit 1, print only an error object, and create no output file. Window 1 is the
// text window, and width 60 is not a multiple of 8.
TEST_F(ProbeClock, RefusalsExitOneAndLeaveNoFile) {
    struct Case {
        int width;
        QStringList extra;
        std::string error;
    };
    const Case cases[] = {
        {128, {"--window", "0", "1"}, "not a date/time window"},
        {60, {}, "屏幕宽度必须是8的倍数!"},
    };
    for (const Case& c : cases) {
        // The output is removed first, so the existence check after the run only sees what this
        // run left.
        QFile::remove(Out());
        const ProbeRun run = RunProbe(QStringList{"clock", Project(c.width), Out()} + c.extra);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "{\"error\": \"" + c.error + "\"}\n");
        EXPECT_FALSE(QFileInfo::exists(Out()));
    }
    // A time that cannot be read gives exit status 64, which is different from the refusal status
    // 1. Its output is not checked.
    EXPECT_EQ(RunProbe({"clock", Project(128), Out(), "--at", "soon"}).status, 64);
}

}  // namespace

#endif
