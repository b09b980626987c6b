// The probe's playback commands, run as a separate program: an effect step by
// step into PNG files, the mosaic orders, and a preview on a simulated clock
// as JSON lines.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <numeric>

#include "../support/process_wait.h"
#include "core/document_tree.h"
#include "core/globals.h"
#include "core/mosaic_orders.h"
#include "core/project_xml_file.h"

namespace {

// Result of one probe run: the exit status, each non-empty line of standard output parsed as a
// JSON object, and standard output followed by standard error as text for failure messages.
struct ProbeRun {
    int status = -1;
    std::vector<QJsonObject> lines;
    std::string output;  // as printed, for failure messages
};

// Starts the program at VORLENTA_PROBE, waits for its exit code through
// testsupport::ExitCodeAtEnd, then splits standard output on newlines. A line that is not a JSON
// object still adds an entry: fromJson yields a null document whose object() is empty. So the
// count of lines always matches what was printed.
ProbeRun RunProbe(const QStringList& args) {
    QProcess process;
    process.start(VORLENTA_PROBE, args);
    const int status = testsupport::ExitCodeAtEnd(process, testsupport::CommandText("probe", args));
    // Standard output is read once, after the exit, and feeds both the parsed lines and the text.
    // Standard error only goes into the text.
    const QByteArray output = process.readAllStandardOutput();
    ProbeRun run{status, {}, output.toStdString() + process.readAllStandardError().toStdString()};
    for (const QByteArray& line : output.split('\n'))
        if (!line.isEmpty()) run.lines.push_back(QJsonDocument::fromJson(line).object());
    return run;
}

// Each test gets its own temporary directory, removed with the fixture; Path names a file inside
// it.
class ProbePlayback : public ::testing::Test {
  protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// The probe prints one JSON line holding the three tables. Each row must be a permutation, and the
// first entry of the first row must equal what this process sees after calling
// core::FillMosaicOrders. That ties the probe's tables to the library's.
TEST_F(ProbePlayback, MosaicOrdersAreTheShuffledStartUpTables) {
    const ProbeRun run = RunProbe({"mosaic-orders"});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    // Filled here too, so that t.first reads the same tables the probe printed.
    core::FillMosaicOrders();
    struct Table {
        const char* name;
        int rows, entries;
        int32_t first;
    };
    for (const Table t : {Table{"small", 16, 256, core::MosaicOrderSmall[0][0]},
                          Table{"medium", 8, 128, core::MosaicOrderMedium[0][0]},
                          Table{"large", 4, 64, core::MosaicOrderLarge[0][0]}}) {
        const QJsonArray rows = run.lines[0][t.name].toArray();
        ASSERT_EQ(rows.size(), t.rows) << t.name;
        for (const QJsonValue& row : rows) {
            std::vector<int> entries;
            for (const QJsonValue& v : row.toArray()) entries.push_back(v.toInt());
            ASSERT_EQ(static_cast<int>(entries.size()), t.entries);
            // Sorting and comparing with 0, 1, …, n-1 proves each value appears exactly once. For
            // example, a large row of 64 must hold 0 through 63.
            std::sort(entries.begin(), entries.end());
            std::vector<int> all(entries.size());
            std::iota(all.begin(), all.end(), 0);
            EXPECT_EQ(entries, all) << t.name;  // a permutation
        }
        EXPECT_EQ(rows[0].toArray()[0].toInt(), t.first) << t.name;
    }
}

// Blue to green with 左覆盖 and --steps 100 runs the whole effect: five step files and complete =
// true. Step 0 still shows the from picture at the right edge, step 1 is already green at column
// 39, and the last step is all the to picture.
TEST_F(ProbePlayback, EffectWritesEveryStepAndEndsWithThePage) {
    QImage from(40, 12, QImage::Format_RGB888);
    from.fill(Qt::blue);
    QImage to(40, 12, QImage::Format_RGB888);
    to.fill(Qt::green);
    ASSERT_TRUE(from.save(Path("a.png")) && to.save(Path("b.png")));
    const ProbeRun run = RunProbe({"effect", "左覆盖", "--from", Path("a.png"), "--to",
                                   Path("b.png"), "--steps", "100", Path("out")});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["steps"].toInt(), 5);  // p = 0, 10, 20, 30, 40
    EXPECT_TRUE(run.lines[0]["complete"].toBool());
    const QImage first(Path("out/step-000.png"));
    const QImage last(Path("out/step-004.png"));
    EXPECT_EQ(first.pixelColor(39, 5), QColor(Qt::blue));  // nothing at p = 0
    EXPECT_EQ(QImage(Path("out/step-001.png")).pixelColor(39, 5), QColor(Qt::green));
    EXPECT_EQ(last.pixelColor(0, 0), QColor(Qt::green));

