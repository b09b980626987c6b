#include "render/gif_frames.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "../support/file_size_limit.h"
#include "../support/qt_app.h"
#include "../support/result_checks.h"
#include "../support/scoped_hook.h"
#include "../support/scoped_message_handler.h"
#include "../support/tiny_gif.h"
#include "core/picture_decoder.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"
#include "render/gif_bounds.h"
#include "render/gif_drawing.h"

namespace {

namespace fs = std::filesystem;
using testsupport::GifFrame;
using testsupport::SolidFrame;
using testsupport::TinyGif;

constexpr QRgb kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// The decoder's process-wide allocation limit set for a scope, and put back.
class ScopedAllocationLimit {
  public:
    explicit ScopedAllocationLimit(int mebibytes) : previous_(QImageReader::allocationLimit()) {
        QImageReader::setAllocationLimit(mebibytes);
    }
    ~ScopedAllocationLimit() { QImageReader::setAllocationLimit(previous_); }
    ScopedAllocationLimit(const ScopedAllocationLimit&) = delete;
    ScopedAllocationLimit& operator=(const ScopedAllocationLimit&) = delete;

  private:
    int previous_;
};

class GifFrames : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QGuiApplication>();
        ASSERT_TRUE(temp.isValid());
        root = fs::path(temp.path().toStdString());
        platform::SetAppDirForTesting(root);
        folder = root / "gif";
        fs::create_directories(folder);
    }
    void TearDown() override { platform::SetAppDirForTesting({}); }

    // The extraction of an item, its play state kept as the player keeps it.
    void Extract(core::Dongh& item) { render::ExtractGifFrames(item, play_.Item(item)); }
    int32_t FrameCount(const core::Dongh& item) const { return play_.ItemOf(item).frameCount; }
    uint8_t Extracted(const core::Dongh& item) const { return play_.ItemOf(item).extracted; }
    core::PlayStore play_;

    std::string WriteGif(const std::string& name, const QByteArray& bytes) {
        const fs::path path = root / name;
        QFile file(QString::fromStdString(path.string()));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.string();
    }

    QImage Frame(const std::string& stem, int n) const {
        return QImage(
            QString::fromStdString((folder / (stem + "-" + std::to_string(n) + ".bmp")).string()));
    }

    std::vector<std::string> FolderFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    QTemporaryDir temp;
    fs::path root;
    fs::path folder;
    platform::ScopedScriptedDialogs dialogs;
};

std::vector<GifFrame> Frames(int count) {
    std::vector<GifFrame> frames;
    for (int n = 0; n < count; ++n) {
        GifFrame f = SolidFrame(4, 3, static_cast<uint8_t>(1 + n % 3));
        f.pixels[static_cast<size_t>(n % 12)] = 0;  // one black pixel that walks
        frames.push_back(f);
    }
    return frames;
}

TEST_F(GifFrames, TwelveFramesGiveTwelveFilesIn24Bits) {
    core::Dongh item = core::NewDongh(WriteGif("a.gif", TinyGif(4, 3, Frames(12))), "S");
    Extract(item);
    EXPECT_EQ(FrameCount(item), 12);
    EXPECT_EQ(Extracted(item), 1);
    EXPECT_TRUE(dialogs->messages.empty());
    for (int n = 0; n < 12; ++n) {
        const QImage frame = Frame("S", n);
        ASSERT_FALSE(frame.isNull()) << n;
        EXPECT_EQ(frame.size(), QSize(4, 3));
        EXPECT_EQ(frame.pixel(n % 4, n % 12 / 4), kBlack) << n;
        const QRgb colours[] = {kRed, kGreen, kBlue};
        EXPECT_EQ(frame.pixel((n + 1) % 4, (n + 1) % 12 / 4), colours[n % 3]) << n;
    }
    EXPECT_FALSE(fs::exists(folder / "S-12.bmp"));

    // The mark and the count are kept together: a play state that was lost
    // counts the frames again rather than show an extracted animation of none.
    play_.ForgetItem(item);
    Extract(item);
    EXPECT_EQ(FrameCount(item), 12);
    // 24 bits per pixel in the BMP header.
    std::ifstream bmp(folder / "S-0.bmp", std::ios::binary);
    char header[30] = {};
    bmp.read(header, sizeof header);
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[28], 24);
}

