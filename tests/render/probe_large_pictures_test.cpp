// Large pictures in a bounded address space: rendered, compiled and played by
// the probe, each command ends with the picture drawn as it is with room to
// spare, or fails saying "内存不足" and naming the file. Never a hang (a
// thread that cannot start inside a conversion), an abort, or a picture that
// was not drawn built as black.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtEndian>

#include "../support/address_sanitizer.h"
#include "../support/qt_app.h"
#include "../support/tiny_gif.h"
#include "core/document_tree.h"
#include "core/new_window.h"
#include "core/project_xml_file.h"
#include "probe_run.h"

namespace {

using testsupport::ProbeRun;
using testsupport::RunProbe;

void PutChunk(QByteArray& png, const char* type, const QByteArray& data) {
    char length[4];
    qToBigEndian(static_cast<uint32_t>(data.size()), length);
    png.append(length, 4);
    const QByteArray typed = QByteArray(type, 4) + data;
    png.append(typed);
    char crc[4];
    qToBigEndian(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                             static_cast<uInt>(typed.size()))),
                 crc);
    png.append(crc, 4);
}

// A w x h PNG of 16 bits a channel, every pixel one orange: it decodes to 8
// bytes a pixel. Its rows are deflated one at a time, never held whole.
QByteArray SixteenBitPng(int w, int h) {
    QByteArray header(13, '\0');
    qToBigEndian(static_cast<uint32_t>(w), header.data());
    qToBigEndian(static_cast<uint32_t>(h), header.data() + 4);
    header[8] = 16;  // bits a channel
    header[9] = 2;   // RGB
    QByteArray row(1 + 6 * w, '\0');
    for (int x = 0; x < w; ++x) {
        row[1 + 6 * x] = static_cast<char>(0xF0);
        row[3 + 6 * x] = static_cast<char>(0x80);
        row[5 + 6 * x] = static_cast<char>(0x10);
    }
    z_stream zs{};
    deflateInit(&zs, 1);
    QByteArray data;
    std::vector<Bytef> out(1 << 16);
    for (int y = 0; y < h; ++y) {
        zs.next_in = reinterpret_cast<Bytef*>(row.data());
        zs.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == h ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            deflate(&zs, flush);
            data.append(reinterpret_cast<const char*>(out.data()),
                        static_cast<qsizetype>(out.size() - zs.avail_out));
        } while (zs.avail_out == 0 || (flush == Z_FINISH && zs.avail_in > 0));
    }
    deflateEnd(&zs);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", data);
    PutChunk(png, "IEND", {});
    return png;
}

// A GIF of a few dozen bytes whose screen is 8192 x 8192: one empty frame as
// large as the screen.
QByteArray LargeScreenGif() {
    const testsupport::GifFrame empty{0, 0, 8192, 8192, {}, std::nullopt, 1};
    return testsupport::TinyGif(8192, 8192, {empty});
}

class ProbeLargePictures : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        ASSERT_TRUE(folder_.isValid());
    }

    QString Path(const QString& name) const { return folder_.filePath(name); }

    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A project of one 64 x 32 window showing `file`.
    QString Project(const QString& name, const QString& file, bool animation) {
        core::DocumentTree tree;
        core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
        core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
        auto window = core::NewWindow(
            animation ? core::WindowCommand::Animation : core::WindowCommand::PictureText,
            *screen.Screen());
        window->w = 64;
        window->h = 32;
        const std::string path = Path(file).toStdString();
        if (animation)
            window->Items<core::Dongh>()->Append(core::NewDongh(path, "G"));
        else
            window->Items<core::Tuw>()->Append(core::NewTuw(path));
        tree.AddWindow(program, std::move(window));
        EXPECT_TRUE(core::WriteProjectXmlFile(tree, Path(name).toStdString()).ok());
        return Path(name);
    }

    // What each command makes: a rendered window, a build, a played frame.
    // Each works in its own folder, so each extracts an animation's frames.
    struct Command {
        const char* what;
        QStringList args;
        QString made;
    };
    std::vector<Command> Commands(const QString& project, const QString& out) const {
        const auto work = [&out](const char* what) { return out + "-work-" + what; };
        return {
            {"render",
             {"render", project, "0", "0", "0", out + ".png", "--work", work("render")},
             out + ".png"},
            {"compile",
             {"compile", project, out + ".bin", "--at", "2026-12-08 09:05:07", "--work",
              work("compile")},
             out + ".bin"},
            {"play",
             {"play", project, "--frames", "1", "--at", "2026-12-08 09:05:07", "--work",
              work("play"), "--out", out},
             out + "/frame-00000.png"},
        };
    }

    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Each command with room to spare, then under each cap: the same file, or
    // status 1 saying "内存不足" with the file's name.
    void RunUnderCaps(const QString& project, const QString& file,
                      std::initializer_list<int> capsMiB) {
        const auto spare = Commands(project, Path("spare"));
        for (const Command& c : spare) {
            const ProbeRun run = RunProbe(c.args);
            ASSERT_EQ(run.status, 0) << c.what << ": " << run.out.constData();
        }
        for (const int cap : capsMiB) {
            const QString out = Path("cap" + QString::number(cap));
            const auto capped = Commands(project, out);
            for (size_t k = 0; k < capped.size(); ++k) {
                const Command& c = capped[k];
                SCOPED_TRACE(std::string(c.what) + " under " + std::to_string(cap) + " MiB");
                const ProbeRun run = RunProbe(c.args, rlim_t(cap) << 20);
                const QString said = QString::fromUtf8(run.out);
                if (run.status == 0) {
                    EXPECT_EQ(Read(c.made), Read(spare[k].made)) << "not the picture drawn";
                    continue;
                }
                ASSERT_EQ(run.status, 1) << run.out.constData();
                EXPECT_TRUE(said.contains(QString::fromUtf8("内存不足"))) << run.out.constData();
                EXPECT_TRUE(said.contains(file)) << run.out.constData();
            }
        }
    }

    QTemporaryDir folder_;
};

// 8000 x 8000 at 16 bits a channel: 512 MB decoded, 192 MB drawn in 24 bits.
TEST_F(ProbeLargePictures, ASixteenBitPictureIsDrawnOrSaidOutOfMemory) {
    if (testsupport::kAddressSanitizer) GTEST_SKIP() << "no address-space bound under ASan";
    Write("big.jpg", SixteenBitPng(8000, 8000));
    RunUnderCaps(Project("png.qm", "big.jpg", false), "big.jpg", {450, 650, 800});
}

// A frame as large as its 8192 x 8192 screen: 256 MB decoded, and as much
// again composed on black.
TEST_F(ProbeLargePictures, AnAnimationOfALargeScreenIsDrawnOrSaidOutOfMemory) {
    if (testsupport::kAddressSanitizer) GTEST_SKIP() << "no address-space bound under ASan";
    Write("big.gif", LargeScreenGif());
    RunUnderCaps(Project("gif.qm", "big.gif", true), "big.gif", {450, 600, 900});
}

}  // namespace

#endif
