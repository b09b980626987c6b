// A build reads every picture file once: a picture item's check and its page
// come from one read, a file that several items use is read for the first
// only, and an override picture cut into every page of its window is read
// once. Reads are counted through the build's picture reader.
#include "compile/picture_reads.h"

#include <QColor>
#include <map>

#include "compile/standard_hooks.h"
#include "compile_fixture.h"
#include "core/file_io.h"

namespace {

using compiletest::CompileTest;

// Every read by path, passed on to the real reader.
struct CountedReads {
    std::map<std::string, int> counts;

    compile::PictureReads::Reader Reader() {
        return [this](const std::string& path) {
            ++counts[path];
            return core::ReadValidPicture(path);
        };
    }
};

std::string SavePicture(const std::filesystem::path& path, QColor colour) {
    QImage picture(32, 16, QImage::Format_RGB888);
    picture.fill(colour);
    EXPECT_TRUE(picture.save(QString::fromStdString(path.string())));
    return path.string();
}

TEST_F(CompileTest, ABuildReadsEachPictureFileOnce) {
    const std::string red = SavePicture(Work() / "red.bmp", Qt::red);
    const std::string blue = SavePicture(Work() / "blue.bmp", Qt::blue);
    const std::filesystem::path led = Work() / "led";
    std::filesystem::create_directories(led);
    const std::string cover = SavePicture(led / "屏二窗.bmp", Qt::green);

    auto& screen = AddScreen();
    auto& first = AddProgram(screen, "一");
    auto& window = AddWindow(first, core::WindowCommand::PictureText, 0, 0, 32, 16, "窗");
    window.Items<core::Tuw>()->Append(core::NewTuw(red));
    window.Items<core::Tuw>()->Append(core::NewTuw(blue));
    // The same picture in another program, whose two pages the override covers.
    auto& second = AddProgram(screen, "二");
    auto& covered = AddWindow(second, core::WindowCommand::PictureText, 0, 0, 32, 16, "窗");
    covered.Items<core::Tuw>()->Append(core::NewTuw(red));
    covered.Items<core::Tuw>()->Append(core::NewTuw(blue));

    CountedReads reads;
    compile::BuildOptions options = Options();
    options.hooks = compile::StandardContentHooks([] { return QDateTime::currentDateTime(); });
    options.readPicture = reads.Reader();
    options.overrides = led;
    const auto result = Build(screen, std::move(options));
    ASSERT_EQ(result.state, compile::OfflineBuild::State::Done) << result.error;

    EXPECT_EQ(reads.counts, (std::map<std::string, int>{{red, 1}, {blue, 1}, {cover, 1}}));
    // The pages were drawn from those reads.
    core::PictureStore& pictures = tree_.Pictures();
    EXPECT_EQ(pictures.Picture(*window.Items<core::Tuw>()->Items()[0]).Pixel(5, 5), 0x0000FF);
    EXPECT_EQ(pictures.Picture(*window.Items<core::Tuw>()->Items()[1]).Pixel(5, 5), 0xFF0000);
}

// What was read is kept for the uses announced, then let go; past the budget
// nothing more is kept; a file never announced is read at each ask.
TEST(PictureReads, KeepsAPictureForItsAnnouncedUsesWithinTheBudget) {
    testsupport::EnsureQtApp<QGuiApplication>();
    std::map<std::string, int> counts;
    const QImage picture(8, 8, QImage::Format_RGB32);
    const auto reader = [&](const std::string& path) -> core::Result<QImage> {
        ++counts[path];
        if (path == "missing") return core::Failure{"gone"};
        return picture;
    };
    // Room for one picture.
    compile::PictureReads reads(reader, picture.sizeInBytes());
    for (const char* path : {"a", "b", "missing"})
        for (int use = 0; use < 3; ++use) reads.Expect(path);
    for (int use = 0; use < 3; ++use) {
        EXPECT_EQ(reads.Read("a").value(), picture);
        EXPECT_EQ(reads.Read("b").value(), picture);
        EXPECT_EQ(reads.Read("missing").failure().message, "gone");
        EXPECT_EQ(reads.Read("unannounced").value(), picture);
    }
    EXPECT_EQ(counts,
              (std::map<std::string, int>{{"a", 1}, {"b", 3}, {"missing", 1}, {"unannounced", 3}}));
    // Once its uses are over a picture is let go, and the room is free again.
    reads.Expect("b");
    reads.Expect("b");
    EXPECT_TRUE(reads.Read("b").ok());
    EXPECT_TRUE(reads.Read("b").ok());
    EXPECT_EQ(counts["b"], 4);
    EXPECT_TRUE(reads.Read("a").ok());
    EXPECT_EQ(counts["a"], 2) << "its announced uses were over";
}

}  // namespace