TEST_F(GifFrames, SingleImageGivesOneFile) {
    core::Dongh item =
        core::NewDongh(WriteGif("one.gif", TinyGif(2, 2, {SolidFrame(2, 2, 2)})), "S");
    Extract(item);
    EXPECT_EQ(FrameCount(item), 1);
    EXPECT_EQ(Frame("S", 0).pixel(1, 1), kGreen);
    EXPECT_FALSE(fs::exists(folder / "S-1.bmp"));
}

TEST_F(GifFrames, LaterFramesAreComposedAndTransparencyIsBlack) {
    GifFrame first = SolidFrame(4, 4, 1);
    first.pixels[0] = 3;
    first.transparent = 3;
    GifFrame second{2, 2, 2, 2, {2, 3, 2, 2}, uint8_t{3}, 1};
    const std::string gif = WriteGif("c.gif", TinyGif(4, 4, {first, second}));
    core::Dongh item = core::NewDongh(gif, "C");
    Extract(item);
    ASSERT_EQ(FrameCount(item), 2);
    const QImage f0 = Frame("C", 0);
    EXPECT_EQ(f0.pixel(0, 0), kBlack);
    EXPECT_EQ(f0.pixel(3, 3), kRed);
    const QImage f1 = Frame("C", 1);
    EXPECT_EQ(f1.pixel(0, 0), kBlack);
    EXPECT_EQ(f1.pixel(1, 1), kRed);    // kept from the first frame
    EXPECT_EQ(f1.pixel(2, 2), kGreen);  // drawn by the second
    EXPECT_EQ(f1.pixel(3, 2), kRed);    // transparent in the second
    EXPECT_EQ(f1.pixel(3, 3), kGreen);
}

// Frames the decoder has not the memory for: the GIF gives none and says so,
// never playing the frames before as the whole; with the memory it plays.
TEST_F(GifFrames, AGifThatCannotBeDecodedForLackOfMemorySaysSo) {
    // A screen of 1024 x 1024: each frame needs 4 MiB.
    const std::string gif =
        WriteGif("big.gif", TinyGif(1024, 1024, {SolidFrame(2, 2, 1), SolidFrame(2, 2, 2)}));
    {
        const testsupport::ScopedHook limit(core::PictureDecodeLimitMiB(), 1);
        const auto starved = render::ExtractGifFramesInto(folder, gif, "B");
        EXPECT_EQ(starved.frameCount, 0);
        EXPECT_EQ(starved.message, "无法打开文件“" + gif + "”：内存不足");
    }
    const auto fed = render::ExtractGifFramesInto(folder, gif, "B");
    EXPECT_EQ(fed.frameCount, 2);
    EXPECT_FALSE(fed.message.has_value()) << *fed.message;
}

TEST_F(GifFrames, UnchangedGifIsNotWrittenAgainButAReplacedOneIs) {
    const std::string gif = WriteGif("r.gif", TinyGif(2, 2, Frames(3)));
    const auto first = render::ExtractGifFramesInto(folder, gif, "R");
    EXPECT_EQ(first.frameCount, 3);
    EXPECT_EQ(first.framesWritten, 3);

    // Same GIF: the files stay as they are, even one changed since.
    QImage marked(2, 2, QImage::Format_RGB888);
    marked.fill(Qt::white);
    ASSERT_TRUE(marked.save(QString::fromStdString((folder / "R-1.bmp").string()), "BMP"));
    const auto again = render::ExtractGifFramesInto(folder, gif, "R");
    EXPECT_EQ(again.frameCount, 3);
    EXPECT_EQ(again.framesWritten, 0);
    EXPECT_EQ(Frame("R", 1).pixel(0, 0), 0xFFFFFFFFu);

    // A missing frame of an unchanged GIF is written.
    fs::remove(folder / "R-2.bmp");
    EXPECT_EQ(render::ExtractGifFramesInto(folder, gif, "R").framesWritten, 1);

    // The GIF replaced under the same name: every frame again, fewer now.
    WriteGif("r.gif", TinyGif(2, 2, {SolidFrame(2, 2, 3), SolidFrame(2, 2, 3)}));
    const auto replaced = render::ExtractGifFramesInto(folder, gif, "R");
    EXPECT_EQ(replaced.frameCount, 2);
    EXPECT_EQ(replaced.framesWritten, 2);
    EXPECT_EQ(Frame("R", 0).pixel(0, 0), kBlue);
    EXPECT_EQ(Frame("R", 1).pixel(0, 0), kBlue);
}

