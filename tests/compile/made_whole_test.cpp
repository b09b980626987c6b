// One sign, however its file places the window: a QM-E screen of 256 x 64
// whose program has a clockwise border 24 x 8, with one window where the
// file puts it (0,0,256,64, reaching into the border) or where the border
// leaves it (8,8,240,48). For every kind of window, in the program mode and
// the partition mode, the two files build the same bytes (`probe compile`),
// draw the same picture (`probe render`) and play the same frames
// (`probe play`); `probe project read` gives the place the window plays at.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <string>

#include "../support/probe_run.h"
#include "../support/qt_app.h"
#include "core/content_records.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "render/table_document.h"
#include "render/table_text.h"
#include "tabledoc/grid.h"
#include "tabledoc/grid_members.h"

namespace {

using Place = std::array<int32_t, 4>;
constexpr Place kIntoTheBorder{0, 0, 256, 64};
constexpr Place kInsideTheBorder{8, 8, 240, 48};

constexpr char kRtf[] = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Left Right\\par}";

struct Kind {
    const char* name;
    core::WindowCommand command;
    // Fills the window's content; `dir` holds the files its items name.
    std::function<void(core::Neir&, const QString& dir)> fill;
};

const Kind kKinds[] = {
    {"表格", core::WindowCommand::Table,
     [](core::Neir& w, const QString& dir) {
         w.Items<core::Biaog>()->Append(core::NewBiaog((dir + "/t.biaog").toStdString()));
     }},
    {"文本", core::WindowCommand::Text,
     [](core::Neir& w, const QString&) {
         core::Wenb item = core::NewWenb();
         item.stream = kRtf;
         w.Items<core::Wenb>()->Append(std::move(item));
     }},
    {"静止文本 右对齐", core::WindowCommand::StaticText,
     [](core::Neir& w, const QString&) {
         core::JZWenb& text = *w.Content<core::JZWenb>();
         text.stream = "AB 右\r\n";
         text.duiq = "右对齐";
     }},
    {"单行文本", core::WindowCommand::SingleLineText,
     [](core::Neir& w, const QString&) {
         w.Content<core::DHWenb>()->stream = "0123456789 单行 ABCDEFGHIJ\r\n";
     }},
    {"图文", core::WindowCommand::PictureText,
     [](core::Neir& w, const QString& dir) {
         w.Items<core::Tuw>()->Append(core::NewTuw((dir + "/p.bmp").toStdString()));
     }},
    {"时间", core::WindowCommand::DateTime, [](core::Neir&, const QString&) {}},
    {"计时", core::WindowCommand::Countdown, [](core::Neir&, const QString&) {}},
};

constexpr const char* kModes[] = {"脱机+双色", "脱机+双色(任意分区)"};