    // With --steps 2 the run stops before the effect ends, so complete is false. With --outline 单线
    // given, step 1 shows red at the corner pixel (0, 0).
    const ProbeRun capped =
        RunProbe({"effect", "左覆盖", "--from", Path("a.png"), "--to", Path("b.png"), "--steps",
                  "2", "--step", "3", "--outline", "单线", Path("capped")});
    ASSERT_EQ(capped.status, 0);
    EXPECT_EQ(capped.lines[0]["steps"].toInt(), 2);
    EXPECT_FALSE(capped.lines[0]["complete"].toBool());
    EXPECT_EQ(QImage(Path("capped/step-001.png")).pixelColor(0, 0), QColor(Qt::red));
}

// A size mismatch (8 x 8 against 9 x 8) and a missing from picture must each exit 1 with a single
// JSON line carrying an error key.
TEST_F(ProbePlayback, EffectRefusesUnreadableOrUnequalPictures) {
    QImage small(8, 8, QImage::Format_RGB888);
    small.fill(Qt::black);
    QImage other(9, 8, QImage::Format_RGB888);
    other.fill(Qt::black);
    ASSERT_TRUE(small.save(Path("s.png")) && other.save(Path("o.png")));
    for (const QStringList& pictures : {QStringList{Path("s.png"), Path("o.png")},
                                        QStringList{Path("missing.png"), Path("s.png")}}) {
        const ProbeRun run = RunProbe({"effect", "翻页", "--from", pictures[0], "--to", pictures[1],
                                       "--steps", "3", Path("out")});
        EXPECT_EQ(run.status, 1);
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_TRUE(run.lines[0].contains("error"));
    }
}

// One screen of 64 x 32 with one program: a picture window whose item covers
// from the right at speed 十级 and stays `stay`.
QString WriteProject(const QString& path, const std::string& stay, int programs = 1) {
    // A black picture beside the project.
    const QString picture = QFileInfo(path).dir().filePath("picture.bmp");
    // The picture matches the 32 x 16 window and sits next to the project; the item stores its
    // full path.
    QImage black(32, 16, QImage::Format_RGB888);
    black.fill(Qt::black);
    EXPECT_TRUE(black.save(picture, "BMP"));
    core::DocumentTree tree;
    core::Scrn screen = core::NewScreen();
    screen.w = 64;
    screen.h = 32;
    screen.MS = "同步+双色";
    screen.tb_sd = 0;
    core::DocumentNode& screenNode = tree.AddScreen(screen);
    // Every program gets the same one-window layout. With programs = 2 the preview has a second
    // program to go on to.
    for (int i = 0; i < programs; ++i) {
        core::DocumentNode& program = tree.AddProgram(screenNode, core::NewProgram());
        auto window = std::make_unique<core::Neir>();
        window->Name = "图文1";
        window->typet = "图文";
        window->Biank = "无";
        window->BiankColor = "红";
        window->w = 32;
        window->h = 16;
        core::Playlist<core::Tuw> items;
        core::Tuw item = core::NewTuw(picture.toStdString());
        item.tj = "左覆盖";
        item.sd = "十级";
        // Stay is stored as text unchecked, so a value such as "abc" reaches the project file and
        // the probe's own check.
        item.tl = stay;
        items.Append(std::move(item));
        window->content = std::move(items);
        tree.AddWindow(program, std::move(window));
    }
    // A failed write marks the test failed but still returns the path. The probe run then reports
    // on whatever file is there.
    EXPECT_TRUE(core::WriteProjectXmlFile(tree, path.toStdString()).ok());
    return path;
}

TEST_F(ProbePlayback, PlayReportsEachFrameAndTheRateOnTheSimulatedClock) {
    const QString project = WriteProject(Path("p.qm"), "0");
    const ProbeRun run = RunProbe({"play", project, "--frames", "42", "--fake-pages", "2", "--work",
                                   dir.path(), "--out", Path("frames")});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 43u);  // 42 frames and the rate at t = 1000
    const QJsonObject first = run.lines[0];
    EXPECT_EQ(first["frame"].toInt(), 0);
    EXPECT_EQ(first["t"].toInt(), 0);
    EXPECT_EQ(first["program"].toInt(), 0);
    const QJsonObject window = first["windows"].toArray()[0].toObject();
    EXPECT_EQ(window["kind"].toString().toStdString(), "图文");
    EXPECT_EQ(window["item"].toInt(), 0);
    EXPECT_EQ(window["page"].toInt(), 0);
    EXPECT_EQ(window["pages"].toInt(), 2);
    EXPECT_EQ(window["effect"].toString().toStdString(), "左覆盖");
    EXPECT_EQ(window["progress"].toInt(), 0);
    EXPECT_FALSE(window["complete"].toBool());
    EXPECT_EQ(window["stay"].toInt(), 0);
    EXPECT_FALSE(window["done"].toBool());
    // Page 0 completes at progress 40 (frame 4), page 1 at frame 9; frame 10
    // finds the window done and frame 11 moves on.
    EXPECT_TRUE(run.lines[4]["windows"].toArray()[0].toObject()["complete"].toBool());
    // Frame 5 is the first after page 0 completed at frame 4, so it shows page 1.
    EXPECT_EQ(run.lines[5]["windows"].toArray()[0].toObject()["page"].toInt(), 1);
    // item being null marks the window as past its only item; with stay 0 it does not wait.
    EXPECT_TRUE(run.lines[10]["windows"].toArray()[0].toObject()["item"].isNull());
    // After the window is done, the program field becomes null by frame 11.
    EXPECT_TRUE(run.lines[11]["program"].isNull());
    EXPECT_EQ(run.lines[40]["t"].toInt(), 1000);
    EXPECT_EQ(run.lines[40]["status"].toString().toStdString(), "每秒40/0帧");
    EXPECT_EQ(run.lines[41]["frame"].toInt(), 40);
    EXPECT_EQ(run.lines[41]["t"].toInt(), 1000);
    // The --out folder gets one PNG per frame, numbered in five digits. Frame 4 is the one where
    // page 0 completes, drawn at the screen's full 64 x 32.
    const QImage frame(Path("frames/frame-00004.png"));
    ASSERT_EQ(frame.size(), QSize(64, 32));
    EXPECT_EQ(frame.pixelColor(5, 5), QColor(16, 16, 128));  // item 0, page 0
}