// A frame file the writer cannot replace (one with a second name, or a disk
// that takes no more bytes) stops the extraction: no frames, and the message
// names that file and the reason, rather than the earlier GIF's frames under
// those names taken for the new one's. The build's way in and the player's
// say the same. Once the file can be written, every frame is the new GIF's.
TEST_F(GifFrames, AFrameThatCannotBeWrittenStopsTheExtractionNamingTheFile) {
    const struct {
        const char* what;
        int frame;  // the frame file that cannot be written
        const char* reason;
        bool linked;  // given a second name; else no file may grow past 100 bytes
    } cases[] = {{"a frame file with a second name", 1, "有多个硬链接", true},
                 {"a disk that takes no more bytes", 0, "文件过大", false}};
    const fs::path secondName = root / "a second name.bmp";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        play_.Clear();
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string gif =
            WriteGif("r.gif", TinyGif(8, 8, std::vector(3, SolidFrame(8, 8, 1))));
        core::Dongh item = core::NewDongh(gif, "R");
        ASSERT_TRUE(
            testsupport::Succeeded(render::ExtractCurrentGifFrames(item, play_.Item(item))));
        ASSERT_EQ(Frame("R", 2).pixel(0, 0), kRed);
        WriteGif("r.gif",
                 TinyGif(8, 8, {SolidFrame(8, 8, 2), SolidFrame(8, 8, 3), SolidFrame(8, 8, 2)}));
        const fs::path frame = folder / ("R-" + std::to_string(c.frame) + ".bmp");
        if (c.linked) fs::create_hard_link(frame, secondName);
        const std::string expected = "无法写入文件“" + frame.string() + "”：" + c.reason;
        {
            std::optional<testsupport::ScopedFileSizeLimit> full;
            if (!c.linked) full.emplace(100);
            const auto extraction = render::ExtractGifFramesInto(folder, gif, "R");
            EXPECT_EQ(extraction.message, expected);
            EXPECT_EQ(extraction.frameCount, 0);
            EXPECT_EQ(testsupport::FailureMessage(
                          render::ExtractCurrentGifFrames(item, play_.Item(item))),
                      expected);
            play_.ForgetItem(item);
            dialogs->messages.clear();
            Extract(item);
            EXPECT_EQ(FrameCount(item), 0) << "the player shows no frame of the earlier GIF";
            ASSERT_EQ(dialogs->messages.size(), 1u);
            EXPECT_EQ(dialogs->messages[0].text, expected);
        }
        fs::remove(secondName);
        ASSERT_TRUE(
            testsupport::Succeeded(render::ExtractCurrentGifFrames(item, play_.Item(item))));
        EXPECT_EQ(FrameCount(item), 3);
        EXPECT_EQ(Frame("R", 0).pixel(0, 0), kGreen);
        EXPECT_EQ(Frame("R", 1).pixel(0, 0), kBlue);
        EXPECT_EQ(Frame("R", 2).pixel(0, 0), kGreen);
    }
}

// Frames half replaced by a GIF whose extraction failed are never taken for
// the earlier GIF's when that GIF comes back (the same bytes, the same time).
TEST_F(GifFrames, FramesHalfReplacedAreWrittenAgainForTheGifThatComesBack) {
    const QByteArray red = TinyGif(8, 8, std::vector(3, SolidFrame(8, 8, 1)));
    const std::string gif = WriteGif("b.gif", red);
    const auto time = fs::last_write_time(gif);
    ASSERT_EQ(render::ExtractGifFramesInto(folder, gif, "B").framesWritten, 3);

    WriteGif("b.gif", TinyGif(8, 8, std::vector(3, SolidFrame(8, 8, 2))));
    fs::create_hard_link(folder / "B-1.bmp", root / "a second name.bmp");
    ASSERT_TRUE(render::ExtractGifFramesInto(folder, gif, "B").message.has_value());
    ASSERT_EQ(Frame("B", 0).pixel(0, 0), kGreen) << "the frame before the failing one";
    fs::remove(root / "a second name.bmp");

    WriteGif("b.gif", red);
    fs::last_write_time(gif, time);
    const auto back = render::ExtractGifFramesInto(folder, gif, "B");
    EXPECT_EQ(back.message, std::nullopt);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(Frame("B", n).pixel(0, 0), kRed) << n;
}