class MadeWholeSign : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        ASSERT_TRUE(folder_.isValid());
        // A picture with a mark at each corner, and a table of one red cell
        // and a text, for the kinds whose items name a file.
        QImage picture(256, 64, QImage::Format_RGB888);
        picture.fill(Qt::black);
        for (const QPoint corner : {QPoint(0, 0), QPoint(255, 0), QPoint(0, 63), QPoint(255, 63)})
            picture.setPixelColor(corner, Qt::red);
        ASSERT_TRUE(picture.save(folder_.filePath("p.bmp"), "BMP"));
        tabledoc::Grid grid = render::NewTableGrid({});
        render::SetCellTextUtf8(grid.Model(), 1, 1, "表");
        tabledoc::CellSetBackColor(grid.Model(), 2, 1, 0x0000FF);
        ASSERT_EQ(grid.GridSaveFile(folder_.filePath("t.biaog").toStdString(), ""), 1);
    }

    QString Path(const QString& name) const { return folder_.filePath(name); }

    // The project of one window of `kind` at `place`, in `mode`.
    QString Write(const Kind& kind, const char* mode, const Place& place, const QString& name) {
        core::ProjectDocument project;
        core::Scrn screen = core::NewScreen();
        screen.Type = "QM-E";
        screen.MS = mode;
        screen.w = 256;
        screen.h = 64;
        // Room for what a play of the partition mode builds as it goes.
        screen.sd_size = "64000";
        core::DocumentNode& screenNode = project.AddScreen(std::move(screen));
        core::Prgrm program = core::NewProgram();
        program.bk = "顺时针";
        program.rim_w = 24;
        program.rim_h = 8;
        core::DocumentNode& programNode = project.AddProgram(screenNode, std::move(program));
        auto window = core::NewWindow(kind.command, *screenNode.Screen());
        window->x = place[0];
        window->y = place[1];
        window->w = place[2];
        window->h = place[3];
        kind.fill(*window, folder_.path());
        project.AddWindow(programNode, std::move(window));
        const QString path = Path(name + ".qm");
        EXPECT_TRUE(core::WriteProjectXmlFile(project.Tree(), path.toStdString()).ok());
        return path;
    }

    testsupport::ProbeRun Probe(const QStringList& args) {
        return testsupport::RunProbe(VORLENTA_PROBE, args);
    }

    QByteArray Compile(const QString& project, const QString& name) {
        const QString out = Path(name + ".bin");
        const auto run = Probe(
            {"compile", project, out, "--at", "2026-01-02 03:04:05", "--work", folder_.path()});
        EXPECT_EQ(run.status, 0) << run.out;
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QImage Render(const QString& project, const QString& name) {
        const QString out = Path(name + ".png");
        const auto run = Probe({"render", project, "0", "0", "0", out, "--at",
                                "2026-01-02 03:04:05", "--work", folder_.path()});
        EXPECT_EQ(run.status, 0) << run.out;
        return QImage(out);
    }

    // The frames played and what the probe says of them.
    std::pair<std::vector<QImage>, std::string> Play(const QString& project, const QString& name) {
        const QString out = Path(name + "-frames");
        QDir().mkpath(out);
        const auto run = Probe({"play", project, "--frames", "6", "--at", "2026-01-02 03:04:05",
                                "--work", folder_.path(), "--out", out});
        EXPECT_EQ(run.status, 0) << run.out;
        std::vector<QImage> frames;
        for (const QString& file : QDir(out).entryList({"*.png"}, QDir::Files, QDir::Name))
            frames.emplace_back(out + "/" + file);
        return {frames, run.out};
    }

    Place ReadPlace(const QString& project) {
        const auto run = Probe({"project", "read", project});
        EXPECT_EQ(run.status, 0) << run.out;
        const QJsonObject window = QJsonDocument::fromJson(QByteArray::fromStdString(run.out))
                                       .object()["screens"][0]["programs"][0]["windows"][0]
                                       .toObject();
        return {window["x"].toInt(), window["y"].toInt(), window["w"].toInt(), window["h"].toInt()};
    }

    QTemporaryDir folder_;
};

TEST_F(MadeWholeSign, AWindowIntoTheBorderIsTheWindowInsideIt) {
    for (const char* mode : kModes) {
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(std::string(mode) + " " + kind.name);
            const QString a = Write(kind, mode, kIntoTheBorder, "a");
            const QString b = Write(kind, mode, kInsideTheBorder, "b");
            EXPECT_EQ(ReadPlace(a), kInsideTheBorder) << "read, the window plays inside the border";

            const QByteArray builtA = Compile(a, "a");
            const QByteArray builtB = Compile(b, "b");
            ASSERT_FALSE(builtB.isEmpty());
            EXPECT_TRUE(builtA == builtB) << builtA.size() << " bytes against " << builtB.size();

            const QImage drawnA = Render(a, "a");
            const QImage drawnB = Render(b, "b");
            EXPECT_EQ(drawnA.size(), QSize(240, 48));
            EXPECT_TRUE(drawnA == drawnB) << "the same picture";

            const auto playedA = Play(a, "a");
            const auto playedB = Play(b, "b");
            ASSERT_FALSE(playedB.first.empty());
            EXPECT_EQ(playedA.second, playedB.second);
            EXPECT_TRUE(playedA.first == playedB.first) << "the same frames";
        }
    }
}

}  // namespace

#endif