// --restart 2 resets the clock and play state after frame 2. Frame numbers go on at 3, but t
// starts again at 0 and frame 4 comes 25 ms later.
TEST_F(ProbePlayback, PlayRestartsTheClockAndGoesOnWithTheFrameNumbers) {
    const QString project = WriteProject(Path("p.qm"), "0", 2);
    const ProbeRun run =
        RunProbe({"play", project, "--frames", "6", "--restart", "2", "--work", dir.path()});
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.lines.size(), 6u);
    EXPECT_EQ(run.lines[3]["frame"].toInt(), 3);
    EXPECT_EQ(run.lines[3]["t"].toInt(), 0);
    EXPECT_EQ(run.lines[4]["t"].toInt(), 25);
    // The play state was reset: the program goes on from its first step.
    EXPECT_EQ(run.lines[3]["windows"].toArray()[0].toObject()["progress"].toInt(), 0);
}

// In stage mode with --press 2, the window reports progress only on frames 0 and 2, moving from 0
// to 10. Frames 1 and 3, between presses, carry no progress value.
TEST_F(ProbePlayback, PlayInStageModeStepsOncePerPress) {
    const QString project = WriteProject(Path("p.qm"), "0");
    const ProbeRun run = RunProbe(
        {"play", project, "--frames", "4", "--stage", "--press", "2", "--work", dir.path()});
    ASSERT_EQ(run.status, 0);
    // value() returns undefined for a missing key, and QJsonValue::isNull is false for undefined.
    // The isNull checks below therefore pass only if the probe prints progress as an explicit JSON
    // null.
    const auto progress = [&](int k) -> QJsonValue {
        return run.lines[static_cast<size_t>(k)]["windows"].toArray()[0].toObject().value(
            "progress");
    };
    EXPECT_EQ(progress(0).toInt(), 0);
    EXPECT_TRUE(progress(1).isNull());
    EXPECT_EQ(progress(2).toInt(), 10);
    EXPECT_TRUE(progress(3).isNull());
}

// Stay "abc" is not an integer. The probe exits 1 after one line for frame 0, whose stopped text
// names window 图文1 and the bad value.
TEST_F(ProbePlayback, PlayStopsOnABadStayAndSaysWhy) {
    const QString project = WriteProject(Path("p.qm"), "abc");
    const ProbeRun run = RunProbe({"play", project, "--frames", "20", "--work", dir.path()});
    ASSERT_EQ(run.status, 1);  // as a build that stops
    // Checked before the first frame, as 预览 and a build check it, naming
    // the window and the field.
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["frame"].toInt(), 0);
    EXPECT_EQ(run.lines[0]["stopped"].toString().toStdString(),
              "窗口“图文1”的停留：“abc”不是有效的整数值");
}

// A missing project file and --screen 3 on a project with one screen must each exit 1 with a
// single error line.
TEST_F(ProbePlayback, PlayRefusesAMissingProjectOrScreen) {
    const QString project = WriteProject(Path("p.qm"), "0");
    for (const QStringList& args :
         {QStringList{"play", Path("missing.qm"), "--frames", "1"},
          QStringList{"play", project, "--screen", "3", "--frames", "1"}}) {
        const ProbeRun run = RunProbe(args);
        EXPECT_EQ(run.status, 1);
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_TRUE(run.lines[0].contains("error"));
    }
}

}  // namespace

#endif