TEST_F(GifFrames, ReplacedGifOfTheSameSizeIsFoundByItsContent) {
    const std::string gif = WriteGif("s.gif", TinyGif(2, 2, {SolidFrame(2, 2, 1)}));
    ASSERT_EQ(render::ExtractGifFramesInto(folder, gif, "S").framesWritten, 1);
    const auto time = fs::last_write_time(gif);
    WriteGif("s.gif", TinyGif(2, 2, {SolidFrame(2, 2, 2)}));
    fs::last_write_time(gif, time);
    EXPECT_EQ(render::ExtractGifFramesInto(folder, gif, "S").framesWritten, 1);
    EXPECT_EQ(Frame("S", 0).pixel(0, 0), kGreen);
}

TEST_F(GifFrames, TwoStemsNeverShareFiles) {
    const std::string gif = WriteGif("t.gif", TinyGif(2, 2, Frames(2)));
    core::Dongh a = core::NewDongh(gif, "A");
    core::Dongh b = core::NewDongh(gif, "B");
    Extract(a);
    Extract(b);
    EXPECT_EQ(FrameCount(a), 2);
    EXPECT_EQ(FrameCount(b), 2);
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"A-0.bmp", "A-1.bmp", "A.source", "B-0.bmp",
                                                       "B-1.bmp", "B.source"}));
}

TEST_F(GifFrames, GifWithoutFramesGivesZeroAndOneMessage) {
    const std::vector<std::pair<std::string, QByteArray>> gifs = {
        {"garbage.gif", QByteArray("not a picture at all")},
        {"cut.gif", TinyGif(2, 2, Frames(1)).left(20)},
        // The decoder would take it; frames it was not measured for are not decoded.
        {"other_signature.gif", QByteArray(TinyGif(2, 2, Frames(1))).replace(5, 1, "\xE1")},
    };
    for (const auto& [name, bytes] : gifs) {
        dialogs->messages.clear();
        play_.Clear();  // each case's record may reuse the last one's address
        core::Dongh item = core::NewDongh(WriteGif(name, bytes), "X");
        Extract(item);
        EXPECT_EQ(FrameCount(item), 0) << name;
        EXPECT_EQ(Extracted(item), 1);
        Extract(item);  // once extracted, nothing more
        ASSERT_EQ(dialogs->messages.size(), 1u) << name;
        EXPECT_NE(dialogs->messages[0].text.find(item.name), std::string::npos);
    }
    play_.Clear();
    core::Dongh missing = core::NewDongh((root / "none.gif").string(), "Y");
    dialogs->messages.clear();
    Extract(missing);
    EXPECT_EQ(FrameCount(missing), 0);
    EXPECT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(FolderFiles().empty());
}

// A malformed application extension that the decoder reads otherwise than
// the measure: it would find more frames than were measured and checked.
TEST_F(GifFrames, TheDecoderGivesNoMoreFramesThanWereMeasured) {
    const QByteArray gif = QByteArray::fromHex(
        "47494638396124000200f10000000000ff000000ff00ffff0021ff000021f904000a0000002c00000000b50001"
        "00f100000000ff00003031052e010003000000");
    const auto extent = render::MeasureGif(gif);
    ASSERT_TRUE(extent.has_value());
    core::Dongh item = core::NewDongh(WriteGif("odd.gif", gif), "O");
    Extract(item);
    EXPECT_LE(FrameCount(item), extent->frames);
    EXPECT_EQ(render::DecodableGifFrames(gif), extent->frames);
}

