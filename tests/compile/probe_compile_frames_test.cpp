// An animation's frames are written into the data folder's "gif" from its GIF
// as the file is now, by `probe compile` as by every build. A frame file the
// build cannot write (one given a second name, a data folder that is full)
// stops the build with the window's name, the file and the reason: never a
// build that says done with the earlier GIF's frames left under those names.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../support/full_disk.h"
#include "../support/probe_run.h"
#include "../support/tiny_gif.h"
#include "compile_fixture.h"
#include "core/project_xml_file.h"

namespace compiletest {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kGifRed = 1, kGifGreen = 2, kGifBlue = 3;

class ProbeCompileFramesTest : public CompileTest {
  protected:
    fs::path Gif() const { return Work() / "a.gif"; }

    // The GIF as one frame of each colour, `size` pixels square.
    void WriteGif(const std::vector<uint8_t>& colours, int size) {
        std::vector<testsupport::GifFrame> frames;
        for (const uint8_t colour : colours)
            frames.push_back(testsupport::SolidFrame(size, size, colour));
        const QByteArray bytes = testsupport::TinyGif(size, size, frames);
        std::ofstream(Gif(), std::ios::binary | std::ios::trunc)
            .write(bytes.constData(), bytes.size());
    }

    // A 64 x 32 screen of one program holding a 64 x 32 animation window
    // named 动画 that shows the GIF; the saved project's path.
    QString SaveProject() {
        auto& screen = AddScreen("脱机+单色", "QM-D", 64, 32);
        core::Neir& window =
            AddWindow(AddProgram(screen), core::WindowCommand::Animation, 0, 0, 64, 32, "动画");
        window.Items<core::Dongh>()->Append(core::NewDongh(Gif().string(), "S"));
        const auto path = Work() / "p.xml";
        EXPECT_TRUE(core::WriteProjectXmlFile(tree_.Tree(), path.string()).ok());
        return QString::fromStdString(path.string());
    }

    testsupport::ProbeRun Compile(const QString& project, const fs::path& data) {
        fs::create_directories(data);
        return testsupport::RunProbe(
            VORLENTA_PROBE,
            {"compile", project, QString::fromStdString(OutPath().string()), "--at",
             "2026-01-02 03:04:05", "--work", QString::fromStdString(data.string())});
    }

    static std::string Error(const testsupport::ProbeRun& run) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(run.out))
            .object()["error"]
            .toString()
            .toStdString();
    }
};

TEST_F(ProbeCompileFramesTest, AFrameFileWithASecondNameStopsTheBuildNamingIt) {
    WriteGif({kGifRed, kGifRed}, 8);
    const QString project = SaveProject();
    ASSERT_EQ(Compile(project, Work()).status, 0);
    const std::vector<uint8_t> red = ReadBytes(OutPath());

    WriteGif({kGifGreen, kGifBlue}, 8);
    const fs::path frame = Work() / "gif" / "S-1.bmp";
    const fs::path secondName = Work() / "kept.bmp";
    fs::create_hard_link(frame, secondName);
    const auto refused = Compile(project, Work());
    EXPECT_EQ(refused.status, 1) << refused.out;
    EXPECT_EQ(Error(refused),
              "窗口“动画”无法绘制：无法写入文件“" + frame.string() + "”：有多个硬链接");
    EXPECT_TRUE(ReadBytes(OutPath()) == red) << "the earlier file stays as it was";

    // Once the frame can be written, the build is that of the new GIF, as
    // from a data folder that never held the earlier frames.
    fs::remove(secondName);
    ASSERT_EQ(Compile(project, Work()).status, 0);
    const std::vector<uint8_t> changed = ReadBytes(OutPath());
    EXPECT_TRUE(changed != red);
    ASSERT_EQ(Compile(project, Work() / "fresh").status, 0);
    EXPECT_TRUE(ReadBytes(OutPath()) == changed);
}

// The new GIF's frames are larger than the earlier ones, so the space the
// earlier files free as they are replaced does not hold them.
TEST_F(ProbeCompileFramesTest, AFullDataFolderStopsTheBuildNamingTheFrameFile) {
    testsupport::FullDisk disk;
    if (const std::string why = disk.Mount(Work() / "data"); !why.empty()) GTEST_SKIP() << why;
    WriteGif({kGifRed, kGifRed}, 8);
    const QString project = SaveProject();
    ASSERT_EQ(Compile(project, disk.Root()).status, 0);
    const std::vector<uint8_t> red = ReadBytes(OutPath());

    WriteGif({kGifGreen, kGifBlue}, 64);
    disk.Fill();
    const auto refused = Compile(project, disk.Root());
    EXPECT_EQ(refused.status, 1) << refused.out;
    const fs::path frame = disk.Root() / "gif" / "S-0.bmp";
    EXPECT_EQ(Error(refused),
              "窗口“动画”无法绘制：无法写入文件“" + frame.string() + "”：设备中已没有剩余空间");
    EXPECT_TRUE(ReadBytes(OutPath()) == red) << "the earlier file stays as it was";

    disk.MakeRoom();
    ASSERT_EQ(Compile(project, disk.Root()).status, 0);
    EXPECT_TRUE(ReadBytes(OutPath()) != red);
}

}  // namespace
}  // namespace compiletest
