// The probe's card data commands, run as a separate program.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <fstream>

#include "../support/probe_run.h"
#include "encode/card_settings.h"

namespace encode {
namespace {

using testsupport::ProbeRun;

// Runs the probe program whose path the build defines as VORLENTA_PROBE; the result holds the exit
// status and the printed text.
ProbeRun RunProbe(const QStringList& args) {
    return testsupport::RunProbe(VORLENTA_PROBE, args);
}

// Each test gets its own temporary directory; QTemporaryDir removes it and the files written there
// when the fixture is destroyed.
class ProbeEncodeTest : public ::testing::Test {
  protected:
    // Saves a black picture of the given size, with the listed pixels set, as picture.bmp and
    // returns its path. Every call overwrites the same file, and a failed save is reported but the
    // path is still returned.
    QString PicturePath(int width, int height,
                        std::initializer_list<std::tuple<int, int, QRgb>> lit) {
        QImage image(width, height, QImage::Format_RGB888);
        image.fill(Qt::black);
        for (const auto& [x, y, colour] : lit) image.setPixel(x, y, colour);
        const QString path = dir_.filePath("picture.bmp");
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    QTemporaryDir dir_;
};

// The 8 × 4 picture has a yellow and a green pixel, and 2扫 gives band height 2. Both runs print
// the same 16-byte red plane. Only the sync dual-colour run fills the green plane, which has one
// more lit byte than red.
TEST_F(ProbeEncodeTest, PlanesPrintsBothPlanesAsHex) {
    const QString path = PicturePath(8, 4, {{1, 0, qRgb(255, 255, 0)}, {2, 3, qRgb(0, 255, 0)}});
    const ProbeRun single = RunProbe({"planes", "--model", "QM-D", "--mode", "脱机+单色", "--scan",
                                      "2扫", "--fold", "直行", path});
    EXPECT_EQ(single.status, 0);
    EXPECT_EQ(single.out,
              "{\"band_height\": 2, \"red\": \"00010000000000000000000000000000\", \"green\": "
              "\"\"}\n");
    const ProbeRun dual = RunProbe({"planes", "--model", "QM-D", "--mode", "同步+双色", "--scan",
                                    "2扫", "--fold", "直行", path});
    EXPECT_EQ(dual.status, 0);
    EXPECT_EQ(dual.out,
              "{\"band_height\": 2, \"red\": \"00010000000000000000000000000000\", \"green\": "
              "\"00010000000000000000020000000000\"}\n");
}

// The text after "green": in the probe's line.
std::string GreenOf(const std::string& out) {
    // Cuts out the text between the quote after the key and the next quote. An empty plane gives
    // "", while a missing key gives "(no green)", so the two never compare equal.
    const std::string key = "\"green\": \"";
    const size_t from = out.find(key);
    if (from == std::string::npos) return "(no green)";
    // The length is the closing quote's index minus the start of the value.
    return out.substr(from + key.size(), out.find('"', from + key.size()) - from - key.size());
}

// A dual-colour run must always print a green plane. A single-colour run must print that same
// plane when the layout writes green anyway, as QM-A+ does for 4扫 with 折1次, and an empty one
// otherwise.
TEST_F(ProbeEncodeTest, PlanesPrintsTheGreenPlaneWheneverTheLayoutWritesOne) {
    const QString path = PicturePath(8, 8, {{1, 0, qRgb(255, 255, 0)}, {2, 3, qRgb(0, 255, 0)}});
    struct Case {
        const char* model;
        const char* scan;
        const char* fold;
        bool singleColourGreen;  // the single-colour layout writes the green plane
    };
    const Case cases[] = {
        {"QM-A+", "4扫", "8列上折1次", true},
        {"QM-A+", "4扫", "8列下折1次", true},
        {"QM-A+", "8扫", "直行", false},
        {"QM-D", "4扫", "8列上折1次", false},
    };
    for (const Case& c : cases) {
        // Both runs share the picture and the model, scan and fold of the case, and differ only in
        // mode.
        const auto run = [&](const char* mode) {
            return RunProbe({"planes", "--model", c.model, "--mode", mode, "--scan", c.scan,
                             "--fold", c.fold, path});
        };
        const ProbeRun single = run("脱机+单色");
        const ProbeRun dual = run("脱机+双色");
        ASSERT_EQ(single.status, 0) << c.model << c.scan << c.fold;
        ASSERT_EQ(dual.status, 0) << c.model << c.scan << c.fold;
        EXPECT_FALSE(GreenOf(dual.out).empty()) << c.model << c.scan << c.fold;
        EXPECT_EQ(GreenOf(single.out), c.singleColourGreen ? GreenOf(dual.out) : "")
            << c.model << c.scan << c.fold;
    }
}

// Both runs use a 12-wide picture, which is not a multiple of 8. The first is refused with exit
// status 2 and the width reason. The second is refused for its unsupported QM-2A scan and fold
// pair, and the reason names the fold text rather than the width.
TEST_F(ProbeEncodeTest, PlanesRefusesWithTheReason) {
    const QString path = PicturePath(12, 8, {});
    const ProbeRun width = RunProbe({"planes", "--model", "QM-D", "--mode", "脱机+单色", "--scan",
                                     "4扫", "--fold", "直行", path});
    EXPECT_EQ(width.status, 2);
    EXPECT_EQ(width.out, "屏幕宽度必须是8的倍数!\n");
    const ProbeRun pair = RunProbe({"planes", "--model", "QM-2A", "--mode", "脱机+单色", "--scan",
                                    "8扫", "--fold", "8列上折3次", path});
    EXPECT_EQ(pair.status, 2);
    EXPECT_NE(pair.out.find("8列上折3次"), std::string::npos);
}

// A new screen with only its IP and scan set is encoded into a settings block and decoded by the
// probe. The JSON output uses the screen's field names in order, starting with Name, Type, w and
// h, printing null for unset texts, and ending with kg_7_g.
TEST_F(ProbeEncodeTest, SettingsBlockDecodeUsesTheScreenFieldNames) {
    core::Scrn screen = core::NewScreen();
    screen.IP = "10.20.30.253";
    screen.SM = "16扫";
    const CardSettingsBlock block = EncodeCardSettings(screen, std::nullopt).value();
    const std::string path = dir_.filePath("block.bin").toStdString();
    // The temporary stream is closed at the end of this statement, so the block is fully written
    // before the probe reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(block.data()), static_cast<long>(block.size()));
    const ProbeRun run = RunProbe({"settings-block", "decode", QString::fromStdString(path)});
    EXPECT_EQ(run.status, 0);
    // rfind from position 0 equal to 0 means the output starts with this text.
    EXPECT_EQ(run.out.rfind("{\"Name\": \"显示屏\", \"Type\": null, \"w\": 400, \"h\": 128, ", 0),
              0u)
        << run.out;
    EXPECT_NE(run.out.find("\"IP\": \"10.20.30.253\", \"SM\": \"16扫\", \"ZL\": null"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"kg_7_g\": 0}\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace encode

#endif  // VORLENTA_PROBE