// A screen 0 pixels wide: the decoder draws every frame as wide as the
// first, a second frame of no size included.
TEST_F(GifFrames, FramesWrittenHoldNoMorePixelsThanMeasured) {
    const QByteArray gif = QByteArray::fromHex(
        "47494638396100000400f10000000000ff000000ff00ffff002c000000000400040000020d1445511445511445"
        "5114455105002c000000000000000000000000000000040004004749ff");
    const auto extent = render::MeasureGif(gif);
    ASSERT_TRUE(extent.has_value());
    core::Dongh item = core::NewDongh(WriteGif("zero.gif", gif), "Z");
    Extract(item);
    ASSERT_GE(FrameCount(item), 1);
    int64_t pixels = 0;
    for (int n = 0; n < FrameCount(item); ++n) {
        const QImage frame = Frame("Z", n);
        ASSERT_FALSE(frame.isNull()) << n;
        pixels += int64_t{frame.width()} * frame.height();
    }
    EXPECT_LE(pixels, extent->decodedPixels);
    EXPECT_EQ(extent->screenWidth, 4);
}

TEST_F(GifFrames, StemsThatWouldLeaveTheFolderMakeNoFile) {
    const std::string gif = WriteGif("u.gif", TinyGif(2, 2, Frames(1)));
    for (const std::string stem : {"", ".", "..", "../up", "a/b", "a\\b", "/abs"}) {
        dialogs->messages.clear();
        play_.Clear();  // each case's record may reuse the last one's address
        core::Dongh item = core::NewDongh(gif, stem);
        Extract(item);
        EXPECT_EQ(FrameCount(item), 0) << stem;
        EXPECT_EQ(dialogs->messages.size(), 1u) << stem;
        EXPECT_FALSE(render::GifFrameFile(folder, stem, 0)) << stem;
    }
    EXPECT_TRUE(FolderFiles().empty());
    std::vector<std::string> rootFiles;
    for (const auto& entry : fs::directory_iterator(root))
        rootFiles.push_back(entry.path().filename().string());
    std::sort(rootFiles.begin(), rootFiles.end());
    EXPECT_EQ(rootFiles, (std::vector<std::string>{"gif", "u.gif"}));
    EXPECT_EQ(render::GifFrameFile(folder, "S", 11), folder / "S-11.bmp");
}

}  // namespace

namespace {

// A frame of any size whose picture data is only the end code: a GIF of a few
// hundred bytes that would decode to gigabytes.
GifFrame EmptyFrame(int left, int top, int width, int height) {
    return {left, top, width, height, {}, std::nullopt, 1};
}

std::vector<GifFrame> Repeated(const GifFrame& frame, int count) {
    return std::vector<GifFrame>(static_cast<size_t>(count), frame);
}

TEST(GifBounds, MeasuredFromTheDescriptorsAlone) {
    const struct {
        const char* name;
        QByteArray gif;
        int frames;
        bool refused;
    } cases[] = {
        {"ten frames of 5000 x 5000",
         TinyGif(5000, 5000, Repeated(EmptyFrame(0, 0, 5000, 5000), 10)), 10, true},
        {"1920 x 1080, 50 frames", TinyGif(1920, 1080, Repeated(EmptyFrame(0, 0, 1920, 1080), 50)),
         50, false},
        {"1920 x 1080, 65 frames: past the budget",
         TinyGif(1920, 1080, Repeated(EmptyFrame(0, 0, 2, 2), 65)), 65, true},
        {"a screen of 8192 x 1", TinyGif(8192, 1, {EmptyFrame(0, 0, 8192, 1)}), 1, false},
        {"a screen of 8193 x 1", TinyGif(8193, 1, {EmptyFrame(0, 0, 1, 1)}), 1, true},
        {"a frame higher than its screen", TinyGif(1, 1, {EmptyFrame(0, 0, 1, 9000)}), 1, true},
        {"a frame placed far outside its screen", TinyGif(4, 4, {EmptyFrame(65000, 0, 1, 1)}), 1,
         true},
        {"cut inside the second frame", TinyGif(4, 3, Frames(3)).left(75), 2, false},
        {"as many tiny frames as a window plays",
         TinyGif(4, 4, Repeated(EmptyFrame(0, 0, 4, 4), render::kMaxGifFrames)),
         render::kMaxGifFrames, false},
        {"one tiny frame more",
         TinyGif(4, 4, Repeated(EmptyFrame(0, 0, 4, 4), render::kMaxGifFrames + 1)),
         render::kMaxGifFrames + 1, true},
        {"a screen 0 wide is as wide as its first frame, for every frame",
         TinyGif(0, 1080,
                 [] {
                     std::vector<GifFrame> frames{EmptyFrame(0, 0, 1920, 1)};
                     for (const GifFrame& small : Repeated(EmptyFrame(0, 0, 1, 1), 64))
                         frames.push_back(small);
                     return frames;
                 }()),
         65, true},
    };
    for (const auto& c : cases) {
        const auto extent = render::MeasureGif(c.gif);
        ASSERT_TRUE(extent) << c.name;
        EXPECT_EQ(extent->frames, c.frames) << c.name;
        const auto refused = render::CheckGifBounds(c.gif, "/some/where.gif");
        EXPECT_EQ(!refused.ok(), c.refused) << c.name;
        if (!refused.ok())
            EXPECT_NE(refused.failure().message.find("/some/where.gif"), std::string::npos);
    }
    EXPECT_LT(TinyGif(5000, 5000, Repeated(EmptyFrame(0, 0, 5000, 5000), 10)).size(), 300);
    EXPECT_FALSE(render::MeasureGif("not a picture at all"));
    EXPECT_TRUE(testsupport::Succeeded(render::CheckGifBounds("not a picture at all", "x.gif")));
}

// 65,536 frames of 4 x 4 fit in a small file but would make as many frame
// files and pages: refused before any frame is decoded, naming the count.
TEST_F(GifFrames, AGifOfMoreFramesThanAWindowPlaysIsRefusedNamingTheCount) {
    const std::string gif =
        WriteGif("many.gif", TinyGif(4, 4, Repeated(EmptyFrame(0, 0, 4, 4), 65536)));
    core::Dongh item = core::NewDongh(gif, "M");
    Extract(item);
    EXPECT_EQ(FrameCount(item), 0);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "动画文件的帧过大或过多，无法显示：" + gif +
                                             "（共 65536 帧，一个窗口最多播放 4096 帧）");
    EXPECT_TRUE(FolderFiles().empty());
}

// The refusal names what the GIF measured against the bound it passes.
TEST_F(GifFrames, OversizedGifIsRefusedWithOneMessageNamingItsSizeAndNothingWritten) {
    const std::string gif =
        WriteGif("huge.gif", TinyGif(5000, 5000, Repeated(EmptyFrame(0, 0, 5000, 5000), 10)));
    core::Dongh item = core::NewDongh(gif, "H");
    Extract(item);
    EXPECT_EQ(FrameCount(item), 0);
    EXPECT_EQ(Extracted(item), 1);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "动画文件的帧过大或过多，无法显示：" + gif +
                                             "（10 帧共 250000000 像素，最多 134217728 像素）");
    EXPECT_TRUE(FolderFiles().empty());
}

// The decoder's own default refuses a picture above 128 MB; a GIF within the
// picture budget decodes as every picture within it does: a 6000 x 6000
// screen gives its frame to the quick look and to the extraction, and the
// decoder has nothing to warn about.
TEST_F(GifFrames, AGifWithinThePictureBudgetDecodesWhateverTheDecodersDefault) {
    const ScopedAllocationLimit decoderDefault(128);
    const testsupport::ScopedMessageCollector warnings;
    const std::string gif = WriteGif("big.gif", TinyGif(6000, 6000, {SolidFrame(1, 1, 1)}));
    platform::Bitmap look(8, 8);
    EXPECT_EQ(render::DrawGifFramesStretched(gif, look), 1);
    const render::GifExtraction extraction = render::ExtractGifFramesInto(folder, gif, "B");
    EXPECT_EQ(extraction.message.value_or(""), "");
    EXPECT_EQ(extraction.frameCount, 1);
    EXPECT_EQ(QImageReader(QString::fromStdString((folder / "B-0.bmp").string())).size(),
              QSize(6000, 6000));
    EXPECT_EQ(warnings.Count("allocation limit"), 0);
}

}  // namespace
